// Level start and the frame: the level gate, the countdown and its text, the game-over step,
// the plain-move path and the scene transitions.

#include <limits>
#include <string>
#include <vector>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(LevelStart, OverwritesItsEightFieldsAndNothingElse) {
    LevelRig rig("youxi", [](json& s) {
        json& c = ControllerOf(s);
        c["Timer"] = 25.0;
        c["scenesDetermine"] = 5;
        c["belowDetermine"] = 3;
        c["characterStackingValue"] = 4;
        c["Music"] = false;
        c["Sound"] = false;
        c["toggleSwkBool"] = true;
        c["toggleSwkTiming"] = 0.4;
        c["toggleCeBool"] = true;
        c["toggleCeTiming"] = 0.3;
        c["switchZbjTiming"] = 0.7;
        c["playerif"] = true;
        c["playYjSpeed"] = 12.0;
        // A closed gate, so the first frame changes nothing but the text.
        ObjectAt(s, "Canvas/Pause")["active"] = false;
    });
    rig.Load("youxi");
    EXPECT_EQ(rig.Float("Timer"), 40.0f);
    EXPECT_EQ(rig.Int("scenesDetermine"), 2);
    EXPECT_EQ(rig.Int("belowDetermine"), 1);
    EXPECT_EQ(rig.Int("characterStackingValue"), 0);
    EXPECT_TRUE(rig.Flag("Music"));
    EXPECT_TRUE(rig.Flag("Sound"));
    EXPECT_FALSE(rig.Flag("toggleSwkBool"));
    EXPECT_EQ(rig.Float("toggleSwkTiming"), 0.0f);
    // Only the Swk transition pair is reset.
    EXPECT_TRUE(rig.Flag("toggleCeBool"));
    EXPECT_EQ(rig.Float("toggleCeTiming"), 0.3f);
    EXPECT_EQ(rig.Float("switchZbjTiming"), 0.7f);
    EXPECT_TRUE(rig.Flag("playerif"));
    EXPECT_EQ(rig.Float("playYjSpeed"), 12.0f);
    // Level start shows and hides nothing.
    EXPECT_FALSE(rig.Shown("buttonMusicFalse"));
    EXPECT_EQ(rig.ctl().jiLiTimeText->text, "倒计时40秒!");
}

// The gate is open while the pause button or the level-clear panel is shown; the countdown runs
// only while exactly one of them is.
TEST(LevelFrame, GateInItsFourCombinations) {
    struct Case {
        bool pause, clear;
        float timerAfter;
        bool levelRuns;
    };
    const std::vector<Case> cases{
        {true, false, 39.5f, true},
        {false, true, 39.5f, true},
        {true, true, 40.0f, true},
        {false, false, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pause " << c.pause << " clear " << c.clear);
        LevelRig rig;
        rig.Load("youxi");
        rig.SetShown("buttonPaused", c.pause);
        rig.SetShown("clearance", c.clear);
        rig.ctl().SwkSwitch();
        rig.ctl().ButtonTs();  // scene number 3 now: a failed walk of Ts
        rig.Frames(1, 0.5f);
        EXPECT_EQ(rig.Float("Timer"), c.timerAfter);
        EXPECT_EQ(rig.Float("toggleSwkTiming"), c.levelRuns ? 0.5f : 0.0f);
        EXPECT_EQ(rig.X("imageTs"), c.levelRuns ? -450.0f : -700.0f);
        EXPECT_EQ(rig.ctl().jiLiTimeText->text,
                  "倒计时" + std::to_string(int(c.timerAfter)) + "秒!");
    }
}

TEST(LevelFrame, CountdownTextTruncatesTowardZero) {
    const std::vector<std::pair<float, std::string>> cases{
        {39.98f, "倒计时39秒!"}, {0.4f, "倒计时0秒!"}, {-0.3f, "倒计时0秒!"}, {-1.7f, "倒计时-1秒!"},
        // Out of int32 range (a Timer set from outside): saturates rather than undefined.
        {1e30f, "倒计时2147483647秒!"}, {-1e30f, "倒计时-2147483648秒!"},
        {std::numeric_limits<float>::quiet_NaN(), "倒计时0秒!"}};
    for (const auto& [timer, text] : cases) {
        LevelRig rig;
        rig.Load("youxi");
        rig.SetShown("buttonPaused", false);  // closed gate: the text is still written
        rig.Float("Timer") = timer;
        rig.Frames(1, 0.02f);
        EXPECT_EQ(rig.ctl().jiLiTimeText->text, text) << timer;
    }
}

TEST(LevelFrame, TimeOutComesTheFrameAfterTheCountReachesZero) {
    LevelRig rig;
    rig.Load("youxi");
    rig.Float("Timer") = 0.01f;
    rig.Frames(1, 0.02f);
    EXPECT_FLOAT_EQ(rig.Float("Timer"), -0.01f);
    EXPECT_EQ(rig.ctl().jiLiTimeText->text, "倒计时0秒!");
    EXPECT_FALSE(rig.Shown("GameOver"));
    rig.Frames(1, 0.02f);
    EXPECT_TRUE(rig.Shown("GameOver"));
    EXPECT_FLOAT_EQ(rig.Float("Timer"), -0.01f);
    // The gate is now closed: nothing more happens.
    rig.Frames(3, 0.02f);
    EXPECT_FLOAT_EQ(rig.Float("Timer"), -0.01f);
}

// The game-over step acts on the current walker; a code outside 1 to 5 clears no flag and
// hides Ts's icon.
TEST(LevelFrame, GameOverForEachCharacterCode) {
    struct Case {
        int code;
        const char* flag;  // cleared move flag, or null
        const char* icon;  // hidden walk button object
    };
    const std::vector<Case> cases{
        {1, "playTsMove", "buttonImageTs"},   {2, "playSwkMove", "buttonImageSwk"},
        {3, "playZbjMove", "buttonImageZbj"}, {4, "playCeMove", "buttonImageCe"},
        {5, "playYjMove", "buttonImageYj"},   {0, nullptr, "buttonImageTs"},
        {7, nullptr, "buttonImageTs"},
    };
    const std::vector<std::string> flags{"playTsMove", "playSwkMove", "playZbjMove",
                                         "playCeMove", "playYjMove"};
    const std::vector<std::string> icons{"buttonImageTs", "buttonImageSwk", "buttonImageZbj",
                                         "buttonImageCe", "buttonImageYj"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        LevelRig rig;
        rig.Load("youxi");
        // Every move flag set, to see which one the step clears.
        for (const std::string& f : flags) rig.Flag(f) = true;
        rig.Int("belowDetermine") = c.code;
        rig.Float("Timer") = 0.0f;
        rig.Frames(1, 0.5f);
        EXPECT_TRUE(rig.Shown("GameOver"));
        EXPECT_FALSE(rig.Shown("buttonPaused"));
        EXPECT_EQ(rig.Float("Timer"), 0.0f);
        for (const std::string& f : flags)
            EXPECT_EQ(rig.Flag(f), !(c.flag && f == c.flag)) << f;
        for (const std::string& i : icons) EXPECT_EQ(rig.Shown(i), i != c.icon) << i;
        for (const std::string& b : kBarButtons) EXPECT_FALSE(rig.Interactable(b)) << b;
        EXPECT_TRUE(rig.played().empty());
    }
}

// Each switch begins a transition; the transition ends in the first frame that finds 0.6 s
// counted and shows its own fixed picture.
TEST(LevelFrame, TransitionsCountAcrossFrames) {
    struct Case {
        const char* op;
        int scene;
        const char* hides;
        const char* shows;
        const char* flag;
        const char* timer;
        bool logs;
    };
    const std::vector<Case> cases{
        {"SwkSwitch", 3, "imageScenesSwk", "imageScenesCe", "toggleSwkBool", "toggleSwkTiming", true},
        {"ZbjSwitch", 1, "imageScenesZbj", "imageScenesSwk", "toggleZbjBool", "toggleZbjTiming", true},
        {"CeSwitch", 2, "imageScenesCe", "imageScenesZbj", "toggleCeBool", "toggleCeTiming", false},
        {"YjSwitch", 3, "imageScenesYj", "imageScenesCe", "toggleYjBool", "toggleYjTiming", false},
        {"XtqSwitch", 1, "imageScenesXtq", "imageScenesSwk", "toggleXtqBool", "toggleXtqTiming", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        LevelRig rig;
        rig.Load("youxi");
        for (const char* p : {"imageScenesSwk", "imageScenesZbj", "imageScenesCe",
                              "imageScenesYj", "imageScenesXtq"})
            rig.SetShown(p, true);
        rig.ClearRecords();
        rig.ctl().type().op(c.op)->invoke(rig.ctl());
        EXPECT_EQ(rig.Int("scenesDetermine"), c.scene);
        EXPECT_TRUE(rig.Flag(c.flag));
        EXPECT_FALSE(rig.Shown(c.hides));
        EXPECT_TRUE(rig.Shown("background2"));
        rig.SetShown(c.shows, false);  // to see the end show it

        // Counted in the switch's own frame too: 0.25, 0.5, 0.75, then the end.
        const std::vector<float> counted{0.25f, 0.5f, 0.75f};
        for (float expected : counted) {
            rig.Frames(1, 0.25f);
            EXPECT_EQ(rig.Float(c.timer), expected);
            EXPECT_TRUE(rig.Shown("background2"));
        }
        rig.Frames(1, 0.25f);
        EXPECT_TRUE(rig.Shown(c.shows));
        EXPECT_FALSE(rig.Shown("background2"));
        EXPECT_FALSE(rig.Flag(c.flag));
        EXPECT_EQ(rig.Float(c.timer), 0.0f);
        const std::vector<std::string> log =
            c.logs ? std::vector<std::string>{"这里进行了修改"} : std::vector<std::string>{};
        EXPECT_EQ(rig.log, log);
    }
}

// No walker row runs here: the current walker walks on right, past every line.
TEST(LevelFrame, PlainMoveMovesTheCurrentWalkerWhicheverFlagIsSet) {
    LevelRig rig;
    rig.Load("youxi");
    rig.Int("belowDetermine") = 2;  // scene number 2 too: make it differ
    rig.Int("scenesDetermine") = 1;
    rig.Flag("playTsMove") = true;
    rig.Obj("imageSwk").localPosition = Vec3{1300.0f, -170.0f, 5.0f};
    rig.Frames(2, 0.5f);
    EXPECT_EQ(rig.X("imageSwk"), 1800.0f);
    EXPECT_EQ(rig.Obj("imageSwk").localPosition.z, 0.0f);
    EXPECT_EQ(rig.X("imageTs"), -700.0f);

    rig.Flag("playTsMove") = false;
    rig.Flag("playXtqsMove") = true;  // never assigned by play, but read by this test
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageSwk"), 2050.0f);

    rig.Flag("playXtqsMove") = false;
    rig.Float("playXtqSpeed") = 9.0f;
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageSwk"), 2050.0f);
    for (const char* s : {"playTsSpeed", "playSwkSpeed", "playZbjSpeed", "playCeSpeed",
                          "playYjSpeed"})
        EXPECT_EQ(rig.Float(s), 0.0f) << s;
    EXPECT_EQ(rig.Float("playXtqSpeed"), 9.0f);
}

}  // namespace
}  // namespace pw::test
