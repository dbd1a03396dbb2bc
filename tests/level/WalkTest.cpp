// Walks: walking in, the centre wait, the cue, walking out and the exit step, on the
// expected-walk and the failed-walk path.

#include <limits>
#include <string>
#include <vector>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

// Swk from -700 at frame time 0.5: three steps in, three frames of waiting, the cue in frame 7,
// six steps out, the exit in frame 13.
TEST(LevelWalk, FrameByFrameOnBothPaths) {
    const std::vector<float> x{-450, -200, 50, 50, 50, 50, 50, 300, 550, 800, 1050, 1300, -534};
    const std::vector<float> waited{0, 0, 0, 0.5f, 1.0f, 1.5f, 0, 0, 0, 0, 0, 0, 0};
    for (const bool expected : {true, false}) {
        SCOPED_TRACE(expected ? "expected walk" : "failed walk");
        LevelRig rig;
        rig.Load("youxi");
        Buttonevents& c = rig.ctl();
        if (!expected) rig.Int("scenesDetermine") = 1;
        ASSERT_EQ(rig.X("imageSwk"), -700.0f);
        c.ButtonSwk();
        rig.ClearRecords();
        AudioSource* cue = expected ? c.openZbjSound : c.failSound;

        for (int frame = 1; frame <= 13; ++frame) {
            rig.Frames(1, 0.5f);
            SCOPED_TRACE(frame);
            EXPECT_EQ(rig.X("imageSwk"), x[std::size_t(frame - 1)]);
            EXPECT_EQ(rig.Float("switchSwkTiming"), waited[std::size_t(frame - 1)]);
            EXPECT_EQ(rig.PlayCount(cue), frame >= 7 ? 1 : 0);
            EXPECT_EQ(rig.Shown("buttonMusicControl"), frame < 7 || frame == 13);
            if (frame == 7) {
                EXPECT_TRUE(rig.Flag("playSwkMove"));
                EXPECT_FALSE(rig.Flag("switchSwk"));
                EXPECT_EQ(rig.Shown("imageScenesZbj"), !expected);
                EXPECT_EQ(rig.Shown("imageScenesZbj1"), expected);
            }
        }
        EXPECT_EQ(rig.played().size(), 1u);
        EXPECT_FALSE(rig.Flag("playSwkMove"));
        if (expected) {
            EXPECT_FALSE(rig.Shown("imageScenesZbj1"));
            EXPECT_EQ(rig.Int("scenesDetermine"), 1);
            EXPECT_TRUE(rig.Shown("buttonImageScenesZbj"));
            EXPECT_EQ(rig.Int("characterStackingValue"), 1);
            EXPECT_TRUE(rig.Shown("findZbj"));
            EXPECT_FALSE(rig.Interactable("buttonPaused"));
            EXPECT_FALSE(rig.Shown("buttonImageScenesXtq"));
            EXPECT_TRUE(rig.Flag("playerif"));
            rig.Frames(1, 0.5f);
            EXPECT_FALSE(rig.Shown("imageScenesSwk")) << "frame 14";
            rig.Frames(1, 0.5f);
            EXPECT_TRUE(rig.Shown("imageScenesSwk")) << "frame 15";
            EXPECT_FALSE(rig.Shown("background2"));
        } else {
            EXPECT_TRUE(rig.Shown("buttonImageSwk"));
            for (const std::string& m : kStageMarkers) EXPECT_TRUE(rig.Shown(m)) << m;
            for (const std::string& b : kBarButtons) EXPECT_TRUE(rig.Interactable(b)) << b;
            EXPECT_FALSE(rig.Flag("playerif"));
            EXPECT_EQ(rig.Int("characterStackingValue"), 0);
            EXPECT_TRUE(rig.Shown("imageScenesZbj"));
            // From frame 14 the plain-move path: nobody moves.
            rig.Frames(3, 0.5f);
            EXPECT_EQ(rig.X("imageSwk"), -534.0f);
        }
    }
}

// The exit step of every walker row on both paths, each walker one step short of the exit line.
TEST(LevelWalk, ExitStepOfEveryWalker) {
    struct Row {
        const char* key;
        int code;
        float landsAt;  // 1550 less the move back
        // expected path
        int nextScene;
        const char* find;
        const char* markerShown;
        const char* markerHidden;
        bool clearsLevel;
    };
    const std::vector<Row> rows{
        {"Ts", 1, -524, 3, "findSwk", "buttonImageScenesSwk", "buttonImageScenesYj", false},
        {"Swk", 2, -534, 1, "findZbj", "buttonImageScenesZbj", "buttonImageScenesXtq", false},
        {"Zbj", 3, -534, 2, "findCe", "buttonImageScenesCe", "buttonImageScenesZbj", true},
        {"Ce", 4, -534, 3, "findYj", "buttonImageScenesYj", "buttonImageScenesCe", false},
        {"Yj", 5, -534, 1, "findXtq", "buttonImageScenesXtq", "buttonImageScenesSwk", false},
    };
    for (const Row& r : rows) {
        for (const bool expected : {true, false}) {
            SCOPED_TRACE(testing::Message() << r.key << (expected ? " expected" : " failed"));
            LevelRig rig;
            rig.Load("youxi");
            const std::string k = r.key;
            const std::string picture = "image" + k, icon = "buttonImage" + k;
            // Walking out, bar locked, markers hidden, music object hidden after the cue.
            rig.Obj(picture).localPosition = Vec3{1300.0f, -170.0f, 0.0f};
            rig.Flag("play" + k + "Move") = true;
            rig.Int("belowDetermine") = r.code;
            rig.Int("scenesDetermine") = expected ? r.code : r.code % 5 + 1;
            rig.Flag("playerif") = true;
            // Expected: an open bar, to see which buttons the arrival locks. Failed: locked.
            for (const std::string& b : kBarButtons) rig.ButtonOf(b).interactable = expected;
            for (const std::string& m : kStageMarkers) rig.SetShown(m, m == r.markerHidden);
            rig.SetShown(icon, false);
            rig.SetShown("buttonMusicControl", false);

            rig.Frames(1, 0.5f);
            EXPECT_EQ(rig.X(picture), r.landsAt);
            EXPECT_FALSE(rig.Flag("play" + k + "Move"));
            EXPECT_TRUE(rig.Shown("buttonMusicControl"));
            if (expected) {
                EXPECT_EQ(rig.Int("scenesDetermine"), r.nextScene);
                EXPECT_EQ(rig.Int("characterStackingValue"), 1);
                EXPECT_TRUE(rig.Shown(r.find));
                EXPECT_TRUE(rig.Shown(r.markerShown));
                EXPECT_FALSE(rig.Shown(r.markerHidden));
                EXPECT_FALSE(rig.Interactable("buttonPaused"));
                EXPECT_TRUE(rig.Flag("playerif"));
                EXPECT_FALSE(rig.Shown(icon));
                EXPECT_EQ(rig.Shown("clearance"), r.clearsLevel);
                // Zbj's level clear locks four of the six bar buttons; Yj's and Xtq's keep theirs.
                for (const std::string& b : kBarButtons) {
                    const bool locked =
                        r.clearsLevel && b != "buttonBelowYj" && b != "buttonBelowXtq";
                    EXPECT_EQ(rig.Interactable(b), !locked) << b;
                }
            } else {
                EXPECT_EQ(rig.Int("characterStackingValue"), 0);
                EXPECT_TRUE(rig.Shown(icon));
                for (const std::string& m : kStageMarkers) EXPECT_TRUE(rig.Shown(m)) << m;
                // Yj too: a failed walk always hands the bar back.
                for (const std::string& b : kBarButtons) EXPECT_TRUE(rig.Interactable(b)) << b;
                EXPECT_FALSE(rig.Flag("playerif"));
                EXPECT_FALSE(rig.Shown("clearance"));
            }
        }
    }
}

TEST(LevelWalk, FailedExitWithTheCounterOutOfRangeOnlyShowsTheIcon) {
    for (const int counter : {6, -1}) {
        LevelRig rig;
        rig.Load("youxi");
        rig.Int("characterStackingValue") = counter;
        rig.Int("scenesDetermine") = 1;
        rig.ctl().ButtonSwk();
        rig.SetShown("buttonImageScenesZbj", false);
        rig.Frames(13, 0.5f);
        EXPECT_EQ(rig.X("imageSwk"), -534.0f) << counter;
        EXPECT_TRUE(rig.Shown("buttonImageSwk"));
        EXPECT_TRUE(rig.Shown("buttonMusicControl"));
        EXPECT_FALSE(rig.Shown("buttonImageScenesZbj"));
        for (const std::string& b : kBarButtons) EXPECT_FALSE(rig.Interactable(b)) << b;
        EXPECT_FALSE(rig.Flag("playerif"));
    }
}

// A counter set to the top of its range (sim's `set`, the inspector) stays there at an expected
// arrival rather than overflowing; it was and is out of range for every step that needs 0 to 5.
TEST(LevelWalk, ExpectedArrivalAtTheCountersTopKeepsIt) {
    for (const int counter : {std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()}) {
        LevelRig rig;
        rig.Load("youxi");
        rig.Int("characterStackingValue") = counter;
        rig.Int("scenesDetermine") = 2;
        rig.ctl().ButtonSwk();
        rig.Frames(13, 0.5f);
        EXPECT_EQ(rig.Int("characterStackingValue"), std::numeric_limits<int>::max());
        EXPECT_EQ(rig.Int("scenesDetermine"), 1) << "the arrival happened";
        EXPECT_TRUE(rig.Shown("findZbj"));
    }
}

// Lines are tested on the position before the step (centre) and after it (exit).
TEST(LevelWalk, LinesReachedExactly) {
    LevelRig rig;
    rig.Load("youxi");
    rig.Int("scenesDetermine") = 3;  // failed walk of Ts
    rig.ctl().ButtonTs();
    rig.Obj("imageTs").localPosition.x = -250.0f;
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageTs"), 0.0f);
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageTs"), 0.0f) << "stands from the next frame on";
    EXPECT_EQ(rig.Float("switchTsTiming"), 0.5f);

    rig.Flag("switchTs") = false;
    rig.Obj("imageTs").localPosition.x = 1124.0f;
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageTs"), -700.0f) << "1374 exactly exits in that frame";
}

// Ce clears its own move flag in every frame of its centre wait; the cue sets it again.
TEST(LevelWalk, CeStandsWithItsMoveFlagDown) {
    LevelRig rig;
    rig.Load("youxi");
    rig.ctl().CeDisplay();
    rig.ctl().ButtonCe();
    rig.Obj("imageCe").localPosition.x = 0.0f;
    for (int i = 0; i < 3; ++i) {
        rig.Frames(1, 0.5f);
        EXPECT_FALSE(rig.Flag("playCeMove")) << i;
        rig.Flag("playCeMove") = true;
    }
    rig.Frames(1, 0.5f);
    EXPECT_TRUE(rig.Flag("playCeMove"));
    EXPECT_FALSE(rig.Flag("switchCe"));
    EXPECT_EQ(rig.PlayCount(rig.ctl().failSound), 1);
}

// A walk stopped by the time-out during its centre wait goes on from the time already counted
// once the reward pays out.
TEST(LevelWalk, TimeOutDuringTheCentreWaitKeepsTheWait) {
    LevelRig rig;
    rig.Load("youxi");
    rig.ctl().ButtonSwk();
    rig.Frames(4, 0.5f);  // at 50, 0.5 s counted
    rig.Float("Timer") = 0.0f;
    rig.Frames(1, 0.5f);
    EXPECT_TRUE(rig.Shown("GameOver"));
    EXPECT_FALSE(rig.Flag("playSwkMove"));
    EXPECT_TRUE(rig.Flag("switchSwk"));
    EXPECT_EQ(rig.Float("switchSwkTiming"), 1.0f);
    rig.Frames(3, 0.5f);
    EXPECT_EQ(rig.Float("switchSwkTiming"), 1.0f);

    rig.ctl().GrantReward();
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.Float("switchSwkTiming"), 1.5f);
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.PlayCount(rig.ctl().openZbjSound), 1);
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageSwk"), 300.0f);
}

}  // namespace
}  // namespace pw::test
