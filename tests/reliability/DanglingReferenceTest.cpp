// A scene that check accepts but whose objects are destroyed while referenced: an extra ad
// manager on the level's pause button. Entered from the menu (whose ad manager is kept), that
// copy destroys its own object as it wakes, and the level controller's reference to it would
// dangle. The engine empties it and stops the controller; check warns of the scene.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdEmpty.h"
#include "app/GameComponents.h"
#include "engine/AssetFile.h"
#include "engine/Engine.h"
#include "tests/app/RunPartywalk.h"
#include "tests/lib/Rig.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

std::string GameScene(const std::string& name) {
    std::string why;
    auto text = ReadAssetFile(PW_ASSETS_DIR "/scenes/" + name + ".json", AssetKind::Scene, &why);
    EXPECT_TRUE(text) << why;
    return text.value_or("");
}

// The first level with an AdEmpty added to Canvas/Pause, which its controller references.
std::string LevelWithAdManagerOnThePauseButton() {
    auto scene = nlohmann::json::parse(GameScene("youxi"));
    for (auto& root : scene["objects"])
        if (root["name"] == "Canvas")
            for (auto& child : root["children"])
                if (child["name"] == "Pause") child["components"].push_back({{"type", "AdEmpty"}});
    return scene.dump();
}

constexpr const char* kStops =
    "Level: Buttonevents.buttonPaused: the object it referred to was destroyed; Buttonevents "
    "cannot work without it and stops";
// The hint's tween, and those of the sleeping companions, run only while the pause button
// shows; without it, they simply run.
constexpr const char* kEmptied =
    "Canvas/Hint/Hand: Tween.runsWhileShown: the object it referred to was destroyed; the "
    "reference is now empty";
constexpr std::string_view kEmptiedTail =
    ": Tween.runsWhileShown: the object it referred to was destroyed; the reference is now empty";

// The warnings of a load that destroyed the pause button: the tweens that ran with it emptied
// (the hint's among them), then the controller stopped, last.
void ExpectPauseButtonLost(const std::vector<std::string>& warnings) {
    ASSERT_GE(warnings.size(), 2u);
    EXPECT_EQ(warnings.back(), kStops);
    EXPECT_EQ(warnings.front(), kEmptied);
    for (std::size_t i = 0; i + 1 < warnings.size(); ++i)
        EXPECT_TRUE(std::string_view(warnings[i]).ends_with(kEmptiedTail)) << warnings[i];
}

TEST(DanglingReference, TheControllerStopsInsteadOfReadingFreedMemory) {
    Rig rig(RegisterGameComponents,
            {{"play", GameScene("play")}, {"youxi", LevelWithAdManagerOnThePauseButton()}});
    Engine& engine = rig.engine();
    std::vector<std::string> warnings;
    Watch watch(engine);
    watch.onWarning = [&](std::string_view line) { warnings.emplace_back(line); };
    ASSERT_TRUE(engine.LoadSceneNow("play"));
    engine.Frame(0.02f);
    ASSERT_NE(AdEmpty::Instance, nullptr);
    ASSERT_TRUE(engine.LoadSceneNow("youxi"));
    EXPECT_EQ(engine.FindPath("Canvas/Pause"), nullptr);
    Component* level = engine.FindPath("Level")->GetComponent("Buttonevents");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->stopped());
    ExpectPauseButtonLost(warnings);
    // The level stands: frames run (under ASan: without touching freed memory), and the
    // buttons bound to the controller do nothing.
    for (int i = 0; i < 100; ++i) engine.Frame(0.05f);
    auto* countdown = engine.FindPath("Canvas/Countdown/Text")->GetComponent<TextLabel>();
    const std::string shown = countdown->text;
    for (const char* bar : {"Canvas/Bar/Ts", "Canvas/Bar/Swk"}) {
        auto* button = engine.FindPath(bar)->GetComponent<Button>();
        ASSERT_NE(button, nullptr) << bar;
        engine.RunBetweenFrames([&] { EXPECT_TRUE(button->Click()) << bar; });
    }
    for (int i = 0; i < 10; ++i) engine.Frame(0.05f);
    EXPECT_EQ(countdown->text, shown);
    // The kept ad manager is the menu's, untouched.
    EXPECT_EQ(engine.FindPath("AdEmpty")->GetComponent<AdEmpty>(), AdEmpty::Instance);
}

// The same scene through the executable: check warns, sim says what the engine did.
TEST(DanglingReference, CheckWarnsAndSimSaysWhatHappened) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("partywalk_dangling_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "scenes");
    for (const char* folder : {"art", "sounds", "fonts"})
        fs::create_directory_symlink(fs::path(PW_ASSETS_DIR) / folder, dir / folder);
    fs::copy_file(fs::path(PW_ASSETS_DIR) / "scenes" / "build.json", dir / "scenes" / "build.json");
    for (const char* name : {"play", "youxi1", "youxi2"})
        std::ofstream(dir / "scenes" / (std::string(name) + ".json")) << GameScene(name);
    std::ofstream(dir / "scenes" / "youxi.json") << LevelWithAdManagerOnThePauseButton();
    const std::string assets = " --assets '" + dir.string() + "'";

    auto check = RunPartywalk("check" + assets);
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    EXPECT_THAT(check.out, HasSubstr("scenes/youxi.json: Level: Buttonevents.buttonPaused: warning: refers to "
                                     "\"Canvas/Pause\", whose AdEmpty destroys it as it wakes when another "
                                     "AdEmpty already lives; Buttonevents would stop\n"));

    auto sim = RunPartywalk("sim" + assets, "frame\nload youxi\nframe 3\ncall ButtonSwk\n");
    EXPECT_EQ(sim.status, 2);
    std::vector<std::string> warned;
    std::istringstream lines(sim.err);
    const std::string prefix = "partywalk sim: line 2: warning: ";
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix)) warned.push_back(line.substr(prefix.size()));
    ExpectPauseButtonLost(warned);
    EXPECT_THAT(sim.err, testing::EndsWith("\npartywalk sim: line 4: call: Buttonevents has stopped: a reference "
                                           "it needs lost its object\n"));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pw::test
