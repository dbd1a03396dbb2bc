#pragma once
// The headless audio output: nothing is heard, every play is recorded.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace pw {

class RecordingAudio : public AudioOutput {
public:
    struct PlayRecord {
        const AudioSource* source;
        std::string clip;
        std::uint64_t frame;  // Engine::frameCount() when it played
    };

    explicit RecordingAudio(const Engine& engine) : engine_(&engine) {}
    void Play(AudioSource& source) override;

    std::vector<PlayRecord> plays;

private:
    const Engine* engine_;
};

}  // namespace pw
