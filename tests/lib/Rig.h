#pragma once
// What every test that boots an engine needs, once: a registry of the test's components, a build
// (scenes as JSON text, or a folder laid out as the game's assets are), a headless engine on a
// recording host or the test's own, the engine's log lines as they are written, and scene loads,
// frames and taps that fail the test with the engine's reasons. tests/engine/EngineTestKit.h,
// tests/ads/AdRig.h and tests/level/LevelRig.h add only what their tests read.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"
#include "platform/headless/RecordingHost.h"

namespace pw::test {

class Rig {
public:
    using RegisterComponents = std::function<void(Registry&)>;
    // Scene name and JSON text, in build order.
    using Scenes = std::vector<std::pair<std::string, std::string>>;
    struct AssetsFolder {
        std::string path;
    };

    // `host` null: the rig's own recording host.
    Rig(const RegisterComponents& components, Scenes scenes, HostBridge* host = nullptr) {
        components(registry_);
        library_.emplace(SceneLibrary::FromMemory(std::move(scenes), registry_));
        start(host);
    }
    Rig(const RegisterComponents& components, const AssetsFolder& folder, HostBridge* host = nullptr) {
        components(registry_);
        std::string error;
        auto library = SceneLibrary::FromFolder(folder.path, registry_, &error);
        if (!library) throw std::runtime_error("assets: " + error);
        library_.emplace(std::move(*library));
        start(host);
    }
    virtual ~Rig() = default;
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    Engine& engine() { return *engine_; }
    RecordingHost& host() { return host_; }  // the rig's own, whether or not the engine uses it
    Registry& registry() { return registry_; }

    // Loads the scene now; false, and the test failed with the scene's problems, if it cannot.
    bool Load(std::string_view scene) {
        std::vector<LoadError> errors;
        const bool loaded = engine_->LoadSceneNow(scene, &errors);
        [&] { ASSERT_TRUE(loaded) << Describe(errors); }();  // a fatal failure, and still an answer
        if (loaded) SceneChanged();
        return loaded;
    }
    void Frame(float dt = 0.02f) { engine_->Frame(dt); }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine_->Frame(dt);
    }

    // Runs `work` between frames, as the game runs a tap, and expects any scene load it asked
    // for to succeed.
    bool Between(const std::function<void()>& work) {
        std::vector<LoadError> errors;
        const bool loaded = engine_->RunBetweenFrames(work, &errors);
        EXPECT_TRUE(loaded) << Describe(errors);
        SceneChanged();
        return loaded;
    }
    // Clicks the Button on the object at a scene path, between frames; whether it reacted.
    bool Click(const std::string& path) {
        GameObject* o = engine_->FindPath(path);
        if (!o || !o->GetComponent<Button>()) throw std::runtime_error("no button at " + path);
        bool ran = false;
        Between([&] { ran = o->GetComponent<Button>()->Click(); });
        return ran;
    }

    GameObject& At(std::string_view path) {
        GameObject* o = engine_->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* c = At(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    static std::string Describe(const std::vector<LoadError>& errors) {
        std::string s;
        for (const LoadError& e : errors) s += e.str() + "\n";
        return s;
    }

    // The engine's log lines so far.
    std::vector<std::string> log;

protected:
    // After a load or work between frames, which may have replaced the scene.
    virtual void SceneChanged() {}

private:
    void start(HostBridge* host) {
        engine_ = std::make_unique<Engine>(registry_, *library_, host ? *host : host_);
        engine_->log().AddSink([this](std::string_view line) { log.emplace_back(line); });
    }

    Registry registry_;
    std::optional<SceneLibrary> library_;
    RecordingHost host_;

protected:
    std::unique_ptr<Engine> engine_;  // after what it runs on
};

}  // namespace pw::test
