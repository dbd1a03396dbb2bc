#pragma once
// Sound through SDL2_mixer. A played source is heard only while its object is active in the
// hierarchy, so hiding a sound object silences it. Looping sources (the music) follow their
// object instead of Play: heard while it is active, paused while it is hidden. Without an
// audio device the game runs silent, quietly.

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>

#include "engine/Engine.h"

namespace pw {

class SdlAudio : public AudioOutput {
public:
    // Sounds that are not music are decoded whole: 2 minutes is 21 MB of samples, and the
    // game's own are a few seconds. Music streams, whatever its length.
    static constexpr double kMaxSoundSeconds = 120.0;
    // Why a sound that is not music is refused before it is decoded whole (too long); empty
    // when it may be decoded. `check` asks the same.
    static std::string RefuseSound(const std::string& bytes);

    // `filesComing`: while it says some files are still on their way (a page fetches the
    // sounds after its first frame), a clip that is not there is no fault: it is tried again
    // when next played (music: in the next Sync), and said only once they are all in.
    explicit SdlAudio(std::string assetsDir, std::function<bool()> filesComing = {});
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False when no device opens; everything else then does nothing.
    bool Open();
    bool open() const { return open_; }

    void Play(AudioSource& source) override;
    // Once a frame: the looping sources that should be heard now (the first one wins).
    void Sync(std::span<AudioSource* const> looping);
    // The window went to the background (true) or came back.
    void Suspend(bool suspended);

private:
    Mix_Chunk* chunk(const std::string& clip);
    void reportOnce(const std::string& clip, const std::string& why);

    std::string assetsDir_;
    std::function<bool()> filesComing_;
    bool open_ = false;
    bool suspended_ = false;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;  // null: failed to load
    Mix_Music* music_ = nullptr;
    std::string musicBytes_;     // the file music_ streams from
    std::string musicClip_;      // the clip music_ holds
    bool musicPlaying_ = false;  // playing and not paused
    std::set<std::string> reported_;
};

}  // namespace pw
