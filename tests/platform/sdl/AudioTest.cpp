#include "platform/sdl/Audio.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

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
        world.engine().SetAudioOutput(&audio);
    }
    void TearDown() override { world.engine().SetAudioOutput(nullptr); }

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

// A sound decoded whole is measured first: one longer than the limit is refused by name.
TEST_F(SdlAudioTest, ASoundTooLongToDecodeIsRefused) {
    const std::string dir = ::testing::TempDir() + "pw_audio_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/sounds");
    // 8-bit mono WAV at 8 kHz, a second over the limit, silent.
    const std::uint32_t rate = 8000, samples = rate * std::uint32_t(SdlAudio::kMaxSoundSeconds + 1);
    {
        std::ofstream wav(dir + "/sounds/long.wav", std::ios::binary);
        const auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        const auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        u32(36 + samples);
        wav << "WAVEfmt ";
        u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1), u16(8);
        wav << "data";
        u32(samples);
        wav << std::string(samples, char(0x80));
    }
    World longWorld{{"s", R"({"objects": [{"name": "Long", "components": [
        {"type": "AudioSource", "clip": "sounds/long.wav"}]}]})"}};
    longWorld.Load("s");
    SdlAudio longAudio(dir);
    ASSERT_TRUE(longAudio.Open());
    longWorld.engine().SetAudioOutput(&longAudio);
    testing::internal::CaptureStderr();
    longWorld.Get<AudioSource>("Long").Play();
    const std::string err = testing::internal::GetCapturedStderr();
    longWorld.engine().SetAudioOutput(nullptr);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(err, "partywalk: cannot load sounds/long.wav: 2:01 long, longer than the 2:00 a sound may be\n");
}

// A page fetches its sounds after the first frame: a clip not there yet is tried again, quietly,
// once it has come (a jingle when next played, the music in the next Sync); one still missing
// when all the files are in is said, once.
TEST_F(SdlAudioTest, ASoundStillComingIsTriedAgainWhenItCame) {
    const std::string dir = ::testing::TempDir() + "pw_audio_later_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/sounds");
    bool coming = true;
    SdlAudio later(dir, [&] { return coming; });
    ASSERT_TRUE(later.Open());
    world.engine().SetAudioOutput(&later);
    auto* music = &world.Get<AudioSource>("Music");
    testing::internal::CaptureStderr();
    world.Get<AudioSource>("Sounds/Fail").Play();
    later.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(Mix_PlayingMusic());

    for (const char* clip : {"sounds/fail.ogg", "sounds/music.ogg"})
        std::filesystem::copy_file(std::string(PW_ASSETS_DIR) + "/" + clip, dir + "/" + clip);
    coming = false;
    later.Sync(std::span<AudioSource* const>(&music, 1));
    EXPECT_TRUE(Mix_PlayingMusic());
    world.Get<AudioSource>("Sounds/Fail").Play();
    EXPECT_EQ(Mix_Playing(-1), 1);
    world.Get<AudioSource>("Sounds/Missing").Play();
    world.Get<AudioSource>("Sounds/Missing").Play();
    const std::string err = testing::internal::GetCapturedStderr();
    world.engine().SetAudioOutput(nullptr);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(err, "partywalk: cannot load sounds/none.ogg: No such file or directory\n");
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

// A sound that carries a cue (the wrong guess's question mark) shows it for as long as the
// sound plays: the scenes' cueSeconds must follow the clip when the sound is made anew.
TEST_F(SdlAudioTest, ACueLastsAsLongAsItsSound) {
    int freq = 0, channels = 0;
    Uint16 format = 0;
    ASSERT_EQ(Mix_QuerySpec(&freq, &format, &channels), 1);
    const double bytesPerSecond = double(freq) * channels * (SDL_AUDIO_BITSIZE(format) / 8);
    int cues = 0;
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        std::ifstream in(std::string(PW_ASSETS_DIR) + "/scenes/" + scene + ".json");
        const auto json = nlohmann::json::parse(in);
        std::vector<const nlohmann::json*> todo;
        for (const auto& o : json["objects"]) todo.push_back(&o);
        while (!todo.empty()) {
            const nlohmann::json& o = *todo.back();
            todo.pop_back();
            if (o.contains("children"))
                for (const auto& k : o["children"]) todo.push_back(&k);
            if (!o.contains("components")) continue;
            for (const auto& c : o["components"]) {
                if (c["type"] != "AudioSource" || !c.contains("cue")) continue;
                ++cues;
                const std::string clip = c["clip"];
                Mix_Chunk* chunk = Mix_LoadWAV((std::string(PW_ASSETS_DIR) + "/" + clip).c_str());
                ASSERT_NE(chunk, nullptr) << clip << ": " << Mix_GetError();
                EXPECT_NEAR(c["cueSeconds"].get<double>(), chunk->alen / bytesPerSecond, 0.05)
                    << scene << ": " << clip;
                Mix_FreeChunk(chunk);
            }
        }
    }
    EXPECT_EQ(cues, 3) << "each level's fail sound carries its cue";
}

}  // namespace
}  // namespace pw
