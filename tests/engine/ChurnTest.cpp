/*
 * Stress-tests the engine's component lifecycle with seeded random changes made from inside its
 * own callbacks. Probe::react first checks a callback against what that probe has already been
 * through, then usually rolls for a change to the tree, a routine, a listener, a click or a scene
 * load. Breaches are gathered as text and compared once at the end, so a run goes on past the
 * first one.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "tests/engine/EngineTestKit.h"

namespace pw::test {
namespace {

// Components that show, hide and destroy each other, start routines, add listeners and ask for
// loads from inside every callback. The engine must keep its order promises throughout (and
// the sanitizers must stay quiet).
class Churn : public ::testing::TestWithParam<unsigned> {};

TEST_P(Churn, CallbacksThatReshapeTheTreeNeverBreakTheLifecycle) {
    std::string scene = R"({ "objects": [)";
    for (int i = 0; i < 12; ++i) {
        // R0, R3, R6 and R9 start inactive, so their probes can wake late or be destroyed unwoken.
        scene += std::string(i ? "," : "") + R"({ "name": "R)" + std::to_string(i) + R"(", "active": )" +
                 (i % 3 ? "true" : "false") + R"(, "components": [ { "type": "Probe" }, { "type": "Button" } ],
                   "children": [ { "name": "C", "components": [ { "type": "Probe" } ] },
                                 { "name": "D", "active": false, "components": [ { "type": "Probe" } ] } ] })";
    }
    scene += "] }";
    World w({{"a", scene}, {"b", scene}});

    struct State {
        bool awoken = false, started = false, enabled = false;
    };
    std::map<const Probe*, State> states;
    std::mt19937 rng(GetParam());
    std::vector<std::string> violations;
    auto pick = [&]() -> GameObject* {
        // Destroy can empty the scene, so callers must handle null.
        const auto roots = w.engine().roots();
        if (roots.empty()) return nullptr;
        GameObject* o = roots[rng() % roots.size()].get();
        if (rng() % 2 && !o->children().empty()) o = o->children()[rng() % o->children().size()].get();
        return o;
    };

    Probe::react = [&](Probe& p, std::string_view cb) {
        State& s = states[&p];
        const GameObject& o = p.gameObject();
        auto expect = [&](bool ok) {
            if (!ok) violations.push_back(o.path() + " " + std::string(cb));
        };
        if (cb == "Awake") {
            expect(!s.awoken);
            s.awoken = true;
        } else if (cb == "OnEnable") {
            expect(s.awoken && !s.enabled && o.activeInHierarchy());
            s.enabled = true;
        } else if (cb == "OnDisable") {
            expect(s.enabled);
            s.enabled = false;
        } else if (cb == "Start") {
            expect(s.awoken && !s.started && !o.destroyed() && o.activeInHierarchy());
            s.started = true;
        } else if (cb == "Update" || cb == "FixedUpdate") {
            expect(s.started && !o.destroyed() && o.activeInHierarchy());
        } else if (cb == "OnDestroy") {
            // A probe destroyed before it ever woke passes too; an enabled one must get OnDisable
            // first.
            expect(!s.enabled);
            // A later probe may reuse this address and must start with a fresh State. The erase
            // leaves s dangling, hence the return.
            states.erase(&p);
            return;
        }
        if (cb == "OnDestroy" || cb == "OnDisable") return;
        switch (rng() % 8) {
            case 0: if (GameObject* t = pick()) t->SetActive(!t->activeSelf()); break;
            case 1: if (GameObject* t = pick()) w.engine().Destroy(*t); break;
            // Delays run from 0 to 0.04 against frames of 0.013, so the target is picked when the
            // routine fires, not now.
            case 2: w.engine().StartRoutine(p, {{0.01f * (rng() % 5), [&] {
                        if (GameObject* t = pick()) t->SetActive(!t->activeSelf());
                    }}});
                    break;
            case 3: if (auto* b = p.gameObject().GetComponent<Button>()) b->AddListener([&] { pick(); }); break;
            // About one roll in 160 asks for a load.
            case 4: if (rng() % 20 == 0) w.engine().LoadScene(rng() % 2 ? "a" : "b"); break;
            case 5: if (auto* b = p.gameObject().GetComponent<Button>()) b->Click(); break;
            default: break;
        }
    };
    w.Load("a");
    for (int frame = 0; frame < 400; ++frame) {
        w.engine().Frame(0.013f);
        // Eight times, at frames 0, 50 up to 350, a click comes from outside any callback.
        if (frame % 50 == 0) {
            w.engine().RunBetweenFrames([&] {
                if (GameObject* t = pick())
                    if (auto* b = t->GetComponent<Button>()) b->Click();
            });
            w.engine().FlushDestroyed();
        }
        journal.clear();
    }
    // The lambda refers to locals of this body and must not outlive them.
    Probe::react = nullptr;
    EXPECT_EQ(violations, std::vector<std::string>{});
}

// The end is exclusive: seeds 1 to 40.
INSTANTIATE_TEST_SUITE_P(Seeds, Churn, ::testing::Range(1u, 41u));

}  // namespace
}  // namespace pw::test
