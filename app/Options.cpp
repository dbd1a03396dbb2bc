/*
 * Holds the option rows and reads a command line against them. ParsePlayArguments splits each
 * argument into name and value, finds the row of that name and lets the row's function store the
 * value. Errors travel as strings: an empty one means the value was taken, and the first that is
 * not empty ends the parse, with the options before it already stored. Numbers go through
 * std::from_chars, which reports where it stopped, so trailing text can be refused.
 */
#include "app/Options.h"

#include <array>
#include <charconv>
#include <utility>

namespace pw {

namespace {

// Far beyond any run (four months at 90 frames a second), and plainly said.
constexpr long kMaxExitFrames = 1'000'000'000;

// An error lists the names in this order, as {reward,fail,none}.
constexpr std::array<std::pair<std::string_view, AdResult>, 3> kAdResults{{
    {"reward", AdResult::Reward},
    {"fail", AdResult::Fail},
    {"none", AdResult::None},
}};

std::string takeAdResult(PlayOptions& options, std::string_view value) {
    std::string names;
    for (const auto& [name, result] : kAdResults) {
        if (value == name) {
            options.adResult = result;
            return "";
        }
        names += (names.empty() ? "" : ",") + std::string(name);
    }
    return std::string(value) + " not in {" + names + "}";
}

std::string takeExitFrames(PlayOptions& options, std::string_view value) {
    long n = -1;
    const char* end = value.data() + value.size();
    const auto r = std::from_chars(value.data(), end, n);
    // The end test refuses "60fps", which parses as 60 and stops at the f; "-5" parses to its end
    // and fails the range test.
    if (r.ec != std::errc() || r.ptr != end || n < 0 || n > kMaxExitFrames)
        return "expected a whole number of frames from 0 to " + std::to_string(kMaxExitFrames);
    options.exitAfterFrames = n;
    return "";
}

std::string takeWindow(PlayOptions& options, std::string_view value) {
    return ParseWindowSize(value, options.windowWidth, options.windowHeight)
               ? ""
               : "expected WIDTHxHEIGHT, as 1280x720";
}

constexpr OptionRow<PlayOptions> kPlayOptions[] = {
    {"--fullscreen", "", "fill the screen",
     [](PlayOptions& o, std::string_view) { o.fullscreen = true; return std::string(); }},
    {"--window", "WxH", "window size in pixels", takeWindow},
    {"--exit-after-frames", "N", "quit after N presented frames", takeExitFrames},
    {"--screenshot", "FILE", "write the last presented frame to FILE (PNG) before quitting",
     [](PlayOptions& o, std::string_view v) { o.screenshot = v; return std::string(); }},
    {"--verbose", "", "engine log and scene loads on stderr",
     [](PlayOptions& o, std::string_view) { o.verbose = true; return std::string(); }},
    {"--record", "FILE", "write the session to FILE as a script that `partywalk sim` replays",
     [](PlayOptions& o, std::string_view v) { o.record = v; return std::string(); }},
    {"--ad-result", "RESULT", "how the simulated rewarded ad ends: reward, fail or none", takeAdResult},
};

}  // namespace

const OptionRow<CommonOptions> kAssetsOption{
    "--assets", "DIR", "asset folder: build list, scenes, art, sounds and font",
    [](CommonOptions& o, std::string_view v) { o.assets = v; return std::string(); }};
const OptionRow<CommonOptions> kTestAdOption{
    "--is-test-ad", "TEXT", "text of the simulated host's static field \"isTestAd\" (absent: none)",
    [](CommonOptions& o, std::string_view v) { o.isTestAd = std::string(v); return std::string(); }};

std::span<const OptionRow<PlayOptions>> PlayOptionRows() { return kPlayOptions; }

bool ParseWindowSize(std::string_view text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // Parsed into locals, so width and height keep their old values unless both halves are good.
    int w = 0, h = 0;
    const auto rw = std::from_chars(begin, begin + x, w);
    const auto rh = std::from_chars(begin + x + 1, end, h);
    // In "1280x720" the x is at index 4: the first parse must stop there and the second at the
    // end. "1280x720x60" fails because the second stops at the next x, and "x720" because its
    // first half is empty.
    if (rw.ec != std::errc() || rw.ptr != begin + x || rh.ec != std::errc() || rh.ptr != end || w <= 0 ||
        h <= 0)
        return false;
    width = w;
    height = h;
    return true;
}

std::string ParsePlayArguments(std::span<const char* const> args, PlayOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::string_view value;
        const auto equals = arg.find('=');
        // Only the first equals sign splits, so "--record=a=b" gives the value a=b.
        const bool joined = arg.starts_with("--") && equals != std::string_view::npos;
        if (joined) {
            value = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
        }
        // One loop for both kinds of row: the shared options take the options' common part.
        const auto take = [&](const auto& row, auto& into) -> std::string {
            if (row.value.empty()) {
                // Tests the equals sign and not the value, so "--fullscreen=" is refused too.
                if (joined) return std::string(row.name) + ": takes no value";
            } else if (!joined) {
                if (i + 1 == args.size()) return std::string(row.name) + ": " + row.Missing();
                // Moving i consumes the next argument even when it looks like an option: "--window
                // --verbose" hands "--verbose" to takeWindow, which refuses it.
                value = args[++i];
            }
            const std::string why = row.Take(into, value);
            return why.empty() ? "" : std::string(row.name) + ": " + why;
        };
        bool known = false;
        std::string why;
        // Once known is set no other row is tried, so one option cannot consume two values.
        for (const auto* row : {&kAssetsOption, &kTestAdOption})
            if (!known && row->name == arg) known = true, why = take(*row, options.common);
        for (const auto& row : kPlayOptions)
            if (!known && row.name == arg) known = true, why = take(row, options);
        // Only take moves i, so it still points at the unknown argument, which is shown whole with
        // any "=value".
        if (!known) return "unknown option " + std::string(args[i]);
        if (!why.empty()) return why;
    }
    return "";
}

}  // namespace pw
