#pragma once
// Tests watch the engine through this: an EngineObserver whose calls run the functions set on
// it, added for as long as it lives.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"

namespace pw::test {

struct Watch : EngineObserver {
    explicit Watch(Engine& e) : engine(&e) { e.AddObserver(*this); }
    ~Watch() override { engine->RemoveObserver(*this); }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    std::function<void(AudioSource&)> onAudioPlay;
    std::function<void(float)> onTimeScale;
    std::function<void()> onQuit;
    std::function<void(std::string_view)> onWarning;
    std::function<void(const std::vector<LoadError>&)> onLoadFailed;

    void AudioPlayed(AudioSource& s) override {
        if (onAudioPlay) onAudioPlay(s);
    }
    void TimeScaleChanged(float scale) override {
        if (onTimeScale) onTimeScale(scale);
    }
    void QuitRequested() override {
        if (onQuit) onQuit();
    }
    void Warning(std::string_view line) override {
        if (onWarning) onWarning(line);
    }
    void LoadFailed(const std::vector<LoadError>& errors) override {
        if (onLoadFailed) onLoadFailed(errors);
    }

    Engine* engine;
};

}  // namespace pw::test
