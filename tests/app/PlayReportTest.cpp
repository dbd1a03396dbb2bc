// On each platform's composition of the game (app/Play.h) a failed scene load reaches that
// platform's report: the desktop's stderr (its RunPlay), the page's console report; logcat's
// is tested beside the JNI bridge (tests/platform/android/LogcatTest.cpp). SDL's dummy video
// and audio drivers stand in for a screen and a sound device.

#include "app/Play.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Commands.h"
#include "platform/headless/RecordingHost.h"

namespace pw {
namespace {

PlayOptions Broken(int frames) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    PlayOptions options;
    options.common.assets = PW_FIXTURES_DIR "/report";
    options.artCacheDir = "";
    options.exitAfterFrames = frames;
    return options;
}

TEST(PlayReport, TheDesktopSaysAFailedFirstSceneOnStderr) {
    // A build whose first scene does not load.
    const std::string dir = ::testing::TempDir() + "pw_play_report_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/scenes");
    std::filesystem::copy_file(PW_FIXTURES_DIR "/report/scenes/broken.json", dir + "/scenes/broken.json");
    std::ofstream(dir + "/scenes/build.json") << R"({ "scenes": ["broken"] })";
    PlayOptions options = Broken(5);
    options.common.assets = dir;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunPlay(options), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("partywalk: scenes/broken.json: "), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

TEST(PlayReport, APageSaysALaterFailedLoadOnItsConsole) {
    RecordingHost host;
    ConsoleReport page(false, true);
    std::vector<std::string> failed;
    PlayProbe probe;
    int turn = 0;
    probe.beforeEvents = [&](Engine& engine) {
        if (++turn == 2) engine.RunBetweenFrames([&] { engine.LoadScene("broken"); });
        return turn < 10;
    };
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const auto fail = [&](const std::string& line) { failed.push_back(line); };
    auto session = PlaySession::Open(Broken(0), host, nullptr, {page, fail}, &probe);
    ASSERT_TRUE(session);
    session->game().Run();
    EXPECT_EQ(session->Finish(), 1) << "a failed load ends the game with an error";
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "scene menu loaded\n");
    EXPECT_NE(err.find("partywalk: scenes/broken.json: "), std::string::npos) << err;
    EXPECT_TRUE(failed.empty());
}

}  // namespace
}  // namespace pw
