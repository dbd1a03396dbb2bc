#pragma once
// The game's options, one row each, read by both of its command lines: the desktop's (CLI11 in
// app/main.cpp, with the tools' subcommands and --help) and the page's (app/web/Main.cpp: the
// URL parameters as platform/web/pre.js passes them), which ParsePlayArguments reads without a
// command-line library, so that none is in a page's download.

#include <span>
#include <string>
#include <string_view>

#include "app/Commands.h"

namespace pw {

template <class Options>
struct OptionRow {
    std::string_view name;   // "--window"
    std::string_view value;  // what the help calls the value ("WxH"); empty: a flag, no value
    std::string_view help;
    // Takes `value` into `options`: empty when taken, else what is wrong with it.
    std::string (*take)(Options& options, std::string_view value);

    // `take`, with an empty value it cannot take said as a missing one.
    std::string Take(Options& options, std::string_view given) const {
        std::string why = take(options, given);
        return why.empty() || !given.empty() ? why : Missing();
    }
    // A value not given, said as CLI11 says it on the desktop.
    std::string Missing() const { return "1 required " + std::string(value) + " missing"; }
};

// The options the tools share with the game, given after a tool's subcommand.
extern const OptionRow<CommonOptions> kAssetsOption;
extern const OptionRow<CommonOptions> kTestAdOption;
// The game's own options.
std::span<const OptionRow<PlayOptions>> PlayOptionRows();

// "1280x720" -> {1280, 720}; false for anything else.
bool ParseWindowSize(std::string_view text, int& width, int& height);

// The game's command line after the program's name: the two shared options and the game's
// own, each as "--name value", "--name=value" or a flag alone. Empty when every argument was
// taken into `options`, else one line saying what is wrong ("--ad-result: sometimes not in
// {reward,fail,none}", "--ad-result: 1 required RESULT missing", as CLI11 says it on the
// desktop).
std::string ParsePlayArguments(std::span<const char* const> args, PlayOptions& options);

}  // namespace pw
