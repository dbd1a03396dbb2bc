#pragma once
// Where a platform shows what the game reports, picked by each platform's main: stderr on the
// desktop (ConsoleReport), the page's console (ConsoleReport, with the page's own lines on
// stdout), logcat on a phone (platform/android/Logcat.h).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace pw {

struct Report {
    // What the engine tells its observers: log lines, warnings about the scene it runs, loaded
    // scenes, and every failed load (the first scene's too: the composition hands it over).
    EngineObserver& engine;
    // Why the game cannot start, one line (no asset folder, no window, no recording).
    std::function<void(const std::string& line)> failed;
    // The simulated ad's steps ("ad shown for Reward", "ad answered Reward"); empty: unsaid.
    std::function<void(const std::string& line)> adStep = {};
};

// The report on a console: warnings and failed loads on stderr after "partywalk: ", and, when
// verbose, the engine's log and the scenes loaded. `scenesOnStdout`: a loaded scene is also
// said on stdout when not verbose (the page's console, which a test of the page reads). `err`
// and `out` stand for stderr and stdout, a line at a time (without its end).
class ConsoleReport : public EngineObserver {
public:
    using LineOut = std::function<void(std::string_view line)>;
    static void ToStderr(std::string_view line);
    static void ToStdout(std::string_view line);  // flushed at once: the page shows it then

    explicit ConsoleReport(bool verbose, bool scenesOnStdout = false, LineOut err = ToStderr,
                           LineOut out = ToStdout)
        : verbose_(verbose), scenesOnStdout_(scenesOnStdout), err_(std::move(err)), out_(std::move(out)) {}

    // A start-up failure on stderr, after "partywalk: ".
    static void Failed(const std::string& line);

    void Warning(std::string_view line) override;
    void LogLine(std::string_view line) override;
    void SceneLoaded(const std::string& scene) override;
    void LoadFailed(const std::vector<LoadError>& errors) override;

private:
    bool verbose_;
    bool scenesOnStdout_;
    LineOut err_;
    LineOut out_;
};

}  // namespace pw
