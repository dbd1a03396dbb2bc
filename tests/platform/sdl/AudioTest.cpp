#include "platform/sdl/Audio.h"

#include <gtest/gtest.h>

#include "engine/EngineTestKit.h"

namespace pw {
namespace {

using test::World;

constexpr const char* kScene = R"({"objects": [
  {"name": "Sounds", "children": [
    {"name": "Fail", "components": [{"type": "AudioSource", "clip": "sounds/fail.ogg"}]},
    {"name": "Missing", "components": [{"type": "AudioSource", "clip": "sounds/none.ogg"}]}]},
  {"name": "Music", "components": [
    {"type": "AudioSource", "clip": "sounds/music.ogg", "loop": true}]}
]})";

// SDL's dummy driver mixes without a device, so what plays can be asked of SDL_mixer.
class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(audio.Open()) << SDL_GetError();
        world.Load("s");
        world.engine.SetAudioOutput(&audio);
    }
    void TearDown() override { world.engine.SetAudioOutput(nullptr); }

    World world{{"s", kScene}};
    SdlAudio audio{PW_ASSETS_DIR};
};

TEST_F(SdlAudioTest, PlaysOnlyWhileTheObjectIsShown) {
    auto& fail = world.Get<AudioSource>("Sounds/Fail");
    world.At("Sounds").SetActive(false);  // the sound switch hides the sound objects
    fail.Play();
    EXPECT_EQ(Mix_Playing(-1), 0);
    world.At("Sounds").SetActive(true);
    fail.Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
}

TEST_F(SdlAudioTest, AMissingClipIsSkipped) {
    testing::internal::CaptureStderr();
    world.Get<AudioSource>("Sounds/Missing").Play();
    world.Get<AudioSource>("Sounds/Missing").Play();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Mix_Playing(-1), 0);
    // One message, naming the file.
    EXPECT_NE(err.find("cannot load sounds/none.ogg"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot load", err.find("cannot load") + 1), std::string::npos) << err;
}

TEST_F(SdlAudioTest, MusicFollowsItsObject) {
    auto* music = &world.Get<AudioSource>("Music");
    music->Play();  // a loop is heard by being shown, not by Play
    EXPECT_FALSE(Mix_PlayingMusic());

    audio.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());

    audio.Sync({});  // hidden
    EXPECT_TRUE(Mix_PausedMusic());
    audio.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_FALSE(Mix_PausedMusic());

    audio.Suspend(true);  // the window went to the background
    EXPECT_TRUE(Mix_PausedMusic());
    audio.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_TRUE(Mix_PausedMusic());
    audio.Suspend(false);
    audio.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_FALSE(Mix_PausedMusic());
}

TEST(SdlAudio, NoDeviceIsQuiet) {
    // Where ALSA finds no device it complains on stderr; the game must not pass that on.
    SDL_setenv("SDL_AUDIODRIVER", "alsa", 1);
    testing::internal::CaptureStderr();
    {
        SdlAudio audio(PW_ASSETS_DIR);
        audio.Open();  // on a machine with a sound card it opens, quietly too
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}

}  // namespace
}  // namespace pw
