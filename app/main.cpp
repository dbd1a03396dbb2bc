// The partywalk executable on the desktop: `partywalk [play options]` plays, `partywalk sim`
// runs a script headless, `partywalk check` validates the scenes of an asset set. (A page's is
// app/web/Main.cpp: it only plays.)

#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>  // SIGPIPE
#include <cstdint>
#include <cstring>  // strerror
#include <iostream>

#include "app/Commands.h"
#include "app/Options.h"

namespace {

constexpr int kUsageError = 2;
constexpr std::uint64_t kMaxSimFrames = 1'000'000'000'000;  // a bound that still ends

// One of the rows of app/Options.h as a CLI11 option of `app` that takes its value into `options`.
template <class Options>
CLI::Option* addOption(CLI::App& app, Options& options, const pw::OptionRow<Options>& row) {
    const std::string name(row.name), help(row.help);
    if (row.value.empty())
        return app.add_flag_callback(name, [&options, &row] { row.take(options, ""); }, help);
    return app
        .add_option_function<std::string>(
            name, [&options, &row](const std::string& value) { row.take(options, value); }, help)
        ->type_name(std::string(row.value))
        ->check(CLI::Validator(
            [&row](std::string& value) {
                Options scratch;
                return row.Take(scratch, value);
            },
            ""));
}

}  // namespace

int main(int argc, char** argv) {
#if defined(SIGPIPE)
    // A pipe whose reader has gone (`--verbose 2>&1 | head`) must cost the line written to it,
    // never the session: a write then fails with EPIPE, which the game's log ignores and the
    // tools report as lost output.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    CLI::App app{"partywalk: send the party on walks across the scene and find who hides there"};
    app.require_subcommand(0, 1);

    pw::PlayOptions play;
    play.common.assets = PW_ASSETS_DIR;
    CLI::Option* playAssetsOption = addOption(app, play.common, pw::kAssetsOption);
    CLI::Option* playTestAdOption = addOption(app, play.common, pw::kTestAdOption);
    std::vector<CLI::Option*> playOptions;
    for (const auto& row : pw::PlayOptionRows()) playOptions.push_back(addOption(app, play, row));

    pw::SimOptions sim;
    sim.common.assets = PW_ASSETS_DIR;
    CLI::App* simCommand = app.add_subcommand(
        "sim", "run a script of commands headless (standard input without SCRIPT)");
    addOption(*simCommand, sim.common, pw::kAssetsOption);
    addOption(*simCommand, sim.common, pw::kTestAdOption);
    simCommand->add_flag("--trace", sim.trace, "print each event from launch");
    simCommand->add_option("--max-frames", sim.maxFrames, "frames the script may run in all")
        ->type_name("N")
        ->default_str(std::to_string(pw::kDefaultMaxSimFrames))
        ->check(CLI::Range(std::uint64_t(1), kMaxSimFrames));
    // Checked by the subcommand, which says why a script cannot be read.
    simCommand->add_option("SCRIPT", sim.script, "script file");

    pw::CheckOptions check;
    check.common.assets = PW_ASSETS_DIR;
    CLI::App* checkCommand = app.add_subcommand("check", "validate every scene of the build");
    addOption(*checkCommand, check.common, pw::kAssetsOption);

    pw::PreviewOptions previews;
    previews.common.assets = PW_ASSETS_DIR;
    CLI::App* previewsCommand = app.add_subcommand(
        "previews", "write the small pictures of the art that a first start shows (developers)");
    addOption(*previewsCommand, previews.common, pw::kAssetsOption);
    previewsCommand->add_flag("--check", previews.check,
                              "write nothing; fail when a preview is missing, damaged or stale");

    pw::IconOptions icon;
    CLI::App* iconCommand = app.add_subcommand(
        "icon", "render a launcher icon's PNG from its square SVG with the game's rasteriser (developers)");
    iconCommand->add_option("SVG", icon.picture, "the icon's picture")->required();
    iconCommand->add_option("PNG", icon.png, "the icon file to write")->required();
    iconCommand->add_option("--size", icon.size, "side of the icon in pixels")
        ->required()
        ->check(CLI::Range(1, 4096));
    iconCommand->add_option("--pad", icon.pad, "margin on each side, a fraction of the side (safe zones)")
        ->check(CLI::Range(0.0, 0.49));
    iconCommand->add_option("--corner", icon.corner,
                            "corner radius of the picture, a fraction of its side (0.5: a circle)")
        ->check(CLI::Range(0.0, 0.5));
    iconCommand->add_option("--background", icon.background,
                            "colour behind the picture and in the margin: #RRGGBB, or \"picture\" for "
                            "its top left pixel's (default: transparent)")
        ->type_name("COLOUR");
    iconCommand->add_flag("--check", icon.check, "write nothing; fail unless PNG is this icon");

    // A game option after a subcommand reaches the game's own parser, so that the check below
    // can name it instead of CLI11 taking its value for a script.
    simCommand->fallthrough();
    checkCommand->fallthrough();
    previewsCommand->fallthrough();
    iconCommand->fallthrough();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e) == 0 ? 0 : kUsageError;
        // --help and --version print to stdout: a help nobody could read is no success.
        errno = 0;
        if (!std::cout.flush()) {
            std::cerr << "partywalk: cannot write the output: "
                      << (errno == EBADF || errno == 0 ? "standard output is closed" : std::strerror(errno))
                      << '\n';
            return 1;
        }
        return status;
    }

    const CLI::App* tool = nullptr;
    for (const CLI::App* command : {simCommand, checkCommand, previewsCommand, iconCommand})
        if (*command) tool = command;
    if (tool) {
        for (CLI::Option* o : playOptions)
            if (o->count() > 0) {
                std::cerr << "partywalk: " << o->get_name() << " is an option of the game, not of "
                          << tool->get_name() << '\n';
                return kUsageError;
            }
        for (CLI::Option* o : {playAssetsOption, playTestAdOption})
            if (o->count() > 0) {
                std::cerr << "partywalk: put " << o->get_name() << " after the subcommand\n";
                return kUsageError;
            }
    }

    if (*simCommand) return pw::RunSim(sim);
    if (*checkCommand) return pw::RunCheck(check);
    if (*previewsCommand) return pw::RunPreviews(previews);
    if (*iconCommand) return pw::RunIcon(icon);
    return pw::RunPlay(play);
}
