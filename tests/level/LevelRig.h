#pragma once
// A headless engine over the real scenes (or an edited copy of one), with the level
// controller's fields reachable by name through the registry, and every played sound and log
// line recorded with the frame it happened in.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "level/Buttonevents.h"
#include "app/GameComponents.h"
#include "platform/headless/RecordingHost.h"
#include "tests/lib/Watch.h"

namespace pw::test {

using nlohmann::json;

inline std::string ReadSceneText(const std::string& name) {
    std::ifstream in(std::string(PW_ASSETS_DIR) + "/scenes/" + name + ".json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline json ReadScene(const std::string& name) { return json::parse(ReadSceneText(name)); }

// The object at a slash path of a scene's JSON ("Canvas/Pause").
inline json& ObjectAt(json& scene, const std::string& path) {
    json* list = &scene["objects"];
    json* found = nullptr;
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (found) list = &found->at("children");
        found = nullptr;
        for (json& o : *list)
            if (o.at("name") == part) found = &o;
        if (!found) throw std::runtime_error("no object " + path);
    }
    return *found;
}

// The level controller's component in a level scene's JSON.
inline json& ControllerOf(json& scene) { return ObjectAt(scene, "Level")["components"][0]; }

struct Played {
    AudioSource* source;
    std::uint64_t frame;
    // Expires with the source's object (a scene load): its address may then be a new source's.
    Weak<GameObject> owner;
};

class LevelRig {
public:
    // The real build.
    LevelRig() {
        RegisterGameComponents(registry_);
        std::string error;
        auto lib = SceneLibrary::FromFolder(PW_ASSETS_DIR, registry_, &error);
        if (!lib) throw std::runtime_error("assets: " + error);
        library_.emplace(std::move(*lib));
        start();
    }

    // A build of one scene: `name` from the assets, edited by `edit`.
    LevelRig(const std::string& name, const std::function<void(json&)>& edit) {
        RegisterGameComponents(registry_);
        json scene = ReadScene(name);
        edit(scene);
        library_.emplace(SceneLibrary::FromMemory({{name, scene.dump()}}, registry_));
        start();
    }

    Engine& engine() { return *engine_; }
    RecordingHost& host() { return host_; }
    Registry& registry() { return registry_; }

    // Loads the scene and runs one frame of no time, so that level start has run.
    void Load(const std::string& name) {
        std::vector<LoadError> errors;
        ASSERT_TRUE(engine_->LoadSceneNow(name, &errors)) << Describe(errors);
        ctl_ = nullptr;
        if (GameObject* level = engine_->FindPath("Level"))
            ctl_ = level->GetComponent<Buttonevents>();
        engine_->Frame(0.0f);
    }

    Buttonevents& ctl() {
        if (!ctl_) throw std::runtime_error("no level controller in this scene");
        return *ctl_;
    }

    const FieldInfo& Field(const std::string& name) {
        const FieldInfo* f = ctl().type().field(name);
        if (!f) throw std::runtime_error("no field " + name);
        return *f;
    }
    // A scene object referenced by the controller, by field name.
    GameObject& Obj(const std::string& field) { return *Field(field).get<GameObject*>(ctl()); }
    bool Shown(const std::string& field) { return Obj(field).activeSelf(); }
    void SetShown(const std::string& field, bool on) { Obj(field).SetActive(on); }
    // The pause button and the paused-state object shown or hidden, the pause button locked or not.
    void SetPauseState(bool pauseShown, bool pausedShown, bool locked) {
        SetShown("buttonPaused", pauseShown);
        SetShown("buttonStop", pausedShown);
        ButtonOf("buttonPaused").interactable = !locked;
    }
    Button& ButtonOf(const std::string& field) { return *Obj(field).GetComponent<Button>(); }
    bool Interactable(const std::string& field) { return ButtonOf(field).interactable; }
    float X(const std::string& field) { return Obj(field).localPosition.x; }
    bool& Flag(const std::string& name) { return Field(name).get<bool>(ctl()); }
    float& Float(const std::string& name) { return Field(name).get<float>(ctl()); }
    int& Int(const std::string& name) { return Field(name).get<int>(ctl()); }

    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine_->Frame(dt);
    }

    // Runs `work` between frames, as the game runs a tap, and expects any scene load it asked
    // for to succeed; the controller is looked up again afterwards.
    bool Between(const std::function<void()>& work) {
        std::vector<LoadError> errors;
        const bool loaded = engine_->RunBetweenFrames(work, &errors);
        EXPECT_TRUE(loaded) << Describe(errors);
        ctl_ = nullptr;
        if (GameObject* level = engine_->FindPath("Level")) ctl_ = level->GetComponent<Buttonevents>();
        return loaded;
    }

    // Clicks the Button on the object at a scene path, between frames.
    bool Click(const std::string& path) {
        GameObject* o = engine_->FindPath(path);
        if (!o || !o->GetComponent<Button>()) throw std::runtime_error("no button at " + path);
        bool ran = false;
        Between([&] { ran = o->GetComponent<Button>()->Click(); });
        return ran;
    }

    const std::vector<Played>& played() const { return played_; }
    int PlayCount(AudioSource* source) const {
        int n = 0;
        for (const Played& p : played_) n += p.source == source && p.owner;
        return n;
    }
    const std::vector<std::string>& logLines() const { return log_; }
    void ClearRecords() {
        played_.clear();
        log_.clear();
    }

    static std::string Describe(const std::vector<LoadError>& errors) {
        std::string s;
        for (const LoadError& e : errors) s += e.str() + "\n";
        return s;
    }

private:
    void start() {
        engine_ = std::make_unique<Engine>(registry_, *library_, host_);
        watch_.emplace(*engine_);
        watch_->onAudioPlay = [this](AudioSource& s) {
            played_.push_back({&s, engine_->frameCount(), s.gameObject().weak()});
        };
        engine_->log().AddSink([this](std::string_view line) { log_.emplace_back(line); });
    }

    Registry registry_;
    std::optional<SceneLibrary> library_;
    RecordingHost host_;
    std::unique_ptr<Engine> engine_;
    std::optional<Watch> watch_;  // goes before the engine
    Buttonevents* ctl_ = nullptr;
    std::vector<Played> played_;
    std::vector<std::string> log_;
};

inline const std::vector<std::string> kBarButtons{"buttonBelowTs", "buttonBelowSwk",
                                                   "buttonBelowZbj", "buttonBelowCe",
                                                   "buttonBelowYj", "buttonBelowXtq"};
inline const std::vector<std::string> kStageMarkers{
    "buttonImageScenesSwk", "buttonImageScenesZbj", "buttonImageScenesCe",
    "buttonImageScenesYj", "buttonImageScenesXtq"};

}  // namespace pw::test
