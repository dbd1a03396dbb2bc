// Leaving the game (minimised, hidden, another window in front, the app sent to the background)
// in a level: the level pauses as its pause button would, so the player comes back to the
// paused panel.

#include <gtest/gtest.h>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(LevelApplicationPause, LeavingMidWalkPausesAndComingBackLeavesThePanel) {
    LevelRig rig;
    rig.Load("youxi");
    ASSERT_TRUE(rig.Click(rig.Obj("buttonBelowSwk").path()));
    rig.Frames(5, 0.1f);
    ASSERT_TRUE(rig.Flag("playSwkMove"));
    const float timer = rig.Float("Timer");
    const float x = rig.X("imageSwk");

    rig.engine().SetApplicationPaused(true);
    EXPECT_FALSE(rig.Flag("playSwkMove"));
    EXPECT_FALSE(rig.Shown("buttonPaused"));
    EXPECT_TRUE(rig.Shown("buttonStop"));
    for (const std::string& b : kBarButtons) EXPECT_FALSE(rig.Interactable(b)) << b;

    rig.engine().SetApplicationPaused(false);
    rig.Frames(10, 0.1f);
    EXPECT_TRUE(rig.Shown("buttonStop")) << "the player resumes, not the window";
    EXPECT_EQ(rig.Float("Timer"), timer);
    EXPECT_EQ(rig.X("imageSwk"), x);
}

// Where the player's pause could not be tapped, leaving changes nothing either.
TEST(LevelApplicationPause, OnlyWhereThePauseButtonCouldBeTapped) {
    struct Case {
        const char* what;
        bool pauseShown, pausedShown, locked;
    };
    const Case cases[] = {
        {"a companion waits to be found: the pause button is locked", true, false, true},
        {"already paused", false, true, false},
        {"game over: neither shown", false, false, false},
    };
    for (const Case& c : cases) {
        LevelRig rig;
        rig.Load("youxi");
        rig.SetPauseState(c.pauseShown, c.pausedShown, c.locked);
        rig.engine().SetApplicationPaused(true);
        EXPECT_EQ(rig.Shown("buttonPaused"), c.pauseShown) << c.what;
        EXPECT_EQ(rig.Shown("buttonStop"), c.pausedShown) << c.what;
        for (const std::string& b : kBarButtons) EXPECT_TRUE(rig.Interactable(b)) << c.what << b;
    }
}

// The level-clear panel shields the pause button from taps, so neither the back key nor
// leaving brings the paused panel up over it.
TEST(LevelApplicationPause, APanelOverThePauseButtonKeepsItFromTheKeyAndFromLeaving) {
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        LevelRig rig;
        rig.Load(scene);
        rig.SetShown("clearance", true);
        ASSERT_TRUE(rig.Shown("buttonPaused"));
        ASSERT_TRUE(rig.Interactable("buttonPaused"));
        EXPECT_TRUE(rig.engine().PressBack()) << scene;
        rig.engine().SetApplicationPaused(true);
        EXPECT_TRUE(rig.Shown("buttonPaused")) << scene;
        EXPECT_FALSE(rig.Shown("buttonStop")) << scene;
    }
}

}  // namespace
}  // namespace pw::test
