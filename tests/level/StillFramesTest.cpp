// A level that stands still, paused or timed out, draws the same frame again and again: nothing
// moves behind its panel, so the window repaints nothing and the game costs next to no CPU.

#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

std::uint64_t Shown(LevelRig& rig) {
    DrawList list;
    BuildDrawList(rig.engine().roots(), nullptr, list);
    return list.Fingerprint();
}

// Frames of 1/60 s: the first one whose picture differs from the one before, or -1.
int FirstChange(LevelRig& rig, int frames) {
    std::uint64_t last = Shown(rig);
    for (int i = 0; i < frames; ++i) {
        rig.engine().Frame(1.0f / 60.0f);
        const std::uint64_t now = Shown(rig);
        if (now != last) return i;
        last = now;
    }
    return -1;
}

TEST(LevelStill, PausedAndTimedOutLevelsDrawTheSameFrame) {
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        SCOPED_TRACE(scene);
        {
            LevelRig rig;
            rig.Load(scene);
            ASSERT_NE(FirstChange(rig, 120), -1) << "the level's first seconds move (the hint, the countdown)";
            rig.Click("Canvas/Pause");
            ASSERT_FALSE(rig.Shown("buttonPaused"));
            rig.Frames(2, 1.0f / 60.0f);  // the panel settles
            EXPECT_EQ(FirstChange(rig, 180), -1) << "paused";
        }
        {
            // Paused while a companion that showed itself sleeps: its Zs stop rising too.
            LevelRig rig;
            rig.Load(scene);
            rig.Click("Canvas/Bar/Swk");
            for (int i = 0; i < 400 && !rig.Shown("imageScenesZbj1"); ++i) rig.Frames(1, 1.0f / 60.0f);
            ASSERT_TRUE(rig.Shown("imageScenesZbj1"));
            rig.Frames(30, 1.0f / 60.0f);
            rig.Click("Canvas/Pause");
            rig.Frames(2, 1.0f / 60.0f);
            EXPECT_EQ(FirstChange(rig, 180), -1) << "paused while it sleeps";
        }
        {
            LevelRig rig;
            rig.Load(scene);
            rig.Float("Timer") = 0.05f;
            rig.Frames(10, 1.0f / 60.0f);
            ASSERT_TRUE(rig.Shown("GameOver"));
            rig.Frames(60, 1.0f / 60.0f);  // the panel and its offer settle
            EXPECT_EQ(FirstChange(rig, 180), -1) << "timed out";
        }
    }
}

}  // namespace
}  // namespace pw::test
