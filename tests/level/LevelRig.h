#pragma once
// A headless engine (tests/lib/Rig.h) over the real scenes or an edited copy of one, with the
// level controller's fields reachable by name through the registry, and every played sound
// recorded with the frame it happened in.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "level/Buttonevents.h"
#include "app/GameComponents.h"
#include "tests/lib/Rig.h"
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

class LevelRig : public Rig {
public:
    // The real build.
    LevelRig() : Rig(RegisterGameComponents, AssetsFolder{PW_ASSETS_DIR}) { watchSounds(); }

    // A build of one scene: `name` from the assets, edited by `edit`.
    LevelRig(const std::string& name, const std::function<void(json&)>& edit)
        : Rig(RegisterGameComponents, Scenes{{name, Edited(name, edit)}}) {
        watchSounds();
    }

    // Loads the scene and runs one frame of no time, so that level start has run.
    void Load(std::string_view name) {
        if (Rig::Load(name)) engine().Frame(0.0f);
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

    const std::vector<Played>& played() const { return played_; }
    int PlayCount(AudioSource* source) const {
        int n = 0;
        for (const Played& p : played_) n += p.source == source && p.owner;
        return n;
    }
    void ClearRecords() {
        played_.clear();
        log.clear();
    }

protected:
    // The controller is looked up again whenever the scene may have changed.
    void SceneChanged() override {
        ctl_ = nullptr;
        if (GameObject* level = engine().FindPath("Level")) ctl_ = level->GetComponent<Buttonevents>();
    }

private:
    static std::string Edited(const std::string& name, const std::function<void(json&)>& edit) {
        json scene = ReadScene(name);
        edit(scene);
        return scene.dump();
    }
    void watchSounds() {
        watch_.emplace(engine());
        watch_->onAudioPlay = [this](AudioSource& s) {
            played_.push_back({&s, engine().frameCount(), s.gameObject().weak()});
        };
    }

    std::optional<Watch> watch_;  // goes before the engine, which the rig holds
    Buttonevents* ctl_ = nullptr;
    std::vector<Played> played_;
};

inline const std::vector<std::string> kBarButtons{"buttonBelowTs", "buttonBelowSwk",
                                                   "buttonBelowZbj", "buttonBelowCe",
                                                   "buttonBelowYj", "buttonBelowXtq"};
inline const std::vector<std::string> kStageMarkers{
    "buttonImageScenesSwk", "buttonImageScenesZbj", "buttonImageScenesCe",
    "buttonImageScenesYj", "buttonImageScenesXtq"};

}  // namespace pw::test
