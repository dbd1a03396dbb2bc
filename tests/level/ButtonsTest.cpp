// The operations behind the level's buttons: walk and display, find, pause and resume, the
// audio switches, the way home and the time-extension reward.

#include <algorithm>
#include <string>
#include <vector>

#include "ads/AdEmpty.h"
#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

// The position matters: index plus one is the walker's code in belowDetermine, so Ts is 1 and Yj
// is 5. The keys are also joined into field, object and operation names, so their spelling must
// match those exactly.
const std::vector<std::string> kKeys{"Ts", "Swk", "Zbj", "Ce", "Yj"};

// Each of the five walkers is tried with each of the seven scene numbers on a freshly loaded
// level, so nothing carries over from one press to the next.
TEST(LevelButtons, WalkStartsItsWalkerAndLocksTheBar) {
    // The marker hidden follows the scene number only, whoever walks.
    const std::vector<std::pair<int, const char*>> scenes{
        {1, "buttonImageScenesSwk"}, {2, "buttonImageScenesZbj"}, {3, "buttonImageScenesCe"},
        {4, "buttonImageScenesYj"},  {5, "buttonImageScenesXtq"}, {0, nullptr},
        {6, nullptr}};
    for (std::size_t w = 0; w < kKeys.size(); ++w) {
        for (const auto& [scene, marker] : scenes) {
            const std::string& k = kKeys[w];
            SCOPED_TRACE(testing::Message() << k << " in scene " << scene);
            LevelRig rig;
            rig.Load("youxi");
            rig.Int("scenesDetermine") = scene;
            rig.Float("switch" + k + "Timing") = 0.75f;  // left part-way by a pause
            // Goes through the registered operation name, as a scene binding does, so a missing
            // registration fails here as well.
            rig.ctl().type().op("Button" + k)->invoke(rig.ctl());
            EXPECT_EQ(rig.Float("play" + k + "Speed"), 500.0f);
            EXPECT_TRUE(rig.Flag("play" + k + "Move"));
            EXPECT_TRUE(rig.Flag("switch" + k));
            // The press raises the switch flag but does not reset its timer, so a swap interrupted
            // by a pause goes on from 0.75.
            EXPECT_EQ(rig.Float("switch" + k + "Timing"), 0.75f);
            EXPECT_TRUE(rig.Flag("playerif"));
            EXPECT_EQ(rig.Int("belowDetermine"), int(w) + 1);
            EXPECT_FALSE(rig.Shown("buttonImage" + k));
            for (const std::string& b : kBarButtons) EXPECT_FALSE(rig.Interactable(b)) << b;
            // Scene numbers 0 and 6 have no marker, and then all markers must stay shown. The null
            // test comes first because a string must not be compared with a null pointer.
            for (const std::string& m : kStageMarkers)
                EXPECT_EQ(rig.Shown(m), !(marker && m == marker)) << m;
            // The press only arms the walk; the picture stays at its starting place until a frame
            // moves it.
            EXPECT_EQ(rig.X("image" + k), -700.0f);
        }
    }
}

TEST(LevelButtons, DisplaySwapsTheCurrentWalkerPicture) {
    struct Case {
        int codeBefore;
        const char* op;
        std::vector<std::string> shownAfter;  // of the five walker pictures, all shown before
        int codeAfter;
    };
    // The operation hides the picture of the code found before it, then shows its own and stores
    // its own code: TsDisplay at code 3 hides Zbj and leaves 1. With code 0 there is nothing to
    // hide, and XtqDisplay changes neither pictures nor code.
    const std::vector<Case> cases{
        {3, "TsDisplay", {"imageTs", "imageSwk", "imageCe", "imageYj"}, 1},
        {2, "SwkDisplay", {"imageTs", "imageSwk", "imageZbj", "imageCe", "imageYj"}, 2},
        {1, "YjDisplay", {"imageSwk", "imageZbj", "imageCe", "imageYj"}, 5},
        {0, "CeDisplay", {"imageTs", "imageSwk", "imageZbj", "imageCe", "imageYj"}, 4},
        {4, "XtqDisplay", {"imageTs", "imageSwk", "imageZbj", "imageCe", "imageYj"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        LevelRig rig;
        rig.Load("youxi");
        // With all five shown beforehand, a picture that is missing afterwards was hidden by the
        // operation itself.
        for (const std::string& k : kKeys) rig.SetShown("image" + k, true);
        rig.Int("belowDetermine") = c.codeBefore;
        rig.ctl().type().op(c.op)->invoke(rig.ctl());
        for (const std::string& k : kKeys) {
            const std::string p = "image" + k;
            EXPECT_EQ(rig.Shown(p), std::count(c.shownAfter.begin(), c.shownAfter.end(), p) > 0)
                << p;
        }
        EXPECT_EQ(rig.Int("belowDetermine"), c.codeAfter);
    }
    // Its own picture is shown even when it was hidden.
    LevelRig rig;
    rig.Load("youxi");
    // Here no picture is forced visible first, so showing Zbj is the work of the operation alone.
    rig.ctl().ZbjDisplay();
    EXPECT_TRUE(rig.Shown("imageZbj"));
    EXPECT_FALSE(rig.Shown("imageTs"));
}

TEST(LevelButtons, FindInAndOutOfTheCounterRange) {
    struct Row {
        const char* op;
        const char* target;
        const char* icon;
        const char* marker;
        const char* bar;
        bool clearsLevel;
    };
    // The icon that comes back belongs to the walker before the one found: finding Swk restores
    // the icon of Ts. The markers follow an order of their own, so they cannot be derived from the
    // row's position.
    const std::vector<Row> rows{
        {"ButtonFindSwk", "findSwk", "buttonImageTs", "buttonImageScenesYj", "buttonBelowSwk", false},
        {"ButtonFindZbj", "findZbj", "buttonImageSwk", "buttonImageScenesXtq", "buttonBelowZbj", false},
        {"ButtonFindCe", "findCe", "buttonImageZbj", "buttonImageScenesZbj", "buttonBelowCe", false},
        {"ButtonFindYj", "findYj", "buttonImageCe", "buttonImageScenesCe", "buttonBelowYj", false},
        {"ButtonFindXtq", "findXtq", "buttonImageYj", "buttonImageScenesSwk", "buttonBelowXtq", true},
    };
    for (const Row& r : rows) {
        // 0 and 5 are the ends of the accepted range and 2 lies inside it; 6 and -1 fall just
        // outside on either side.
        for (const int counter : {0, 2, 5, 6, -1}) {
            SCOPED_TRACE(testing::Message() << r.op << " counter " << counter);
            LevelRig rig;
            rig.Load("youxi");
            // As an expected arrival leaves it.
            rig.Int("characterStackingValue") = counter;
            // Everything the operation should change is first put in the opposite state, so that
            // each check below sees a real change.
            rig.SetShown(r.target, true);
            rig.SetShown(r.icon, false);
            rig.SetShown(r.marker, false);
            rig.SetShown(r.bar, false);
            rig.ButtonOf("buttonPaused").interactable = false;
            for (const std::string& b : kBarButtons) rig.ButtonOf(b).interactable = false;
            // Drops the sounds recorded so far, so the count below belongs to this operation.
            rig.ClearRecords();

            rig.ctl().type().op(r.op)->invoke(rig.ctl());
            // The range decides about the bar alone. At counter 6 ButtonFindXtq still opens the
            // clearance panel and plays its sound, but buttonBelowXtq stays hidden; at counter 2
            // that button appears while the bar stays locked.
            const bool inRange = counter >= 0 && counter <= 5;
            EXPECT_FALSE(rig.Shown(r.target));
            EXPECT_TRUE(rig.Shown(r.icon));
            EXPECT_TRUE(rig.Interactable("buttonPaused"));
            EXPECT_TRUE(rig.Shown(r.marker));
            EXPECT_EQ(rig.Shown(r.bar), inRange);
            for (const std::string& b : kBarButtons)
                EXPECT_EQ(rig.Interactable(b), inRange && !r.clearsLevel) << b;
            EXPECT_EQ(rig.Shown("clearance"), r.clearsLevel);
            EXPECT_EQ(rig.PlayCount(rig.ctl().openTgSound), r.clearsLevel ? 1 : 0);
            EXPECT_EQ(rig.Int("characterStackingValue"), counter);
        }
    }
}

TEST(LevelButtons, PauseStopsTheCurrentWalker) {
    LevelRig rig;
    rig.Load("youxi");
    rig.ctl().ButtonSwk();
    rig.ctl().ButtonGoon();  // unlocks the bar, to see pause lock it
    // Half a second at speed 500 takes Swk from -700 to -450, the position that the pause has to
    // hold.
    rig.Frames(1, 0.5f);
    rig.ctl().ButtonPaused();
    EXPECT_FALSE(rig.Flag("playSwkMove"));
    // A pause clears the move flag and keeps the speed.
    EXPECT_EQ(rig.Float("playSwkSpeed"), 500.0f);
    EXPECT_TRUE(rig.Shown("buttonStop"));
    EXPECT_FALSE(rig.Shown("buttonPaused"));
    // ButtonGoon had brought this icon back, so the pause is what hides it again.
    EXPECT_FALSE(rig.Shown("buttonImageSwk"));
    for (const std::string& b : kBarButtons) EXPECT_FALSE(rig.Interactable(b)) << b;
    const float timer = rig.Float("Timer");
    // Two seconds of frames pass while paused; neither the timer nor the walker may use them.
    rig.Frames(4, 0.5f);
    EXPECT_EQ(rig.Float("Timer"), timer);
    EXPECT_EQ(rig.X("imageSwk"), -450.0f);

    // With the level-clear panel shown the level goes on under a pause.
    rig.SetShown("clearance", true);
    // The pause cleared this flag, so it is raised by hand; the next half second then adds 250 to
    // -450.
    rig.Flag("playSwkMove") = true;
    rig.Frames(1, 0.5f);
    EXPECT_EQ(rig.X("imageSwk"), -200.0f);
    EXPECT_EQ(rig.Float("Timer"), timer - 0.5f);
}

// Resume restarts the current walker only right of -694; codes 3 to 5 bring back Swk's icon too.
TEST(LevelButtons, ResumeAroundMinus694) {
    struct Case {
        int code;
        float x;
        int counter;
        bool restarts;
        std::vector<std::string> icons;  // shown by resume
    };
    // The limit itself does not restart a walker: -694 stays put and -693.5 walks. Code 5 with
    // counter 6 shows that restarting and unlocking are separate, as the walker goes on while the
    // bar stays locked. Code 0 has no walker and gets neither.
    const std::vector<Case> cases{
        {1, -694.0f, 0, false, {"buttonImageTs"}},
        {1, -693.5f, 0, true, {"buttonImageTs"}},
        {2, 400.0f, 0, true, {"buttonImageSwk"}},
        {3, -693.5f, 0, true, {"buttonImageZbj", "buttonImageSwk"}},
        {4, -700.0f, 0, false, {"buttonImageCe", "buttonImageSwk"}},
        {5, 0.0f, 6, true, {"buttonImageYj", "buttonImageSwk"}},
        {0, 0.0f, 0, false, {}},
    };
    const std::vector<std::string> icons{"buttonImageTs", "buttonImageSwk", "buttonImageZbj",
                                         "buttonImageCe", "buttonImageYj"};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " at " << c.x);
        LevelRig rig;
        rig.Load("youxi");
        rig.ctl().ButtonPaused();  // code 1: locks the bar, swaps the buttons
        // Clears the icons after the pause, so those shown at the end were brought back by resume.
        for (const std::string& i : icons) rig.SetShown(i, false);
        rig.Int("belowDetermine") = c.code;
        rig.Int("characterStackingValue") = c.counter;
        // Code 0 names no walker, and subtracting one from it would index far outside kKeys.
        if (c.code >= 1 && c.code <= 5)
            rig.Obj("image" + kKeys[std::size_t(c.code - 1)]).localPosition.x = c.x;

        rig.ctl().ButtonGoon();
        EXPECT_FALSE(rig.Shown("buttonStop"));
        EXPECT_TRUE(rig.Shown("buttonPaused"));
        for (std::size_t w = 0; w < kKeys.size(); ++w) {
            const bool current = int(w) + 1 == c.code;
            // No walk was started in this level and the pause stops the current one, so a raised
            // flag can only come from resume.
            EXPECT_EQ(rig.Flag("play" + kKeys[w] + "Move"), current && c.restarts) << kKeys[w];
        }
        for (const std::string& i : icons)
            EXPECT_EQ(rig.Shown(i), std::count(c.icons.begin(), c.icons.end(), i) > 0) << i;
        // The pause above locked the bar. It opens again only for a known walker with a counter of
        // at most 5, so code 0 leaves it locked even at counter 0.
        const bool unlocks = c.code >= 1 && c.code <= 5 && c.counter <= 5;
        for (const std::string& b : kBarButtons) EXPECT_EQ(rig.Interactable(b), unlocks) << b;
    }
}

TEST(LevelButtons, AudioSwitchesTwiceOver) {
    LevelRig rig;
    rig.Load("youxi");
    const std::vector<std::string> sounds{
        "buttonSoundControl",  "buttonSoundControl1", "buttonSoundControl2",
        "buttonSoundControl3", "buttonSoundControl4", "buttonSoundControl5",
        "buttonSoundControl6"};
    // Whatever the objects showed before, each press sets all of them from the flag.
    rig.SetShown("buttonMusicFalse", true);
    rig.SetShown("buttonSoundTrue", false);
    rig.SetShown("buttonSoundControl3", false);

    // Both flags start on, so the first press turns them off. The objects changed above would come
    // out wrong if the press flipped each object instead of setting it from the flag.
    rig.ctl().ButtonMusic();
    rig.ctl().ButtonSound();
    EXPECT_FALSE(rig.Flag("Music"));
    EXPECT_TRUE(rig.Shown("buttonMusicFalse"));
    EXPECT_FALSE(rig.Shown("buttonMusicTrue"));
    EXPECT_FALSE(rig.Shown("buttonMusicControl"));
    EXPECT_FALSE(rig.Flag("Sound"));
    EXPECT_TRUE(rig.Shown("buttonSoundFalse"));
    EXPECT_FALSE(rig.Shown("buttonSoundTrue"));
    for (const std::string& s : sounds) EXPECT_FALSE(rig.Shown(s)) << s;

    // The second press shows everything again, including buttonSoundControl3, which was hidden
    // before the first.
    rig.ctl().ButtonMusic();
    rig.ctl().ButtonSound();
    EXPECT_TRUE(rig.Flag("Music"));
    EXPECT_FALSE(rig.Shown("buttonMusicFalse"));
    EXPECT_TRUE(rig.Shown("buttonMusicTrue"));
    EXPECT_TRUE(rig.Shown("buttonMusicControl"));
    EXPECT_TRUE(rig.Flag("Sound"));
    EXPECT_FALSE(rig.Shown("buttonSoundFalse"));
    EXPECT_TRUE(rig.Shown("buttonSoundTrue"));
    for (const std::string& s : sounds) EXPECT_TRUE(rig.Shown(s)) << s;
}

TEST(LevelButtons, BackToMainLoadsTheMenu) {
    LevelRig rig;
    rig.Load("youxi1");
    // Home sits inside the paused panel, and a button under a hidden parent ignores clicks, so the
    // level has to be paused first.
    rig.ctl().ButtonPaused();
    EXPECT_TRUE(rig.Click("Canvas/Paused/Home"));
    EXPECT_EQ(rig.engine().activeSceneName(), "play");
    EXPECT_EQ(rig.engine().FindPath("Level"), nullptr);
}

// The reward: 30 more seconds, the game-over panel away and the resume steps.
TEST(LevelReward, GrantRewardAddsTimeAndResumes) {
    struct Case {
        float timer, after;
        bool timedOut;
    };
    // The 30 seconds are added to whatever is left, even below zero: -0.01 becomes 29.99 and is
    // not raised to 0 first. 12.5 becomes 42.5 with the game still running.
    for (const Case& c : {Case{-0.01f, 29.99f, true}, Case{12.5f, 42.5f, false}}) {
        SCOPED_TRACE(c.timer);
        LevelRig rig;
        rig.Load("youxi");
        rig.ctl().ButtonSwk();
        rig.Frames(1, 0.5f);  // -450: walking in, right of -694
        if (c.timedOut) {
            // Running a frame with no time left brings up the game-over panel the way play does,
            // instead of showing it by hand.
            rig.Float("Timer") = 0.0f;
            rig.Frames(1, 0.5f);
            ASSERT_TRUE(rig.Shown("GameOver"));
        }
        // Set after the frames, which would otherwise count it down before the reward is added.
        rig.Float("Timer") = c.timer;
        rig.ctl().GrantReward();
        EXPECT_FLOAT_EQ(rig.Float("Timer"), c.after);
        EXPECT_FALSE(rig.Shown("GameOver"));
        EXPECT_TRUE(rig.Shown("buttonPaused"));
        EXPECT_TRUE(rig.Flag("playSwkMove"));
        EXPECT_TRUE(rig.Shown("buttonImageSwk"));
        for (const std::string& b : kBarButtons) EXPECT_TRUE(rig.Interactable(b)) << b;
        rig.Frames(1, 0.5f);
        // Half a second adds 250 to -450 in both cases, so the frame that ended the game did not
        // move the walker.
        EXPECT_EQ(rig.X("imageSwk"), -200.0f);
    }
}

TEST(LevelReward, AdWithoutAnAdManagerOnlyLogs) {
    LevelRig rig;
    rig.Load("youxi");
    ASSERT_EQ(AdEmpty::Instance, nullptr) << "no ad manager when a level loads on its own";
    // Loading may log as well; clearing here lets the check below demand exactly one line.
    rig.ClearRecords();
    rig.ctl().AD();
    EXPECT_EQ(rig.log, std::vector<std::string>{"增加倒计时时间"});
    // The timer still holds the level's starting 40, so no time is granted when there is no
    // manager to take the action.
    EXPECT_EQ(rig.Float("Timer"), 40.0f);
}

// Through the ad manager that the menu brings along: the action it keeps pays out once, and
// does nothing once its level is gone.
TEST(LevelReward, AdHandsTheManagerAnActionThatDiesWithItsLevel) {
    LevelRig rig;
    rig.Load("play");
    AdEmpty* ads = AdEmpty::Instance;
    if (!ads) GTEST_SKIP() << "the menu carries no ad manager yet";
    ASSERT_TRUE(rig.Click("Canvas/Level1"));
    // A frame of zero length lets the new level run once without using up any of its time.
    rig.Frames(1, 0.0f);
    ASSERT_EQ(rig.engine().activeSceneName(), "youxi");
    rig.Float("Timer") = 1.0f;
    rig.ctl().AD();
    ASSERT_TRUE(ads->onReward);
    // A copy, so the action can still be called after the level has gone, whatever the manager
    // does with its own.
    std::function<void()> action = ads->onReward;
    action();
    EXPECT_EQ(rig.Float("Timer"), 31.0f);

    // Leaving the level between frames lets the load take effect before this returns, so the next
    // call meets a level already destroyed.
    ASSERT_TRUE(rig.Between([&] { rig.ctl().BackToMain(); }));
    ASSERT_EQ(rig.engine().activeSceneName(), "play");
    action();  // the level it was bound to is gone: nothing happens, nothing breaks
    // The menu has been loaded a second time by now, and the manager from the first time is still
    // the one in place.
    EXPECT_EQ(AdEmpty::Instance, ads);
}

}  // namespace
}  // namespace pw::test
