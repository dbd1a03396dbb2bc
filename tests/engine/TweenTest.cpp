#include <gtest/gtest.h>

#include <cmath>

#include "engine/Tween.h"
#include "tests/engine/EngineTestKit.h"

namespace pw::test {
namespace {

// A glow that pulses, a hand that bounces (hidden at first), a burst that plays once and goes,
// a hint that a tap on Go hides, and a fail sound whose cue shows while it plays.
constexpr const char* kEffects = R"({ "objects": [
  { "name": "Glow", "position": [100, 50], "size": [200, 100], "sprite": "ring.svg",
    "components": [ { "type": "Tween", "period": 1.0, "scaleFrom": 1.0, "scaleTo": 1.5,
                      "alphaFrom": 1.0, "alphaTo": 0.5, "ease": "linear" } ] },
  { "name": "Hand", "active": false, "position": [0, 0], "size": [50, 50], "sprite": "hand.svg",
    "components": [ { "type": "Tween", "period": 0.5, "moveY": -40, "ease": "linear" } ] },
  { "name": "Burst", "active": false, "size": [10, 10], "color": "#FF000080",
    "components": [ { "type": "Tween", "mode": "once", "period": 1.0, "delay": 0.5,
                      "moveX": 300, "ease": "linear", "hideAtEnd": true } ] },
  { "name": "Hint", "size": [10, 10], "sprite": "hint.svg", "components": [ { "type": "Toggle" } ] },
  { "name": "Go", "components": [ { "type": "Button", "onClick": [
      { "target": "Hint", "component": "Toggle", "op": "Hide" },
      { "target": "Burst", "component": "Tween", "op": "Play" } ] } ] },
  { "name": "Bubble", "active": false, "size": [10, 10], "sprite": "bubble.svg" },
  { "name": "Fail", "components": [ { "type": "AudioSource", "clip": "sounds/fail.ogg",
                                      "cue": "Bubble", "cueSeconds": 0.5 } ] }
] })";

TEST(Tween, ProgressFollowsItsModeEaseAndDelay) {
    struct Case {
        const char* mode;
        const char* ease;
        float delay, seconds, progress;
    };
    const Case cases[] = {
        {"pingpong", "linear", 0.0f, 0.25f, 0.25f}, {"pingpong", "linear", 0.0f, 1.5f, 0.5f},
        {"pingpong", "linear", 0.0f, 2.25f, 0.25f}, {"loop", "linear", 0.0f, 1.25f, 0.25f},
        {"once", "linear", 0.0f, 7.0f, 1.0f},       {"once", "linear", 0.5f, 0.4f, 0.0f},
        {"once", "linear", 0.5f, 1.0f, 0.5f},       {"pingpong", "smooth", 0.0f, 0.5f, 0.5f},
        {"pingpong", "smooth", 0.0f, 0.25f, 0.14645f}, {"once", "out", 0.0f, 0.5f, 0.75f},
    };
    for (const Case& c : cases) {
        Tween t;
        t.period = 1.0f;
        t.mode = c.mode;
        t.ease = c.ease;
        t.delay = c.delay;
        EXPECT_NEAR(t.Progress(c.seconds), c.progress, 1e-4f)
            << c.mode << " " << c.ease << " delay " << c.delay << " at " << c.seconds;
    }
    Tween zero;
    zero.period = 0.0f;
    EXPECT_TRUE(std::isfinite(zero.Progress(1.0f))) << "a period of 0 must not divide by it";
}

TEST(Tween, AnimatesItsPictureOverFrameTimeAndOnlyWhileShown) {
    World w({{"e", kEffects}});
    w.Load("e");
    GameObject& glow = w.At("Glow");
    w.engine().Frame(0.0f);  // Start
    w.engine().Frame(0.5f);
    EXPECT_FLOAT_EQ(glow.visual.size.x, 250.0f);  // scaled about its pivot, position kept
    EXPECT_FLOAT_EQ(glow.visual.size.y, 125.0f);
    EXPECT_EQ(glow.localPosition, (Vec3{100.0f, 50.0f, 0.0f}));
    ASSERT_TRUE(glow.visual.color.has_value());
    EXPECT_EQ(glow.visual.color->a, 191);  // 0.75 of opaque

    // Hidden, it stands still; shown again, it starts over from the scene's own state.
    glow.SetActive(false);
    w.engine().Frame(0.25f);
    EXPECT_FLOAT_EQ(glow.visual.size.x, 250.0f);
    glow.SetActive(true);
    EXPECT_FLOAT_EQ(glow.visual.size.x, 200.0f);
    EXPECT_EQ(glow.visual.color->a, 255);

    // The time scale that freezes the game freezes the effect too.
    w.engine().Frame(0.0f);
    w.engine().SetTimeScale(0.0f);
    w.engine().Frame(0.5f);
    EXPECT_FLOAT_EQ(glow.visual.size.x, 200.0f);
}

TEST(Tween, MovesFromTheScenePositionAndAContainerGetsNoColour) {
    World w({{"e", R"({ "objects": [
      { "name": "Box", "position": [10, 20],
        "components": [ { "type": "Tween", "period": 1.0, "moveX": 100, "moveY": -40,
                          "alphaTo": 0.0, "ease": "linear", "mode": "loop" } ] } ] })"}});
    w.Load("e");
    GameObject& box = w.At("Box");
    w.engine().Frame(0.0f);
    w.engine().Frame(0.25f);
    EXPECT_EQ(box.localPosition, (Vec3{35.0f, 10.0f, 0.0f}));
    w.engine().Frame(1.0f);  // looped: the same place again, not 125 further on
    EXPECT_EQ(box.localPosition, (Vec3{35.0f, 10.0f, 0.0f}));
    EXPECT_FALSE(box.visual.color.has_value()) << "a colour would make the container shield taps";
}

// Tied to another object, a tween stands still while that object is hidden and goes on from
// where it stood when it shows again.
TEST(Tween, StandsStillWhileTheObjectItRunsWithIsHidden) {
    World w({{"e", R"({ "objects": [
      { "name": "Gate" },
      { "name": "Box", "components": [ { "type": "Tween", "period": 1.0, "moveX": 100,
                                         "ease": "linear", "mode": "loop",
                                         "runsWhileShown": "Gate" } ] } ] })"}});
    w.Load("e");
    GameObject& box = w.At("Box");
    w.engine().Frame(0.0f);
    w.engine().Frame(0.25f);
    EXPECT_FLOAT_EQ(box.localPosition.x, 25.0f);
    w.At("Gate").SetActive(false);
    w.engine().Frame(0.25f);
    EXPECT_FLOAT_EQ(box.localPosition.x, 25.0f);
    w.At("Gate").SetActive(true);
    w.engine().Frame(0.25f);
    EXPECT_FLOAT_EQ(box.localPosition.x, 50.0f);
}

TEST(Tween, PlayFromAButtonRunsABurstOnceThenHidesIt) {
    World w({{"e", kEffects}});
    w.Load("e");
    GameObject& burst = w.At("Burst");
    ASSERT_TRUE(w.engine().RunBetweenFrames([&] { EXPECT_TRUE(w.Get<Button>("Go").Click()); }));
    EXPECT_FALSE(w.At("Hint").activeSelf()) << "the tap hid the hint";
    ASSERT_TRUE(burst.activeSelf());
    EXPECT_EQ(burst.visual.color->a, 128) << "its own colour kept";
    w.engine().Frame(0.0f);
    w.engine().Frame(0.75f);  // 0.25 into its run after the delay
    EXPECT_FLOAT_EQ(burst.localPosition.x, 75.0f);
    // Played again mid-run: from the start.
    w.Get<Tween>("Burst").Play();
    EXPECT_FLOAT_EQ(burst.localPosition.x, 0.0f);
    w.engine().Frame(1.25f);
    EXPECT_TRUE(burst.activeSelf());
    EXPECT_FLOAT_EQ(burst.localPosition.x, 225.0f);
    // A frame that ends exactly on the run's last instant (0.5 + 1.0) finishes it.
    w.engine().Frame(0.25f);
    EXPECT_FALSE(burst.activeSelf()) << "done: hidden";
    EXPECT_FLOAT_EQ(burst.localPosition.x, 300.0f) << "at its end";
}

// A panel that arrives after a moment: shown, it first ticks a badge (its OnShow bindings, at
// each showing), then fades in whole after its delay, children and all, while the badge's own
// colour is left alone.
TEST(Tween, AWholePanelFadesInAfterItsDelayAndItsShowingRunsItsBindings) {
    World w({{"p", R"({ "objects": [
      { "name": "Tick", "active": false, "size": [10, 10], "sprite": "check.svg",
        "components": [ { "type": "Toggle" } ] },
      { "name": "Panel", "active": false, "size": [100, 100], "color": "#00000080",
        "components": [
          { "type": "OnShow", "run": [ { "target": "Tick", "component": "Toggle", "op": "Show" } ] },
          { "type": "Tween", "mode": "once", "delay": 1.0, "period": 0.5, "ease": "linear",
            "alphaFrom": 0.0, "alphaTo": 1.0, "whole": true } ],
        "children": [ { "name": "Title", "size": [10, 10], "sprite": "title.svg" } ] }
    ] })"}});
    w.Load("p");
    w.engine().Frame(0.0f);
    GameObject& panel = w.At("Panel");
    GameObject& tick = w.At("Tick");
    EXPECT_FALSE(tick.activeSelf()) << "nothing ran while the panel was hidden";
    panel.SetActive(true);
    EXPECT_TRUE(tick.activeSelf());
    EXPECT_EQ(panel.visual.opacity, 0.0f);
    w.engine().Frame(0.9f);
    EXPECT_EQ(panel.visual.opacity, 0.0f);
    w.engine().Frame(0.35f);
    EXPECT_NEAR(panel.visual.opacity, 0.5f, 1e-4f);
    EXPECT_EQ(panel.visual.color->a, 0x80) << "its own colour is not the fade";
    w.engine().Frame(1.0f);
    EXPECT_EQ(panel.visual.opacity, 1.0f);
    EXPECT_EQ(w.At("Panel/Title").visual.opacity, 1.0f) << "the children go by the panel's";

    tick.SetActive(false);
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_TRUE(tick.activeSelf()) << "each showing runs them again";
    EXPECT_EQ(panel.visual.opacity, 0.0f) << "and the fade starts over";
}

TEST(AudioSource, ShowsItsCueForItsLengthAndAReplayKeepsItUp) {
    World w({{"e", kEffects}});
    w.Load("e");
    GameObject& bubble = w.At("Bubble");
    AudioSource& fail = w.Get<AudioSource>("Fail");
    w.engine().Frame(0.0f);
    fail.Play();
    EXPECT_TRUE(bubble.activeSelf());
    w.engine().Frame(0.3f);
    fail.Play();  // again before the first is over: up for the full length of the second
    w.engine().Frame(0.3f);
    EXPECT_TRUE(bubble.activeSelf());
    w.engine().Frame(0.3f);  // the first one's time is up, the second's not yet
    EXPECT_TRUE(bubble.activeSelf());
    // Hidden by the first frame that finds the length counted, as any delayed routine is.
    w.engine().Frame(0.0f);
    EXPECT_FALSE(bubble.activeSelf());

    // With the sound switched off (its object hidden) the cue still shows.
    w.At("Fail").SetActive(false);
    fail.Play();
    EXPECT_TRUE(bubble.activeSelf());
    w.engine().Frame(0.5f);
    w.engine().Frame(0.0f);
    EXPECT_FALSE(bubble.activeSelf());
}

}  // namespace
}  // namespace pw::test
