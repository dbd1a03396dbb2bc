#include "platform/sdl/Audio.h"

#include <algorithm>
#include <cstdio>

#include "engine/AssetFile.h"
#include "engine/Widgets.h"
#include "platform/sdl/QuietStderr.h"

namespace pw {

namespace {

constexpr int kMusicVolume = MIX_MAX_VOLUME * 3 / 5;  // under the jingles

// Seconds of sound in an encoded file, or 0 when the decoder cannot say (the file's size then
// bounds what it decodes to, as for WAV).
double Duration(const std::string& bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    Mix_Music* probe = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (!probe) return 0.0;
    const double seconds = Mix_MusicDuration(probe);
    Mix_FreeMusic(probe);
    return std::max(seconds, 0.0);
}

// "3:00:00", "2:00", "0:07".
std::string FormatDuration(double seconds) {
    const long s = long(seconds + 0.5);
    char text[32];
    if (s >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", s / 60, s % 60);
    return text;
}

}  // namespace

SdlAudio::SdlAudio(std::string assetsDir, std::function<bool()> filesComing)
    : assetsDir_(std::move(assetsDir)), filesComing_(std::move(filesComing)) {}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [clip, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_Init(MIX_INIT_OGG);
    Mix_VolumeMusic(kMusicVolume);
    open_ = true;
    return true;
}

void SdlAudio::reportOnce(const std::string& clip, const std::string& why) {
    if (reported_.insert(clip).second)
        std::fprintf(stderr, "partywalk: cannot load %s: %s\n", clip.c_str(), why.c_str());
}

std::string SdlAudio::RefuseSound(const std::string& bytes) {
    // Decoded whole into memory: three hours of silence would be gigabytes, so its length is
    // asked of the decoder first.
    const double seconds = Duration(bytes);
    if (seconds <= kMaxSoundSeconds) return "";
    return FormatDuration(seconds) + " long, longer than the " + FormatDuration(kMaxSoundSeconds) +
           " a sound may be";
}

Mix_Chunk* SdlAudio::chunk(const std::string& clip) {
    auto it = chunks_.find(clip);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string why;
    if (const auto bytes = ReadAssetFile(assetsDir_ + "/" + clip, AssetKind::Sound, &why)) {
        if (const std::string refused = RefuseSound(*bytes); !refused.empty()) {
            reportOnce(clip, refused);
        } else {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
            c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
            if (!c) reportOnce(clip, Mix_GetError());
        }
    } else if (filesComing_ && filesComing_()) {
        return nullptr;  // on its way: tried again when next played
    } else {
        reportOnce(clip, why);
    }
    chunks_.emplace(clip, c);
    return c;
}

void SdlAudio::Play(AudioSource& source) {
    // Only what the engine found audible arrives; a loop streams through Sync instead.
    if (!open_ || source.loop || source.clip.empty()) return;
    if (Mix_Chunk* c = chunk(source.clip)) Mix_PlayChannel(-1, c, 0);
}

void SdlAudio::Sync(std::span<AudioSource* const> looping) {
    if (!open_ || suspended_) return;
    if (looping.empty()) {
        if (musicPlaying_) Mix_PauseMusic();
        musicPlaying_ = false;
        return;
    }
    const std::string& clip = looping.front()->clip;
    if (clip == musicClip_) {
        // The same music across a scene load or a hidden spell goes on where it was.
        if (!musicPlaying_ && music_) Mix_ResumeMusic();
        musicPlaying_ = music_ != nullptr;
        return;
    }
    if (music_) {
        Mix_HaltMusic();
        Mix_FreeMusic(music_);
    }
    musicClip_ = clip;
    music_ = nullptr;
    std::string why;
    if (auto bytes = ReadAssetFile(assetsDir_ + "/" + clip, AssetKind::Sound, &why)) {
        musicBytes_ = std::move(*bytes);  // music streams from them while it plays
        SDL_RWops* rw = SDL_RWFromConstMem(musicBytes_.data(), int(musicBytes_.size()));
        music_ = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!music_) reportOnce(clip, Mix_GetError());
    } else if (filesComing_ && filesComing_()) {
        musicClip_.clear();  // on its way: tried again in the next Sync
    } else {
        reportOnce(clip, why);
    }
    musicPlaying_ = music_ && Mix_PlayMusic(music_, -1) == 0;
}

void SdlAudio::Suspend(bool suspended) {
    if (!open_ || suspended == suspended_) return;
    suspended_ = suspended;
    if (suspended) {
        Mix_Pause(-1);
        if (musicPlaying_) Mix_PauseMusic();
        musicPlaying_ = false;  // Sync picks it up again on return
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace pw
