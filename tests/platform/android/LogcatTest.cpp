// What the game reports on a phone reaches logcat: the engine's log lines and loaded scenes as
// information, a failed scene load as errors that name the file.

#include <unistd.h>  // getpid

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/Play.h"

#include "platform/headless/RecordingHost.h"
#include "platform/android/Logcat.h"
#include "tests/ads/AdRig.h"

namespace pw::test {
namespace {

TEST(Logcat, TheEnginesLogAndFailedLoadsReachIt) {
    RecordingHost host;
    AdRig rig(host, {{"menu", kAdMenuScene}, {"broken", "{ not a scene"}});
    std::vector<std::pair<LogcatPriority, std::string>> lines;
    LogcatReport report([&](LogcatPriority p, const std::string& line) { lines.emplace_back(p, line); });
    ScopedObserver reporting(rig.engine(), report);

    rig.Load("menu");
    ASSERT_FALSE(rig.log.empty()) << "the ad manager logs as it wakes";
    std::vector<std::pair<LogcatPriority, std::string>> want;
    for (const std::string& line : rig.log) want.emplace_back(LogcatPriority::Info, line);
    want.emplace_back(LogcatPriority::Info, "scene menu loaded");
    EXPECT_EQ(lines, want);

    lines.clear();
    rig.engine().LoadScene("broken");
    rig.Frame();
    int errors = 0;
    for (const auto& [priority, line] : lines)
        if (priority == LogcatPriority::Error) {
            ++errors;
            EXPECT_NE(line.find("broken"), std::string::npos) << line;
        }
    EXPECT_GT(errors, 0);
}

// On a phone's composition of the game (app/Play.h, as app/android/Main.cpp assembles it) a scene
// that fails to load, the first or a later one, reaches logcat (its log call stood in for).
TEST(Logcat, TheGamesFailedLoadsReachIt) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto errorsAbout = [](const std::vector<std::pair<LogcatPriority, std::string>>& lines) {
        int errors = 0;
        for (const auto& [priority, line] : lines)
            errors += priority == LogcatPriority::Error && line.rfind("scenes/broken.json: ", 0) == 0;
        return errors;
    };
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "the first scene" : "a later one");
        const std::string dir = ::testing::TempDir() + "pw_logcat_" + std::to_string(::getpid());
        std::filesystem::create_directories(dir + "/scenes");
        for (const char* scene : {"menu.json", "broken.json"})
            std::filesystem::copy_file(PW_FIXTURES_DIR "/report/scenes/" + std::string(scene),
                                       dir + "/scenes/" + scene, std::filesystem::copy_options::overwrite_existing);
        std::ofstream(dir + "/scenes/build.json") << (first ? R"({ "scenes": ["broken"] })"
                                                            : R"({ "scenes": ["menu", "broken"] })");
        // The game's font, which the window loads as it opens: the scene is all that is broken.
        std::filesystem::create_directories(dir + "/fonts");
        std::filesystem::copy_file(PW_ASSETS_DIR "/fonts/partywalk-cjk.otf", dir + "/fonts/partywalk-cjk.otf",
                                   std::filesystem::copy_options::overwrite_existing);
        RecordingHost host;
        std::vector<std::pair<LogcatPriority, std::string>> lines;
        LogcatReport logcat([&](LogcatPriority p, const std::string& line) { lines.emplace_back(p, line); });
        PlayOptions options;
        options.common.assets = dir;
        options.artCacheDir = "";
        PlayProbe probe;
        int turn = 0;
        probe.beforeEvents = [&](Engine& engine) {
            if (++turn == 2) engine.RunBetweenFrames([&] { engine.LoadScene("broken"); });
            return turn < 10;
        };
        auto session = PlaySession::Open(options, host, nullptr, {logcat, [](const std::string&) {}}, &probe);
        if (first) {
            EXPECT_FALSE(session);
        } else {
            ASSERT_TRUE(session);
            session->game().Run();
            EXPECT_EQ(session->Finish(), 1);
        }
        session.reset();
        EXPECT_GT(errorsAbout(lines), 0);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace pw::test
