// The partywalk executable: `partywalk [play options]` plays, `partywalk sim` runs a script
// headless, `partywalk check` validates the scenes of an asset set.

#include <CLI/CLI.hpp>

#include <cerrno>
#include <csignal>  // SIGPIPE
#include <charconv>
#include <cstdint>
#include <cstring>  // strerror
#include <iostream>
#include <map>

#include "app/Commands.h"

namespace {

constexpr int kUsageError = 2;
// Far beyond any run (four months at 90 frames a second), and plainly said.
constexpr long kMaxExitFrames = 1'000'000'000;
#if !defined(__EMSCRIPTEN__)
constexpr std::uint64_t kMaxSimFrames = 1'000'000'000'000;  // a bound that still ends
#endif

// "1280x720" -> {1280, 720}; nothing for anything else.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto w = std::from_chars(begin, begin + x, width);
    auto h = std::from_chars(begin + x + 1, end, height);
    return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() && h.ptr == end &&
           width > 0 && height > 0;
}

void addAssetsOption(CLI::App& app, pw::CommonOptions& common) {
    app.add_option("--assets", common.assets,
                   "asset folder: build list, scenes, art, sounds and font")
        ->type_name("DIR");
}

CLI::Option* addTestAdOption(CLI::App& app, std::string& isTestAd) {
    return app
        .add_option("--is-test-ad", isTestAd,
                    "text of the simulated host's static field \"isTestAd\" (absent: none)")
        ->type_name("TEXT");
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
    addAssetsOption(app, play.common);
    std::string playTestAd;
    CLI::Option* playTestAdOption = addTestAdOption(app, playTestAd);
    std::string window;
    std::string adResult = "reward";
    std::vector<CLI::Option*> playOptions{
        app.add_flag("--fullscreen", play.fullscreen, "fill the screen"),
        app.add_option("--window", window, "window size in pixels")
            ->type_name("WxH")
            ->check(CLI::Validator(
                [](std::string& text) {
                    int w = 0, h = 0;
                    return parseWindowSize(text, w, h) ? std::string()
                                                       : "expected WIDTHxHEIGHT, as 1280x720";
                },
                "")),
        app.add_option("--exit-after-frames", play.exitAfterFrames,
                       "quit after N presented frames")
            ->type_name("N")
            ->check(CLI::Validator(
                [](std::string& text) {
                    long n = -1;
                    const char* end = text.data() + text.size();
                    auto r = std::from_chars(text.data(), end, n);
                    const bool whole = r.ec == std::errc() && r.ptr == end;
                    return whole && n >= 0 && n <= kMaxExitFrames
                               ? std::string()
                               : "expected a whole number of frames from 0 to " +
                                     std::to_string(kMaxExitFrames);
                },
                "")),
        app.add_option("--screenshot", play.screenshot,
                       "write the last presented frame to FILE (PNG) before quitting")
            ->type_name("FILE"),
        app.add_flag("--verbose", play.verbose, "engine log and scene loads on stderr"),
        app.add_option("--record", play.record,
                       "write the session to FILE as a script that `partywalk sim` replays")
            ->type_name("FILE"),
        app.add_option("--ad-result", adResult, "how the simulated rewarded ad ends")
            ->type_name("RESULT")
            ->check(CLI::IsMember({"reward", "fail", "none"})),
    };

    // A page only plays: the tools read files and standard input that a page has not, and
    // leaving them out keeps their code out of its download.
    CLI::App* simCommand = nullptr;
    CLI::App* checkCommand = nullptr;
    CLI::App* previewsCommand = nullptr;
    CLI::App* iconCommand = nullptr;
    const auto chosen = [](const CLI::App* command) { return command && *command; };
#if !defined(__EMSCRIPTEN__)
    pw::SimOptions sim;
    sim.common.assets = PW_ASSETS_DIR;
    std::string simTestAd;
    simCommand = app.add_subcommand(
        "sim", "run a script of commands headless (standard input without SCRIPT)");
    addAssetsOption(*simCommand, sim.common);
    CLI::Option* simTestAdOption = addTestAdOption(*simCommand, simTestAd);
    simCommand->add_flag("--trace", sim.trace, "print each event from launch");
    simCommand->add_option("--max-frames", sim.maxFrames, "frames the script may run in all")
        ->type_name("N")
        ->default_str(std::to_string(pw::kDefaultMaxSimFrames))
        ->check(CLI::Range(std::uint64_t(1), kMaxSimFrames));
    // Checked by the subcommand, which says why a script cannot be read.
    simCommand->add_option("SCRIPT", sim.script, "script file");

    pw::CheckOptions check;
    check.common.assets = PW_ASSETS_DIR;
    checkCommand = app.add_subcommand("check", "validate every scene of the build");
    addAssetsOption(*checkCommand, check.common);

    pw::PreviewOptions previews;
    previews.common.assets = PW_ASSETS_DIR;
    previewsCommand = app.add_subcommand(
        "previews", "write the small pictures of the art that a first start shows (developers)");
    addAssetsOption(*previewsCommand, previews.common);
    previewsCommand->add_flag("--check", previews.check,
                              "write nothing; fail when a preview is missing, damaged or stale");

    pw::IconOptions icon;
    iconCommand = app.add_subcommand(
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
#endif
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
        if (chosen(command)) tool = command;
    if (tool) {
        for (CLI::Option* o : playOptions)
            if (o->count() > 0) {
                std::cerr << "partywalk: " << o->get_name() << " is an option of the game, not of "
                          << tool->get_name() << '\n';
                return kUsageError;
            }
        for (CLI::Option* o : {app.get_option("--assets"), playTestAdOption})
            if (o->count() > 0) {
                std::cerr << "partywalk: put " << o->get_name() << " after the subcommand\n";
                return kUsageError;
            }
    }

#if !defined(__EMSCRIPTEN__)
    if (*simCommand) {
        if (simTestAdOption->count() > 0) sim.common.isTestAd = simTestAd;
        return pw::RunSim(sim);
    }
    if (*checkCommand) return pw::RunCheck(check);
    if (*previewsCommand) return pw::RunPreviews(previews);
    if (*iconCommand) return pw::RunIcon(icon);
#endif
    if (playTestAdOption->count() > 0) play.common.isTestAd = playTestAd;
    if (!window.empty()) parseWindowSize(window, play.windowWidth, play.windowHeight);
    static const std::map<std::string, pw::AdResult> kAdResults{{"reward", pw::AdResult::Reward},
                                                                 {"fail", pw::AdResult::Fail},
                                                                 {"none", pw::AdResult::None}};
    play.adResult = kAdResults.at(adResult);
    return pw::RunPlay(play);
}
