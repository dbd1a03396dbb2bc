#pragma once
// The partywalk executable's subcommands. main.cpp parses the command line (CLI11; a page's,
// app/web/Main.cpp, only plays: app/Options.h) into these options and calls one of them; each
// returns the process exit status.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pw {

class Engine;
class SvgBands;

struct CommonOptions {
    std::string assets;                 // asset folder (build list, scenes, art, sounds, font)
    std::optional<std::string> isTestAd;  // text of the simulated host's "isTestAd"; absent: none
};

enum class AdResult { Reward, Fail, None };

struct PlayOptions {
    CommonOptions common;
    bool fullscreen = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    long exitAfterFrames = 0;     // 0: play until closed
    std::string screenshot;       // PNG of the last presented frame, written before exiting
    bool verbose = false;         // engine log and scene loads to stderr
    AdResult adResult = AdResult::Reward;
    std::string record;           // write the session to this file as a sim script; empty: no
    // Where SVG rasters are kept between runs (platform/sdl/ArtCache.h); nullopt: the default.
    std::optional<std::string> artCacheDir;
    bool noThreads = false;  // SdlOptions::noThreads (a page)
    std::shared_ptr<SvgBands> svgBands;  // SdlOptions::svgBands (a page's)
    std::function<bool()> filesComing;  // SdlOptions::filesComing (a page)
    bool soundAfterFirstFrame = false;  // SdlOptions::soundAfterFirstFrame (a page)
};

// Tests: looks into a game played by RunPlay. Each hook gets the game's engine.
struct PlayProbe {
    std::function<bool(Engine&)> beforeEvents;  // SdlOptions::beforeEvents
    std::function<void(Engine&)> atEnd;         // after the loop, before anything is torn down
};

inline constexpr std::uint64_t kDefaultMaxSimFrames = 10'000'000;

struct SimOptions {
    CommonOptions common;
    bool trace = false;
    std::string script;  // empty: standard input
    // Frames a script may run in all (`--max-frames`): 10 million is 46 hours of play at 60
    // frames a second, and a minute or two headless; `frame 18446744073709551615` would be years.
    std::uint64_t maxFrames = kDefaultMaxSimFrames;
};

struct CheckOptions {
    CommonOptions common;
};

struct PreviewOptions {
    CommonOptions common;
    bool check = false;  // only say which previews are missing or stale
};

struct IconOptions {
    std::string picture;     // a square SVG
    std::string png;         // written, or with `check` compared
    int size = 0;
    double pad = 0;          // platform/sdl/Icon.h: IconShape
    double corner = 0;
    std::string background;  // "#RRGGBB", "picture" (its top left pixel's colour) or empty
    bool check = false;      // write nothing; fail unless `png` holds exactly this icon
};

int RunPlay(const PlayOptions& options, const PlayProbe* probe = nullptr);
int RunSim(const SimOptions& options);
int RunCheck(const CheckOptions& options);
// Writes the previews a first start draws (platform/sdl/Previews.h).
int RunPreviews(const PreviewOptions& options);
// Renders a launcher icon's PNG from its SVG (platform/sdl/Icon.h).
int RunIcon(const IconOptions& options);

}  // namespace pw
