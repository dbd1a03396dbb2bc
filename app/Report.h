#pragma once
// Where a platform shows what the game reports, picked by each platform's main: stderr on the
// desktop (ConsoleReport), the page's console (ConsoleReport, with the page's own lines on
// stdout), logcat on a phone (platform/android/Logcat.h).

#include <functional>
#include <iostream>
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
// and `out` stand for stderr and stdout.
class ConsoleReport : public EngineObserver {
public:
    explicit ConsoleReport(bool verbose, bool scenesOnStdout = false, std::ostream& err = std::cerr,
                           std::ostream& out = std::cout)
        : verbose_(verbose), scenesOnStdout_(scenesOnStdout), err_(&err), out_(&out) {}

    // A start-up failure on stderr, after "partywalk: ".
    static void Failed(const std::string& line);

    void Warning(std::string_view line) override;
    void LogLine(std::string_view line) override;
    void SceneLoaded(const std::string& scene) override;
    void LoadFailed(const std::vector<LoadError>& errors) override;

private:
    bool verbose_;
    bool scenesOnStdout_;
    std::ostream* err_;
    std::ostream* out_;
};

}  // namespace pw
