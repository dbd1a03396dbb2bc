#pragma once
// A small world for engine tests: the engine's components and a Probe that writes every
// callback it gets to a journal, over an in-memory build (tests/lib/Rig.h).

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/Widgets.h"
#include "tests/lib/Rig.h"

namespace pw::test {

// Every Probe callback as "NAME.Callback", NAME being the probe's label or its object's name.
inline std::vector<std::string> journal;

class Probe : public Component {
public:
    static constexpr std::string_view kTypeName = "Probe";
    std::string label;
    bool flag = false;
    int count = 0;
    float speed = 0.0f;
    Color tint;
    Sprite art;
    GameObject* target = nullptr;
    TextLabel* text = nullptr;
    AudioSource* sound = nullptr;
    std::vector<Binding> actions;

    // Per-test behaviour, run after the callback is written down.
    static inline std::function<void(Probe&, std::string_view callback)> react;

    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void Poke() { note("Poke"); }
    // Takes the back key when its flag is set.
    bool OnBackPress() override {
        note("Back");
        return flag;
    }
    void OnApplicationPause(bool paused) override { note(paused ? "Away" : "Back again"); }

    std::string who() const { return label.empty() ? gameObject().name() : label; }

private:
    void note(std::string_view callback) {
        journal.push_back(who() + "." + std::string(callback));
        if (react) react(*this, callback);
    }
};

// A component with a required reference and one that needs a Button.
class Needy : public Component {
public:
    GameObject* must = nullptr;
    GameObject* button = nullptr;
    Probe* peer = nullptr;  // a reference to a component of the game's own
    void Ping() {}
};

// A Probe that cannot work without `must`.
class NeedyProbe : public Probe {
public:
    GameObject* must = nullptr;
};

inline void RegisterTestComponents(Registry& r) {
    RegisterEngineComponents(r);
    r.Add<Probe>({"Probe", "ProbeToo"})
        .PW_FIELD(Probe, label)
        .PW_FIELD(Probe, flag)
        .PW_FIELD(Probe, count)
        .PW_FIELD(Probe, speed)
        .PW_FIELD(Probe, tint)
        .PW_FIELD(Probe, art)
        .PW_FIELD(Probe, target)
        .PW_FIELD(Probe, text)
        .PW_FIELD(Probe, sound)
        .PW_FIELD(Probe, actions)
        .PW_OP(Probe, Poke);
    r.Add<Needy>({"Needy"})
        .PW_FIELD(Needy, must, kRequired)
        .PW_FIELD(Needy, button, FieldFlags{false, "Button"})
        .PW_FIELD(Needy, peer)
        .PW_OP(Needy, Ping);
    r.Add<NeedyProbe>({"NeedyProbe"})
        .PW_FIELD(NeedyProbe, label)
        .PW_FIELD(NeedyProbe, must, kRequired)
        .PW_OP(NeedyProbe, Poke);
}

inline Registry MakeTestRegistry() {
    Registry r;
    RegisterTestComponents(r);
    return r;
}

struct World : Rig {
    // Scene name and JSON text, in build order.
    World(std::initializer_list<std::pair<std::string, std::string>> scenes)
        : Rig(RegisterTestComponents, Scenes(scenes.begin(), scenes.end())) {
        journal.clear();
        Probe::react = nullptr;
    }
    ~World() override { Probe::react = nullptr; }

    // The journal so far, then empty.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

}  // namespace pw::test
