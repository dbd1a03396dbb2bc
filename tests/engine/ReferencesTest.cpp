// References to destroyed objects: emptied before the objects are freed, with a warning, and a
// component that loses one it requires is stopped.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/EngineTestKit.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A probe A pointing at B (and its label and sound) and at B's child; N needing B; a button
// bound to N's Poke; D, whose own Probe destroys D when it wakes if told to.
constexpr const char* kScene = R"({ "objects": [
  { "name": "A", "components": [ { "type": "Probe", "target": "B/Child", "text": "B", "sound": "B" } ] },
  { "name": "N", "components": [ { "type": "NeedyProbe", "label": "N", "must": "B" } ] },
  { "name": "Go", "components": [ { "type": "Button",
      "onClick": [ { "target": "N", "component": "NeedyProbe", "op": "Poke" } ] } ] },
  { "name": "B", "components": [ { "type": "Text" }, { "type": "AudioSource" } ],
    "children": [ { "name": "Child" } ] }
] })";

struct References : ::testing::Test {
    World w{{"s", kScene}};
    std::vector<std::string> warnings;
    Watch watch{w.engine()};
    void SetUp() override {
        watch.onWarning = [this](std::string_view line) { warnings.emplace_back(line); };
        w.Load("s");
        w.engine().Frame(0.02f);
        w.Take();
    }
    // Destroys B at the end of a frame, as a component would.
    void DestroyB() {
        Probe::react = [this](Probe& p, std::string_view callback) {
            if (p.who() == "A" && callback == "Update" && w.engine().FindPath("B")) w.engine().Destroy(w.At("B"));
        };
        w.engine().Frame(0.02f);
        Probe::react = nullptr;
        w.Take();
    }
};

TEST_F(References, EveryReferenceToADestroyedObjectIsEmptiedAndSaidSo) {
    auto& a = w.Get<Probe>("A");
    ASSERT_NE(a.target, nullptr);
    ASSERT_NE(a.text, nullptr);
    ASSERT_NE(a.sound, nullptr);
    DestroyB();
    EXPECT_EQ(a.target, nullptr);  // a child goes with its parent
    EXPECT_EQ(a.text, nullptr);
    EXPECT_EQ(a.sound, nullptr);
    const std::string lost = ": the object it referred to was destroyed; the reference is now empty";
    EXPECT_THAT(warnings, Contains("A: Probe.target" + lost));
    EXPECT_THAT(warnings, Contains("A: Probe.text" + lost));
    EXPECT_THAT(warnings, Contains("A: Probe.sound" + lost));
    // A component whose references were optional goes on.
    w.engine().Frame(0.02f);
    EXPECT_THAT(w.Take(), Contains("A.Update"));
}

// Tools print a reference by its object's path, "destroyed" while that object is marked for
// destruction (work between frames does not free it), and "none" once the engine emptied it.
TEST_F(References, ToolsPrintAReferenceUntilItsObjectIsFreed) {
    auto& a = w.Get<Probe>("A");
    const auto printed = [&] {
        std::vector<std::string> out;
        for (const char* name : {"target", "text"}) out.push_back(FormatField(a, *a.type().field(name)));
        return out;
    };
    EXPECT_THAT(printed(), ElementsAre(w.At("B/Child").path(), w.At("B").path()));
    w.engine().RunBetweenFrames([&] { w.engine().Destroy(w.At("B")); });
    EXPECT_THAT(printed(), ElementsAre("destroyed", "destroyed"));
    w.engine().Frame(0.02f);
    EXPECT_THAT(printed(), ElementsAre("none", "none"));
}

TEST_F(References, AComponentThatLosesARequiredReferenceStops) {
    auto& n = w.Get<NeedyProbe>("N");
    Weak<NeedyProbe> handle = n.weakSelf(&n);
    int routineSteps = 0;
    w.engine().StartRoutine(n, {{0.1f, [&] { ++routineSteps; }}});
    DestroyB();
    EXPECT_TRUE(n.stopped());
    EXPECT_EQ(n.must, nullptr);
    EXPECT_THAT(warnings, Contains("N: NeedyProbe.must: the object it referred to was destroyed; "
                                   "NeedyProbe cannot work without it and stops"));
    EXPECT_EQ(handle.get(), nullptr);
    // No callback, operation or routine step of N from now on, teardown included.
    for (int i = 0; i < 10; ++i) w.engine().Frame(0.02f);
    w.engine().RunBetweenFrames([&] { w.Get<Button>("Go").Click(); });
    w.At("N").SetActive(false);
    w.At("N").SetActive(true);
    w.engine().Destroy(w.At("N"));
    w.engine().FlushDestroyed();
    std::vector<std::string> fromN;
    for (const auto& line : w.Take())
        if (line.rfind("N.", 0) == 0) fromN.push_back(line);
    EXPECT_THAT(fromN, IsEmpty());
    EXPECT_EQ(routineSteps, 0);
}

// The ad manager's case: a second copy of a singleton destroys its own object as it wakes. What
// referred to that object is emptied before the object is freed.
TEST(ReferencesOnWaking, AnObjectThatDestroysItselfLeavesNoReferenceBehind) {
    World v{{"s", R"({ "objects": [
      { "name": "N", "components": [ { "type": "NeedyProbe", "label": "N", "must": "Twin" } ] },
      { "name": "Twin", "components": [ { "type": "Probe", "label": "twin" } ] } ] })"}};
    std::vector<std::string> said;
    Watch watchV(v.engine());
    watchV.onWarning = [&](std::string_view line) { said.emplace_back(line); };
    Probe::react = [&](Probe& p, std::string_view callback) {
        if (p.who() == "twin" && callback == "Awake") v.engine().Destroy(p.gameObject());
    };
    v.Load("s");
    Probe::react = nullptr;
    auto& n = v.Get<NeedyProbe>("N");
    EXPECT_EQ(n.must, nullptr);
    EXPECT_TRUE(n.stopped());
    EXPECT_EQ(said.size(), 1u);
    v.engine().Frame(0.02f);  // N gets no Start or Update
    EXPECT_THAT(v.Take(), ElementsAre("N.Awake", "N.OnEnable", "twin.Awake", "twin.OnDestroy"));
}

}  // namespace
}  // namespace pw::test
