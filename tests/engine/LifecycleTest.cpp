/*
 * Plays small scenes through the engine and compares the exact order of component callbacks with a
 * written list. Probe components add lines such as "A.Awake" to a shared journal, and Take hands
 * over the lines gathered since the last Take, so tests call it after set-up to drop what they do
 * not check. Probe::react runs inside a callback, after its line is written, and lets a test show,
 * hide, destroy or load at that very moment. ElementsAre allows no extra lines, so a callback too
 * many fails a test just as a missing one does.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/EngineTestKit.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A with children A1 and A2 (hidden, with child A2a), then B with two probes.
constexpr const char* kTree = R"({ "objects": [
  { "name": "A", "components": [ { "type": "Probe" } ], "children": [
      { "name": "A1", "components": [ { "type": "Probe" } ] },
      { "name": "A2", "active": false, "components": [ { "type": "Probe" } ], "children": [
          { "name": "A2a", "components": [ { "type": "Probe" } ] } ] } ] },
  { "name": "B", "components": [ { "type": "Probe" }, { "type": "ProbeToo", "label": "B#2" } ] }
] })";

// C shares no name with the objects of kTree, so a line starting with "C." can only come from the
// newly loaded scene.
constexpr const char* kOther = R"({ "objects": [
  { "name": "C", "components": [ { "type": "Probe" } ] }
] })";

// Objects wake one after another, parent before child, but within one object every Awake comes
// before the first OnEnable: B.Awake, B#2.Awake, B.OnEnable, B#2.OnEnable. A2 is hidden, so
// neither it nor A2a appears, though A2a itself is not marked inactive.
TEST(Lifecycle, LoadWakesActiveObjectsInFileOrderThenFrameStartsBeforeUpdates) {
    World w({{"tree", kTree}});
    // The handler writes into the same journal as the probes, so its place in the list shows that
    // it runs after the last OnEnable.
    w.engine().AddSceneLoadedHandler([](const std::string& s) { journal.push_back("loaded " + s); });
    w.Load("tree");
    EXPECT_THAT(w.Take(), ElementsAre("A.Awake", "A.OnEnable", "A1.Awake", "A1.OnEnable", "B.Awake",
                                      "B#2.Awake", "B.OnEnable", "B#2.OnEnable", "loaded tree"));
    // Each phase covers all four probes before the next begins: Start, then the one FixedUpdate
    // that 0.02 seconds pays for, then Update.
    w.engine().Frame(0.02f);
    EXPECT_THAT(w.Take(), ElementsAre("A.Start", "A1.Start", "B.Start", "B#2.Start", "A.FixedUpdate",
                                      "A1.FixedUpdate", "B.FixedUpdate", "B#2.FixedUpdate", "A.Update",
                                      "A1.Update", "B.Update", "B#2.Update"));
    w.engine().Frame(0.01f);  // half a fixed step: no FixedUpdate, and Start never again
    EXPECT_THAT(w.Take(), ElementsAre("A.Update", "A1.Update", "B.Update", "B#2.Update"));
}

TEST(Lifecycle, ShowDuringUpdateEnablesAtOnceAndStartsNextFrame) {
    World w({{"tree", kTree}});
    w.Load("tree");
    // A frame of no length still runs Start and Update but no FixedUpdate, which uses up the
    // Starts and keeps the later lists short.
    w.engine().Frame(0.0f);
    w.Take();
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "A" && cb == "Update") w.At("A/A2").SetActive(true);
    };
    // The callbacks of A2 and A2a stand between A.Update and A1.Update because SetActive runs them
    // before it returns. Neither gets an Update in this frame, as its Start has not run yet.
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("A.Update", "A2.Awake", "A2.OnEnable", "A2a.Awake", "A2a.OnEnable",
                                      "A1.Update", "B.Update", "B#2.Update"));
    Probe::react = nullptr;
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("A2.Start", "A2a.Start", "A.Update", "A1.Update", "A2.Update",
                                      "A2a.Update", "B.Update", "B#2.Update"));
}

TEST(Lifecycle, ShowAndHideFireOnlyOnChangeAndAwakeOnlyOnce) {
    World w({{"tree", kTree}});
    w.Load("tree");
    w.engine().Frame(0.0f);
    w.Take();
    GameObject& a2 = w.At("A/A2");

    w.At("A").SetActive(true);  // already shown
    a2.SetActive(false);        // already hidden
    EXPECT_THAT(w.Take(), IsEmpty());

    // No frame runs between this show and the hide below, so A2 and A2a are awake and enabled but
    // still owed their Start.
    a2.SetActive(true);
    EXPECT_THAT(w.Take(), ElementsAre("A2.Awake", "A2.OnEnable", "A2a.Awake", "A2a.OnEnable"));
    // Hiding goes from parent to child, unlike teardown, which takes children first. A2 keeps its
    // own active flag while A is hidden, which is why showing A again also enables A2 and A2a.
    w.At("A").SetActive(false);
    EXPECT_THAT(w.Take(), ElementsAre("A.OnDisable", "A1.OnDisable", "A2.OnDisable", "A2a.OnDisable"));
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("B.Update", "B#2.Update"));
    w.At("A").SetActive(true);
    EXPECT_THAT(w.Take(), ElementsAre("A.OnEnable", "A1.OnEnable", "A2.OnEnable", "A2a.OnEnable"));
    // A and A1 had their Start in the first frame and go straight to Update. The Start of A2 and
    // A2a was held back while they were hidden and comes now, ahead of all updates.
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("A2.Start", "A2a.Start", "A.Update", "A1.Update", "A2.Update",
                                      "A2a.Update", "B.Update", "B#2.Update"));
}

TEST(Lifecycle, ShowingBelowAHiddenParentWaitsForTheParent) {
    World w({{"tree", kTree}});
    w.Load("tree");
    GameObject& a2 = w.At("A/A2");
    GameObject& a2a = w.At("A/A2/A2a");
    w.Take();
    // Switching A2a off and on changes only its own flag. With A2 hidden above it, there is
    // nothing to enable or disable, and even Awake has to wait.
    a2a.SetActive(false);
    a2a.SetActive(true);
    EXPECT_THAT(w.Take(), IsEmpty());
    EXPECT_TRUE(a2a.activeSelf());
    EXPECT_FALSE(a2a.activeInHierarchy());
    a2.SetActive(true);
    EXPECT_THAT(w.Take(), ElementsAre("A2.Awake", "A2.OnEnable", "A2a.Awake", "A2a.OnEnable"));
}

// X must stand before Y: the tests act from X's callbacks during the load, before Y has had its
// turn.
constexpr const char* kXY = R"({ "objects": [ { "name": "X", "components": [ { "type": "Probe" } ] },
    { "name": "Y", "active": false, "components": [ { "type": "Probe" } ] } ] })";

// Y could be enabled twice here, once by X's SetActive and once when the load itself reaches Y.
// The list allows a single Awake and OnEnable.
TEST(Lifecycle, ObjectShownByAnEarlierObjectDuringLoadIsEnabledOnce) {
    World w({{"s", kXY}});
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "X" && cb == "OnEnable") w.At("Y").SetActive(true);
    };
    w.Load("s");
    EXPECT_THAT(w.Take(), ElementsAre("X.Awake", "X.OnEnable", "Y.Awake", "Y.OnEnable"));
}

TEST(Lifecycle, ObjectHiddenInItsOwnAwakeIsNeverDisabledBeforeItWasEnabled) {
    World w({{"s", kXY}});
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "X" && cb == "Awake") p.gameObject().SetActive(false);
    };
    // The hide falls between Awake and OnEnable, so OnEnable is skipped and no OnDisable may
    // appear without its partner. Showing X later gives only OnEnable, since Awake has already
    // run.
    w.Load("s");
    EXPECT_THAT(w.Take(), ElementsAre("X.Awake"));
    Probe::react = nullptr;
    w.At("X").SetActive(true);
    EXPECT_THAT(w.Take(), ElementsAre("X.OnEnable"));
    // Hidden after being marked: teardown still disables what was enabled.
    w.engine().Destroy(w.At("X"));
    // A marked object is no longer found by path but stays among the roots until the flush, so X
    // is fetched by its position there.
    GameObject* x = w.engine().roots()[0].get();
    x->SetActive(false);
    w.engine().FlushDestroyed();
    EXPECT_THAT(w.Take(), ElementsAre("X.OnDisable", "X.OnDestroy"));
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    World w({{"tree", kTree}});
    w.Load("tree");
    w.engine().Frame(0.0f);
    w.Take();
    GameObject& a = w.At("A");
    // Weak handles let the test ask whether the object and its component still exist without
    // touching freed memory.
    Weak<GameObject> weakA = a.weak();
    Weak<Probe> weakProbe = a.GetComponent<Probe>()->weakSelf(a.GetComponent<Probe>());
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "A1" && cb == "Update") {
            // A1 destroys its own parent, and so itself, from within its own Update. Were teardown
            // not deferred, the callback would go on running in a freed object.
            w.engine().Destroy(w.At("A"));
            journal.push_back(w.engine().FindPath("A") ? "A still found" : "A gone from lookups");
            journal.push_back(weakA ? "A still alive" : "A dead");
        }
    };
    w.engine().Frame(0.0f);
    // Marked objects get no further updates; teardown runs children before parents.
    EXPECT_THAT(w.Take(), ElementsAre("A.Update", "A1.Update", "A gone from lookups", "A still alive",
                                      "B.Update", "B#2.Update", "A1.OnDisable", "A1.OnDestroy",
                                      "A.OnDisable", "A.OnDestroy"));
    // The reference a is dangling from here on, so only the handles and the root list may be
    // asked.
    EXPECT_FALSE(weakA);
    EXPECT_FALSE(weakProbe);
    ASSERT_EQ(w.engine().roots().size(), 1u);
    EXPECT_EQ(w.engine().roots()[0]->name(), "B");
}

TEST(Lifecycle, DestroyBetweenFramesWaitsForFlush) {
    World w({{"tree", kTree}});
    w.Load("tree");
    w.Take();
    GameObject& b = w.At("B");
    w.engine().Destroy(b);
    EXPECT_TRUE(b.destroyed());
    EXPECT_THAT(w.Take(), IsEmpty());
    w.engine().FlushDestroyed();
    // All components of an object are disabled before the first one is destroyed. The reference b
    // is no longer valid after the flush, hence the lookup by path.
    EXPECT_THAT(w.Take(), ElementsAre("B.OnDisable", "B#2.OnDisable", "B.OnDestroy", "B#2.OnDestroy"));
    EXPECT_EQ(w.engine().FindPath("B"), nullptr);
}

TEST(Lifecycle, HiddenObjectsNeverWokenGetNoTeardownCallbacks) {
    World w({{"tree", kTree}});
    w.Load("tree");
    w.Take();
    // A2 and A2a go down with A, but they never woke, so they owe neither OnDisable nor OnDestroy.
    w.engine().Destroy(w.At("A"));
    w.engine().FlushDestroyed();
    EXPECT_THAT(w.Take(), ElementsAre("A1.OnDisable", "A1.OnDestroy", "A.OnDisable", "A.OnDestroy"));
}

TEST(Lifecycle, KeptObjectsSurviveLoadsAndStayAfterTheSceneRoots) {
    World w({{"tree", kTree}, {"other", kOther}});
    w.Load("tree");
    GameObject& b = w.At("B");
    w.engine().DontDestroyOnLoad(b);
    w.engine().DontDestroyOnLoad(w.At("A/A1"));  // only roots can be kept
    EXPECT_TRUE(b.keptAcrossLoads());
    EXPECT_FALSE(w.At("A/A1").keptAcrossLoads());
    w.engine().Frame(0.0f);
    w.Take();

    // A1 is torn down with A because the request to keep it had no effect. B stays silent: it is
    // neither disabled nor woken again.
    w.Load("other");
    EXPECT_THAT(w.Take(), ElementsAre("A1.OnDisable", "A1.OnDestroy", "A.OnDisable", "A.OnDestroy",
                                      "C.Awake", "C.OnEnable"));
    ASSERT_EQ(w.engine().roots().size(), 2u);
    EXPECT_EQ(w.engine().roots()[0]->name(), "C");
    // Comparing addresses proves that this is the same B and not a new copy.
    EXPECT_EQ(w.engine().roots()[1].get(), &b);
    EXPECT_EQ(w.engine().activeSceneName(), "other");
    // The index follows the order in which the scenes were given to World: "tree" is 0 and "other"
    // is 1.
    EXPECT_EQ(w.engine().activeSceneIndex(), 1);

    w.engine().Frame(0.0f);  // the kept object is not started again
    EXPECT_THAT(w.Take(), ElementsAre("C.Start", "C.Update", "B.Update", "B#2.Update"));
}

TEST(Lifecycle, KeptInAwakeOfAReloadedSceneAndTheSecondCopyDestroysItself) {
    World w({{"tree", kTree}, {"other", kOther}});
    bool kept = false;
    Probe::react = [&](Probe& p, std::string_view cb) {
        // Only the first probe of B answers to "B", the second being "B#2", so the reaction runs
        // once for each B that wakes.
        if (p.who() != "B" || cb != "Awake") return;
        if (kept) {
            w.engine().Destroy(p.gameObject());
        } else {
            kept = true;
            w.engine().DontDestroyOnLoad(p.gameObject());
        }
    };
    w.Load("tree");
    GameObject* first = w.engine().FindPath("B");
    w.Load("tree");
    w.Take();
    EXPECT_EQ(w.engine().FindPath("B"), first);
    int bs = 0;
    // Adds one for each root named B. A leftover second copy would make it 2.
    for (const auto& r : w.engine().roots()) bs += r->name() == "B";
    EXPECT_EQ(bs, 1);
    EXPECT_EQ(w.engine().roots().back().get(), first);
}

TEST(Lifecycle, LoadAskedDuringAFrameAppliesAtItsEnd) {
    World w({{"tree", kTree}, {"other", kOther}});
    w.Load("tree");
    w.engine().Frame(0.0f);
    w.Take();
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "A" && cb == "Update") {
            // The request is only noted here: A1 and B still get their updates, then the whole old
            // scene is torn down before C wakes. C has its Start in the following frame.
            w.engine().LoadScene("other");
        }
    };
    w.engine().Frame(0.0f);
    Probe::react = nullptr;
    EXPECT_THAT(w.Take(), ElementsAre("A.Update", "A1.Update", "B.Update", "B#2.Update", "A1.OnDisable",
                                      "A1.OnDestroy", "A.OnDisable", "A.OnDestroy", "B.OnDisable",
                                      "B#2.OnDisable", "B.OnDestroy", "B#2.OnDestroy", "C.Awake",
                                      "C.OnEnable"));
    EXPECT_EQ(w.engine().activeSceneName(), "other");
    EXPECT_FALSE(w.engine().hasPendingLoad());
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("C.Start", "C.Update"));
}

TEST(Lifecycle, LoadAskedBetweenFramesAppliesWhenTheWorkIsOver) {
    World w({{"tree", kTree}, {"other", kOther}});
    w.Load("tree");
    EXPECT_TRUE(w.engine().RunBetweenFrames([&] {
        w.engine().LoadScene("other");
        EXPECT_TRUE(w.engine().hasPendingLoad());
        EXPECT_EQ(w.engine().activeSceneName(), "tree");
    }));
    EXPECT_EQ(w.engine().activeSceneName(), "other");
    EXPECT_FALSE(w.engine().hasPendingLoad());
}

TEST(Lifecycle, LoadAskedFromCallbacksBetweenFramesWaitsUntilTheyAreOver) {
    World w({{"tree", kTree}, {"other", kOther}});
    w.Load("tree");
    Probe::react = [&](Probe& p, std::string_view cb) {
        // Covers two ways into a callback outside a frame: showing an object, and the teardown in
        // FlushDestroyed. In both, the journal must show the old scene still active right after
        // the request.
        if ((p.who() == "A2" && cb == "OnEnable") || (p.who() == "B" && cb == "OnDestroy")) {
            w.engine().LoadScene("other");
            journal.push_back("still in " + w.engine().activeSceneName());
        }
    };
    w.Take();
    EXPECT_TRUE(w.engine().RunBetweenFrames([&] {
        w.At("A/A2").SetActive(true);  // as a tool's "show" does
        EXPECT_THAT(w.Take(), ElementsAre("A2.Awake", "A2.OnEnable", "still in tree", "A2a.Awake", "A2a.OnEnable"));
    }));
    EXPECT_EQ(w.engine().activeSceneName(), "other");

    w.Load("tree");
    w.engine().Destroy(w.At("B"));
    w.Take();
    w.engine().FlushDestroyed();
    EXPECT_THAT(w.Take(), ElementsAre("B.OnDisable", "B#2.OnDisable", "B.OnDestroy", "still in tree",
                                      "B#2.OnDestroy"));
    // FlushDestroyed was called outside RunBetweenFrames, so nothing has applied the request yet
    // and it stays pending.
    EXPECT_TRUE(w.engine().hasPendingLoad());
}

TEST(Lifecycle, FailedLoadChangesNothing) {
    World w({{"tree", kTree}, {"bad", R"({ "objects": [ { "name": "X", "components": [ { "type": "Nope" } ] } ] })"}});
    w.Load("tree");
    w.Take();
    std::vector<LoadError> errors;
    EXPECT_FALSE(w.engine().LoadSceneNow("bad", &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].str(), "scenes/bad.json: X: components[0]: unknown component type \"Nope\"");
    errors.clear();
    EXPECT_FALSE(w.engine().LoadSceneNow("missing", &errors));
    ASSERT_EQ(errors.size(), 1u);
    // A name that is not in the build is reported against the build list, since there is no scene
    // file to blame.
    EXPECT_EQ(errors[0].str(), "scenes/build.json: scene \"missing\" is not in the build");
    // No callback at all: the faulty scene was refused before anything of the running one was
    // disabled.
    EXPECT_THAT(w.Take(), IsEmpty());
    EXPECT_EQ(w.engine().activeSceneName(), "tree");
    EXPECT_NE(w.engine().FindPath("A/A1"), nullptr);

    // Asked for by LoadScene, the failure goes to the observers at the end of a frame, and at
    // the end of work between frames too, which also returns it.
    std::vector<LoadError> reported;
    Watch watch(w.engine());
    watch.onLoadFailed = [&](const std::vector<LoadError>& e) { reported = e; };
    w.engine().LoadScene("bad");
    w.engine().Frame(0.0f);
    EXPECT_EQ(reported.size(), 1u);
    EXPECT_EQ(w.engine().activeSceneName(), "tree");
    // Both lists are emptied so that the counts below can only come from the second failure.
    reported.clear();
    errors.clear();
    EXPECT_FALSE(w.engine().RunBetweenFrames([&] { w.engine().LoadScene("bad"); }, &errors));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(reported[0].str(), errors[0].str());
    EXPECT_EQ(w.engine().activeSceneName(), "tree");
    EXPECT_FALSE(w.engine().hasPendingLoad());
}

}  // namespace
}  // namespace pw::test
