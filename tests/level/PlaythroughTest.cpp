// The menu and whole levels, played by tapping the scenes' own buttons.

#include <string>
#include <vector>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

// The menu's operations and the level scenes they load are crossed: play2 loads "youxi".
TEST(LevelMenu, LoadsEachLevelByItsCrossedName) {
    struct Case {
        const char* button;
        const char* op;
        const char* scene;
    };
    const std::vector<Case> cases{{"Canvas/Level1", "play2", "youxi"},
                                  {"Canvas/Level2", "play1", "youxi1"},
                                  {"Canvas/Level3", "play", "youxi2"}};
    for (const Case& c : cases) {
        LevelRig rig;
        rig.Load("play");
        const Button& b = *rig.engine().FindPath(c.button)->GetComponent<Button>();
        ASSERT_EQ(b.onClick.size(), 1u);
        EXPECT_EQ(b.onClick[0].op, c.op);
        EXPECT_TRUE(rig.Click(c.button));
        EXPECT_EQ(rig.engine().activeSceneName(), c.scene);
        // A level loaded again starts afresh.
        rig.Frames(1, 0.0f);
        rig.Float("Timer") = 3.0f;
        rig.ctl().ButtonCe();
        ASSERT_TRUE(rig.Between([&] { rig.ctl().BackToMain(); }));
        EXPECT_EQ(rig.engine().activeSceneName(), "play");
        EXPECT_TRUE(rig.Click(c.button));
        rig.Frames(1, 0.0f);
        EXPECT_EQ(rig.Float("Timer"), 40.0f);
        EXPECT_EQ(rig.Int("scenesDetermine"), 2);
        EXPECT_EQ(rig.Int("belowDetermine"), 1);
    }
}

TEST(LevelMenu, OverLoadsTheMenuAndQuitEnds) {
    LevelRig rig;
    rig.Load("youxi");
    GameObject* level = rig.engine().FindPath("Level");
    Component* menu = level->GetComponent("PLAY");
    ASSERT_NE(menu, nullptr) << "the level carries a PLAY for its next-level button";
    ASSERT_TRUE(rig.Between([&] { menu->type().op("Over")->invoke(*menu); }));
    EXPECT_EQ(rig.engine().activeSceneName(), "play");
    EXPECT_FALSE(rig.engine().quitRequested());
    EXPECT_TRUE(rig.Click("Canvas/Quit"));
    EXPECT_TRUE(rig.engine().quitRequested());
}

// Runs frames until `done` or a bound; returns whether it came.
template <class Pred>
bool RunUntil(LevelRig& rig, Pred done, int bound = 200) {
    for (int i = 0; i < bound && !done(); ++i) rig.Frames(1, 0.1f);
    return done();
}

// Swk first, find Zbj, then Ts, find Swk, then Zbj: level clear, in every level; a wrong
// walker on the way only costs time.
TEST(LevelPlaythrough, FromTheMenuToLevelClear) {
    const std::vector<std::pair<const char*, const char*>> levels{
        {"Canvas/Level1", "youxi"}, {"Canvas/Level2", "youxi1"}, {"Canvas/Level3", "youxi2"}};
    for (const auto& [menuButton, scene] : levels) {
        SCOPED_TRACE(scene);
        LevelRig rig;
        rig.Load("play");
        ASSERT_TRUE(rig.Click(menuButton));
        rig.Frames(1, 0.1f);
        ASSERT_EQ(rig.engine().activeSceneName(), scene);
        Buttonevents& c = rig.ctl();

        // A wrong walker first: Ce fails and hands the bar back.
        ASSERT_TRUE(rig.Click("Canvas/Bar/Ce"));
        EXPECT_TRUE(rig.Shown("imageCe"));
        EXPECT_FALSE(rig.Shown("imageTs"));
        ASSERT_TRUE(RunUntil(rig, [&] { return !rig.Flag("playerif"); }));
        EXPECT_EQ(rig.PlayCount(c.failSound), 1);
        EXPECT_TRUE(rig.Interactable("buttonBelowSwk"));

        struct Stage {
            const char* slot;
            const char* find;      // find target to tap
            const char* tapPath;   // its button
            AudioSource* Buttonevents::* reveal;
        };
        const std::vector<Stage> stages{
            {"Canvas/Bar/Swk", "findZbj", "Canvas/Finds/FindZbj/Tap", &Buttonevents::openZbjSound},
            {"Canvas/Bar/Ts", "findSwk", "Canvas/Finds/FindSwk/Tap", &Buttonevents::openSwkSound},
        };
        for (const Stage& s : stages) {
            SCOPED_TRACE(s.slot);
            ASSERT_TRUE(rig.Click(s.slot));
            ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown(s.find); }));
            EXPECT_EQ(rig.PlayCount(c.*s.reveal), 1);
            EXPECT_FALSE(rig.Interactable("buttonPaused"));
            RunUntil(rig, [&] { return !rig.Shown("background2"); });
            ASSERT_TRUE(rig.Click(s.tapPath));
            EXPECT_FALSE(rig.Shown(s.find));
            EXPECT_TRUE(rig.Interactable("buttonPaused"));
        }
        EXPECT_TRUE(rig.Shown("buttonBelowZbj"));
        ASSERT_TRUE(rig.Click("Canvas/Bar/Zbj"));
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("clearance"); }));
        EXPECT_EQ(rig.Int("characterStackingValue"), 3);
        EXPECT_EQ(rig.PlayCount(c.openCeSound), 1);
        EXPECT_GT(rig.Float("Timer"), 0.0f);
        EXPECT_FALSE(rig.Shown("GameOver"));

        // The panel offers the way home.
        ASSERT_TRUE(rig.Click("Canvas/Clear/Home"));
        EXPECT_EQ(rig.engine().activeSceneName(), "play");
    }
}

// Left alone, a level times out into the game-over panel, which offers the ad and the way home.
TEST(LevelPlaythrough, TimeOutShowsTheGameOverPanel) {
    LevelRig rig;
    rig.Load("youxi2");
    rig.Frames(410, 0.1f);
    EXPECT_TRUE(rig.Shown("GameOver"));
    EXPECT_FALSE(rig.Shown("buttonPaused"));
    EXPECT_EQ(rig.ctl().jiLiTimeText->text, "倒计时0秒!");
    const Button& ad = *rig.engine().FindPath("Canvas/GameOver/AD")->GetComponent<Button>();
    EXPECT_EQ(ad.onClick.at(0).op, "AD");
    ASSERT_TRUE(rig.Click("Canvas/GameOver/Home"));
    EXPECT_EQ(rig.engine().activeSceneName(), "play");
}

}  // namespace
}  // namespace pw::test
