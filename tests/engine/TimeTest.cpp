/*
 * Checks how frame times become game time: the scaled delta, the fixed steps and the waits of
 * routines. Each test feeds Frame hand-picked seconds and reads the outcome from the engine's
 * counters, the Probe journal or what routine steps record. Lengths such as 0.25 and 0.5 are exact
 * in binary and allow plain equality, while 0.02 is not and puts rounding to the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/engine/EngineTestKit.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::ElementsAre;

constexpr const char* kOne = R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe" } ] } ] })";

// Empties the journal through Take, so it counts the steps since the last Take and discards the
// other entries.
int FixedSteps(World& w) {
    auto j = w.Take();
    return static_cast<int>(std::count(j.begin(), j.end(), "P.FixedUpdate"));
}

TEST(Time, TimeScaleScalesTheFrameTimeAndIsReportedEachTimeItIsSet) {
    World w({{"one", kOne}});
    std::vector<float> reported;
    Watch watch(w.engine());
    watch.onTimeScale = [&](float s) { reported.push_back(s); };
    w.Load("one");
    w.engine().Frame(0.5f);
    EXPECT_EQ(w.engine().deltaTime(), 0.5f);
    w.engine().SetTimeScale(0.0f);
    // Setting the same value again is still reported, hence two zeros in the list.
    w.engine().SetTimeScale(0.0f);
    w.engine().Frame(0.5f);
    EXPECT_EQ(w.engine().deltaTime(), 0.0f);
    EXPECT_EQ(w.engine().unscaledDeltaTime(), 0.5f);
    w.engine().SetTimeScale(2.0f);
    w.engine().Frame(0.25f);
    EXPECT_EQ(w.engine().deltaTime(), 0.5f);
    EXPECT_THAT(reported, ElementsAre(0.0f, 0.0f, 2.0f));
    // The frame run at scale 0 counts like the others.
    EXPECT_EQ(w.engine().frameCount(), 3u);
}

TEST(Time, FixedStepsFollowAccumulatedGameTime) {
    struct Case {
        float scale;
        std::vector<float> frames;
        int steps;
    };
    // A fixed step is 0.02 s of game time and the remainder carries over: three frames of 0.015
    // make 0.045, so 2 steps with 0.005 left. The huge frame gives 1000 / 0.02 = 50000 steps, and
    // the next frame one more.
    const Case cases[] = {
        {1.0f, {0.02f}, 1},
        {1.0f, {0.1f}, 5},
        {1.0f, {0.01f, 0.01f}, 1},        // half steps add up
        {1.0f, {0.015f, 0.015f, 0.015f}, 2},
        {1.0f, std::vector<float>(50, 0.02f), 50},  // float frame times lose no step
        {0.0f, {0.1f, 0.1f}, 0},          // paused game time
        {0.5f, {0.04f, 0.04f}, 2},
        {1.0f, {1e9f, 0.02f}, 50001},     // a huge frame catches up at most 1000 s, then goes on
    };
    for (const Case& c : cases) {
        // A new World for each case, so no leftover time carries into the next.
        World w({{"one", kOne}});
        w.Load("one");
        w.engine().SetTimeScale(c.scale);
        w.Take();
        for (float dt : c.frames) w.engine().Frame(dt);
        EXPECT_EQ(FixedSteps(w), c.steps) << "scale " << c.scale << ", " << c.frames.size() << " frames";
    }
}

TEST(Time, RoutineWaitsGameSecondsAndRunsItsStepsInOrder) {
    World w({{"one", kOne}});
    w.Load("one");
    Probe& p = w.Get<Probe>("P");
    std::vector<std::uint64_t> ran;
    // Each number is the wait before its own step. The second step waits 0 and so runs in the same
    // frame as the first.
    w.engine().StartRoutine(p, {{1.0f, [&] { ran.push_back(w.engine().frameCount()); }},
                              {0.0f, [&] { ran.push_back(w.engine().frameCount()); }},
                              {0.5f, [&] { ran.push_back(w.engine().frameCount()); }}});
    EXPECT_EQ(w.engine().routineCount(), 1u);
    for (int i = 0; i < 4; ++i) w.engine().Frame(0.25f);  // 1 s counted over frames 1-4
    EXPECT_TRUE(ran.empty());
    w.engine().Frame(0.25f);
    EXPECT_THAT(ran, ElementsAre(5u, 5u));
    w.engine().Frame(0.25f);  // the last wait counts from frame 5, where the step before ran
    EXPECT_THAT(ran, ElementsAre(5u, 5u));
    w.engine().Frame(0.25f);
    EXPECT_THAT(ran, ElementsAre(5u, 5u, 7u));
    EXPECT_EQ(w.engine().routineCount(), 0u);
}

TEST(Time, TwoSecondsOfFloatFramesEndOnTheHundredthFrame) {
    World w({{"one", kOne}});
    w.Load("one");
    bool done = false;
    // Starts the routine from inside frame 1's Update; that frame's time already counts towards
    // the wait.
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (cb == "Update" && w.engine().frameCount() == 1)
            w.engine().StartRoutine(p, {{2.0f, [&] { done = true; }}});
    };
    // 0.02f lies slightly below 0.02, so a hundred of them add up to just under 2 s. The wait must
    // still be over for frame 101 to run the step.
    for (int i = 0; i < 100; ++i) w.engine().Frame(0.02f);
    EXPECT_FALSE(done);
    w.engine().Frame(0.02f);
    EXPECT_TRUE(done);
}

TEST(Time, RoutineStandsStillWhileTimeIsPausedAndStopsWithItsOwner) {
    World w({{"one", R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe" } ] },
                                       { "name": "Q", "components": [ { "type": "Probe" } ] } ] })"}});
    w.Load("one");
    int p = 0, q = 0;
    w.engine().StartRoutine(w.Get<Probe>("P"), {{0.5f, [&] { ++p; }}});
    w.engine().StartRoutine(w.Get<Probe>("Q"), {{0.5f, [&] { ++q; }}});
    w.engine().SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) w.engine().Frame(1.0f);
    EXPECT_EQ(p + q, 0);
    // Destroying the owner drops its routine at once, without a frame in between.
    w.engine().Destroy(w.At("Q"));
    EXPECT_EQ(w.engine().routineCount(), 1u);
    w.engine().SetTimeScale(1.0f);
    // The first frame counts the wait, the second finds it over and runs the step.
    w.engine().Frame(1.0f);
    w.engine().Frame(1.0f);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(q, 0);
}

TEST(Time, RoutineStepMayStartRoutinesAndDestroyItsOwner) {
    World w({{"one", kOne}});
    w.Load("one");
    Probe& p = w.Get<Probe>("P");
    std::vector<std::string> ran;
    // The step adds a routine and destroys the owner of both while the engine is running them, so
    // the engine must stand changes to its routines at that point. Neither the nested step nor the
    // remaining one may run afterwards.
    w.engine().StartRoutine(p, {{0.0f,
                               [&] {
                                   ran.push_back("first");
                                   w.engine().StartRoutine(p, {{0.0f, [&] { ran.push_back("nested"); }}});
                                   w.engine().Destroy(p.gameObject());
                               }},
                              {0.0f, [&] { ran.push_back("after destroy"); }}});
    w.engine().Frame(0.02f);
    EXPECT_THAT(ran, ElementsAre("first"));
    EXPECT_EQ(w.engine().routineCount(), 0u);
    EXPECT_EQ(w.engine().FindPath("P"), nullptr);
}

}  // namespace
}  // namespace pw::test
