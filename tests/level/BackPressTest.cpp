// The back key in a level (Esc on the desktop, the Android back key): the level controller
// pauses or resumes, whichever its buttons show; in the menu it asks whether to quit, as the
// menu's quit button does, and over that question it answers no.

#include <gtest/gtest.h>

#include "engine/Widgets.h"
#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(LevelBackPress, PausesAndResumesAndTheMenuAsksFirst) {
    LevelRig rig;
    rig.Load("play");
    GameObject& question = *rig.engine().FindPath("Canvas/QuitDialog");
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_TRUE(question.activeSelf());
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_FALSE(question.activeSelf());
    EXPECT_FALSE(rig.engine().quitRequested());

    rig.Load("youxi");
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_FALSE(rig.Shown("buttonPaused"));
    EXPECT_TRUE(rig.Shown("buttonStop"));
    rig.Frames(1, 0.02f);
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_TRUE(rig.Shown("buttonPaused"));
    EXPECT_FALSE(rig.Shown("buttonStop"));
}

// What the key does depends on which of the two is shown and on the pause button's lock; in a
// level it is always taken, so the desktop never asks to quit from one.
TEST(LevelBackPress, FollowsWhatIsShown) {
    struct Case {
        const char* what;
        bool pauseShown, pausedShown, locked;
        bool pauseAfter, pausedAfter;
    };
    const Case cases[] = {
        {"both shown: the paused panel covers the pause button", true, true, false, true, false},
        {"a locked pause button locks the key", true, false, true, true, false},
        {"game over: neither shown", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        LevelRig rig;
        rig.Load("youxi");
        rig.SetPauseState(c.pauseShown, c.pausedShown, c.locked);
        EXPECT_TRUE(rig.engine().PressBack()) << c.what;
        EXPECT_EQ(rig.Shown("buttonPaused"), c.pauseAfter) << c.what;
        EXPECT_EQ(rig.Shown("buttonStop"), c.pausedAfter) << c.what;
    }
}

TEST(LevelBackPress, AControllerOnAHiddenObjectDoesNotTakeIt) {
    LevelRig rig;
    rig.Load("youxi");
    rig.engine().FindPath("Level")->SetActive(false);
    EXPECT_FALSE(rig.engine().PressBack());
    EXPECT_TRUE(rig.Shown("buttonPaused"));
}

}  // namespace
}  // namespace pw::test
