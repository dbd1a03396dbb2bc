// The menu and whole levels, played by tapping the scenes' own buttons.

#include <string>
#include <vector>

#include "ads/AdEmpty.h"
#include "engine/Draw.h"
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

// The screen shapes a level is played on, by how far they reach past the 16:9 canvas.
struct View {
    const char* what;
    Vec2 reach;
};
constexpr View kPhone{"20:9 phone", {240.0f, 0.0f}};
constexpr View kTablet{"4:3 tablet", {0.0f, 180.0f}};

// Where a tap at `point` lands, as the window's hit test finds it, on a view of this reach
// (a 20:9 phone unless told); clicks it. Returns the path of the button's object, or "" when
// the tap reaches none.
std::string TapAt(LevelRig& rig, Vec2 point, Vec2 reach = kPhone.reach) {
    Button* b = HitTest(rig.engine().roots(), point, reach);
    if (!b) return "";
    const std::string path = b->gameObject().path();
    rig.Between([&] { b->Click(); });
    return path;
}

// Whether the frame, as the window would draw it on this view, shows `sprite` over `point`.
bool DrawsAt(LevelRig& rig, Vec2 reach, std::string_view sprite, Vec2 point) {
    DrawList list;
    BuildDrawList(rig.engine().roots(), nullptr, list, reach);
    for (const DrawItem& item : list.items)
        if (item.kind == DrawKind::Sprite && item.sprite == sprite && item.rect.Contains(point) &&
            item.color.a > 0)
            return true;
    return false;
}

// The menu's quit button asks first, as the back key does: "取消" or a tap beside the question
// stays in the menu, "退出" quits.
TEST(LevelMenu, QuitAsksFirst) {
    LevelRig rig;
    rig.Load("play");
    const Vec2 quit{0.0f, -430.0f}, yes{-170.0f, -117.0f}, no{170.0f, -117.0f};
    GameObject& question = *rig.engine().FindPath("Canvas/QuitDialog");
    for (Vec2 stay : {no, Vec2{800.0f, 400.0f}}) {
        ASSERT_EQ(TapAt(rig, quit), "Canvas/Quit");
        EXPECT_TRUE(question.activeSelf());
        EXPECT_FALSE(rig.engine().quitRequested());
        EXPECT_EQ(TapAt(rig, {0.0f, 20.0f}), "") << "the question covers the level buttons";
        EXPECT_EQ(TapAt(rig, {0.0f, 100.0f}), "") << "and takes taps on its panel";
        TapAt(rig, stay);
        EXPECT_FALSE(question.activeSelf());
        EXPECT_FALSE(rig.engine().quitRequested());
    }
    ASSERT_EQ(TapAt(rig, quit), "Canvas/Quit");
    ASSERT_EQ(TapAt(rig, yes), "Canvas/QuitDialog/Yes");
    EXPECT_TRUE(rig.engine().quitRequested());
}

constexpr Vec2 kSlotSwk{-300.0f, -440.0f}, kSlotTs{-500.0f, -440.0f}, kSlotZbj{-100.0f, -440.0f},
    kSlotCe{100.0f, -440.0f};

// What a player sees and can reach: the hint goes with the first tap of the bar, a wrong
// walker gets its question mark while the fail sound plays, a found companion waits on the
// stage it was found in with a pulsing cue until tapped and then marks its badge, and the
// pause, level-clear and game-over panels take every tap outside their own buttons.
void PlayEveryCue(const View& view, const char* scene) {
    // The bar keeps to the bottom edge, the pause button to the top right corner.
    const Vec2 pause{880.0f + view.reach.x, 470.0f + view.reach.y};
    auto slot = [&](Vec2 reference) { return Vec2{reference.x, reference.y - view.reach.y}; };
    LevelRig rig;
    auto tap = [&](Vec2 point) { return TapAt(rig, point, view.reach); };
    rig.Load(scene);
    rig.Frames(1, 0.0f);
    Buttonevents& c = rig.ctl();
    GameObject* hint = rig.engine().FindPath("Canvas/Hint");
    EXPECT_EQ(hint != nullptr, std::string(scene) == "youxi") << "only the first level hints";

    // Paused, the panel shields the bar; its own buttons work.
    ASSERT_EQ(tap(pause), "Canvas/Pause") << "the pause button keeps to its corner";
    ASSERT_TRUE(rig.Shown("buttonStop"));
    EXPECT_FALSE(rig.Shown("buttonImageTs"));
    EXPECT_TRUE(DrawsAt(rig, view.reach, "art/characters/ts_icon.svg", slot(kSlotTs)))
        << "the walker's slot is not empty under the panel";
    EXPECT_EQ(tap(slot(kSlotSwk)), "");
    EXPECT_FALSE(rig.Flag("playSwkMove"));
    ASSERT_EQ(tap({0.0f, 80.0f}), "Canvas/Paused/Resume");
    if (hint) {
        EXPECT_TRUE(hint->activeSelf()) << "no walker sent yet";
    }

    // A wrong walker: Ce on the first stage.
    ASSERT_EQ(tap(slot(kSlotCe)), "Canvas/Bar/Ce");
    if (hint) {
        EXPECT_FALSE(hint->activeSelf()) << "the first tap of the bar put the hint away";
    }
    GameObject& bubble = *rig.engine().FindPath("Canvas/WrongGuess");
    ASSERT_TRUE(RunUntil(rig, [&] { return rig.PlayCount(c.failSound) == 1; }));
    EXPECT_TRUE(bubble.activeSelf());
    RunUntil(rig, [&] { return !rig.Flag("playerif"); });
    EXPECT_FALSE(bubble.activeSelf()) << "gone once the sound is over";

    struct Stage {
        Vec2 slot;
        const char* find;
        const char* key;
        const char* revealed;
    };
    for (const Stage& st : {Stage{kSlotSwk, "findZbj", "Zbj", "imageScenesZbj1"},
                            Stage{kSlotTs, "findSwk", "Swk", "imageScenesSwk1"}}) {
        SCOPED_TRACE(st.key);
        ASSERT_NE(tap(slot(st.slot)), "");
        GameObject& find = rig.Obj(st.find);
        // Shown while its walker walks on, the companion sleeps: a tap then is answered
        // with "not yet" and finds nothing.
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown(st.revealed); }));
        GameObject& revealed = rig.Obj(st.revealed);
        const Vec2 spot = find.Find("Tap")->localPosition.xy();
        EXPECT_TRUE(DrawsAt(rig, view.reach, "art/ui/zzz.svg", spot + Vec2{60.0f, 120.0f}));
        EXPECT_FALSE(revealed.Find("NotYet")->activeSelf());
        EXPECT_EQ(tap(spot), revealed.path() + "/Tap");
        EXPECT_TRUE(revealed.Find("NotYet")->activeSelf());
        EXPECT_FALSE(find.activeSelf());
        EXPECT_TRUE(DrawsAt(rig, view.reach, "art/ui/pause.svg", pause)) << "pausing is still open";
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown(st.find); }));
        EXPECT_FALSE(revealed.activeSelf()) << "awake now, waiting for the tap";
        // The cue pulses while it waits, also after the stage behind it has moved on.
        GameObject& glow = *find.Find("Glow");
        RunUntil(rig, [&] { return !rig.Shown("background2"); });
        ASSERT_TRUE(glow.visual.color.has_value());
        const int before = glow.visual.color->a;
        rig.Frames(2, 0.1f);
        EXPECT_NE(glow.visual.color->a, before);
        // Nothing else is tappable but the companion: the bar is locked, the pause button
        // says "not now".
        EXPECT_EQ(tap(slot(kSlotZbj)), "");
        EXPECT_EQ(tap(pause), "");
        EXPECT_TRUE(DrawsAt(rig, view.reach, "art/ui/wait.svg", pause));
        EXPECT_FALSE(DrawsAt(rig, view.reach, "art/ui/pause.svg", pause));
        ASSERT_EQ(tap(spot), std::string("Canvas/Finds/Find") + st.key + "/Tap");
        EXPECT_FALSE(find.activeSelf());
        EXPECT_TRUE(rig.engine().FindPath(std::string("Canvas/Badges/") + st.key + "/Found")->activeSelf());
        EXPECT_TRUE(rig.engine().FindPath("Canvas/Wipe")->activeSelf()) << "the clouds clear the way";
    }

    // The third find clears the level; behind its panel the bar takes no tap.
    ASSERT_EQ(tap(slot(kSlotZbj)), "Canvas/Bar/Zbj");
    ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("clearance"); }));
    // The last companion's find target is up too, under the panel: tapping where it waits
    // would unlock the bar and let play go on behind the panel.
    ASSERT_TRUE(rig.Shown("findCe"));
    EXPECT_EQ(tap(rig.Obj("findCe").Find("Tap")->localPosition.xy()), "");
    // It joins without a tap: its badge is ticked at once, and the panel arrives after
    // the tick has been seen; until then its buttons take no tap.
    GameObject& badge = *rig.engine().FindPath("Canvas/Badges/Ce/Found");
    EXPECT_TRUE(badge.activeSelf());
    EXPECT_EQ(rig.Obj("clearance").visual.opacity, 0.0f);
    EXPECT_TRUE(DrawsAt(rig, view.reach, "art/ui/check.svg",
                        Vec2{-860.0f + 248.0f + 36.0f - view.reach.x, 470.0f - 36.0f + view.reach.y}));
    const bool lastLevel = std::string(scene) == "youxi2";
    EXPECT_EQ(tap({0.0f, lastLevel ? -110.0f : -190.0f}), "");
    EXPECT_FALSE(rig.Interactable("buttonBelowSwk"));
    for (Vec2 s : {kSlotTs, kSlotSwk, kSlotCe, Vec2{300.0f, -440.0f}}) {
        EXPECT_EQ(tap(slot(s)), "") << s.x;
    }
    EXPECT_EQ(tap(pause), "") << "nor does the pause button";
    rig.Frames(30, 0.1f);
    EXPECT_FALSE(rig.Flag("playTsMove") || rig.Flag("playSwkMove") || rig.Flag("playCeMove") ||
                 rig.Flag("playYjMove"))
        << "no walk started behind the panel";
    const bool last = lastLevel;
    EXPECT_EQ(rig.Obj("clearance").visual.opacity, 1.0f);
    EXPECT_EQ(rig.engine().FindPath("Canvas/Clear/Title")->GetComponent<TextLabel>()->text,
              last ? "全部过关!" : "恭喜过关!");
    EXPECT_EQ(tap({0.0f, last ? -110.0f : -190.0f}), "Canvas/Clear/Home");
}

TEST(LevelPlaythrough, TapsReachWhatIsOnTopAndEveryCueComesAndGoes) {
    for (const View& view : {kPhone, kTablet}) {
        for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
            SCOPED_TRACE(std::string(view.what) + " " + scene);
            PlayEveryCue(view, scene);
        }
    }
}

// On a 4:3 tablet the HUD keeps to the top edge, in the sky above the pictures: clear of the
// art (a badge over a temple roof), as the bar keeps to the bottom edge below the walk.
TEST(LevelPlaythrough, OnATabletTheHudIsClearOfTheArt) {
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        SCOPED_TRACE(scene);
        LevelRig rig;
        rig.Load(scene);
        rig.Frames(1, 0.0f);
        DrawList list;
        BuildDrawList(rig.engine().roots(), nullptr, list, kTablet.reach);
        int hud = 0;
        for (const DrawItem& item : list.items) {
            if (item.sprite == "art/ui/badge.svg" || item.sprite == "art/ui/timer.svg" ||
                item.sprite == "art/ui/round.svg") {
                EXPECT_GE(item.rect.bottom, 540.0f) << item.sprite;
                EXPECT_LE(item.rect.bottom + item.rect.height, 720.0f) << item.sprite << " on screen";
                ++hud;
            }
            if (item.sprite == "art/ui/bar.svg") {
                EXPECT_EQ(item.rect.bottom, -720.0f);
            }
        }
        EXPECT_EQ(hud, 5) << "three badges, the countdown and the pause button";
    }
}

TEST(LevelPlaythrough, TheGameOverPanelTakesTheTapsBesideItsButtons) {
    LevelRig rig;
    rig.Load("youxi1");
    rig.Frames(410, 0.1f);
    ASSERT_TRUE(rig.Shown("GameOver"));
    rig.ctl().buttonBelowSwk->GetComponent<Button>()->interactable = true;  // even an open bar
    EXPECT_EQ(TapAt(rig, kSlotSwk), "");
    EXPECT_EQ(TapAt(rig, {-1100.0f, 0.0f}), "") << "out in a wide view's side";
    EXPECT_EQ(TapAt(rig, {0.0f, -40.0f}), "Canvas/GameOver/AD");
}

// From the menu (which holds the ad manager) to the third stage of the first level, with Zbj
// and Swk found by tapping where the player would.
void PlayToTheThirdStage(LevelRig& rig) {
    rig.Load("play");
    ASSERT_EQ(TapAt(rig, {0.0f, 20.0f}), "Canvas/Level1");
    rig.Frames(1, 0.1f);
    for (const auto& row : {std::pair{kSlotSwk, "findZbj"}, std::pair{kSlotTs, "findSwk"}}) {
        const char* find = row.second;  // clang 14 lets no lambda capture a structured binding
        ASSERT_NE(TapAt(rig, row.first), "");
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown(find); }));
        RunUntil(rig, [&] { return !rig.Shown("background2"); });
        ASSERT_NE(TapAt(rig, rig.Obj(find).Find("Tap")->localPosition.xy()), "");
    }
    ASSERT_EQ(rig.Int("scenesDetermine"), 3);
}

// Time is up: the player takes the ad, and the host reports it watched.
void TakeTheAd(LevelRig& rig) {
    ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("GameOver"); }, 600));
    ASSERT_EQ(TapAt(rig, {0.0f, -40.0f}), "Canvas/GameOver/AD");
    ASSERT_EQ(TapAt(rig, {230.0f, -150.0f}), "AdEmpty/CustomCanvas/Panel/RewardDialog/Button_Yes");
    rig.Between([&] { rig.engine().inbox().DeliverNow(kAdManagerObject, kRewardOperation, "Reward"); });
    ASSERT_FALSE(rig.Shown("GameOver"));
}

// After the ad in the third stage the walker on its way ends its own walk before the bar takes
// the next: sent beside it, Zbj would make it the finder of the second stage again (Swk's find
// target came back, ticked badge and all). Both ways a walker is under way after the ad: the
// one sent in the third stage, and Ts, standing a step right of where the resume restarts a
// walker after a long last frame of its walk, strolling on from there.
TEST(LevelPlaythrough, AfterTheAdTheWalkerOnItsWayEndsItsWalkFirst) {
    for (const bool sentInTheThirdStage : {false, true}) {
        SCOPED_TRACE(sentInTheThirdStage ? "Ts sent in the third stage" : "Ts restarted by the reward");
        LevelRig rig;
        PlayToTheThirdStage(rig);
        if (sentInTheThirdStage) {
            rig.Float("Timer") = 1.0f;  // runs out while Ts walks in
            ASSERT_EQ(TapAt(rig, kSlotTs), "Canvas/Bar/Ts");
        } else {
            rig.Obj("imageTs").localPosition.x = -690.0f;
        }
        TakeTheAd(rig);
        rig.Frames(1, 0.1f);
        ASSERT_TRUE(rig.Flag("playTsMove")) << "Ts goes on";
        EXPECT_EQ(TapAt(rig, kSlotZbj), "") << "no second walker beside it";
        EXPECT_EQ(TapAt(rig, kSlotCe), "");
        ASSERT_TRUE(RunUntil(rig, [&] { return !rig.Flag("playTsMove"); }));
        rig.Frames(1, 0.1f);
        ASSERT_EQ(TapAt(rig, kSlotZbj), "Canvas/Bar/Zbj");
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("clearance") || rig.Shown("findSwk"); }));
        EXPECT_FALSE(rig.Shown("findSwk")) << "the second stage's find target stays put away";
        EXPECT_TRUE(rig.Shown("clearance"));
        EXPECT_EQ(rig.Int("characterStackingValue"), 3);
    }
}

// Switched off in the paused panel, the music stays off through the walks that follow, though
// each walk hides and shows the level's music object; switched on, it plays again.
TEST(LevelPlaythrough, TheMusicSwitchKeepsTheMusicOff) {
    LevelRig rig;
    rig.Load("youxi1");
    rig.Frames(1, 0.1f);
    std::vector<AudioSource*> loops;
    auto musicPlays = [&] {
        rig.engine().CollectAudibleLoops(loops);
        return !loops.empty();
    };
    ASSERT_TRUE(musicPlays());
    const Vec2 pause{880.0f + 240.0f, 470.0f}, musicSwitch{-110.0f, -210.0f}, resume{0.0f, 80.0f};
    ASSERT_EQ(TapAt(rig, pause), "Canvas/Pause");
    ASSERT_EQ(TapAt(rig, musicSwitch), "Canvas/Paused/MusicSwitch");
    ASSERT_EQ(TapAt(rig, resume), "Canvas/Paused/Resume");
    EXPECT_FALSE(musicPlays());
    // A wrong walker, then the right one and its find: both walks end showing the music object.
    ASSERT_EQ(TapAt(rig, kSlotCe), "Canvas/Bar/Ce");
    ASSERT_TRUE(RunUntil(rig, [&] { return !rig.Flag("playerif"); }));
    ASSERT_TRUE(rig.Shown("buttonMusicControl"));
    EXPECT_FALSE(musicPlays());
    ASSERT_EQ(TapAt(rig, kSlotSwk), "Canvas/Bar/Swk");
    ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("findZbj"); }));
    ASSERT_TRUE(rig.Shown("buttonMusicControl"));
    EXPECT_FALSE(musicPlays());
    EXPECT_FALSE(rig.Flag("Music"));
    RunUntil(rig, [&] { return !rig.Shown("background2"); });
    ASSERT_NE(TapAt(rig, rig.Obj("findZbj").Find("Tap")->localPosition.xy()), "");

    ASSERT_EQ(TapAt(rig, pause), "Canvas/Pause");
    ASSERT_EQ(TapAt(rig, musicSwitch), "Canvas/Paused/MusicSwitch");
    EXPECT_TRUE(rig.Flag("Music"));
    EXPECT_TRUE(rig.Shown("buttonMusicTrue"));
    EXPECT_TRUE(musicPlays());
}

// A win worth the wait: each find is a moment (the companion rises to the party in a burst of
// stars under a banner, with a jingle), the level clear a celebration with its own cheer, and the
// last level ends in a finale in which the whole party walks across the stage.
TEST(LevelPlaythrough, EachFindTheClearAndTheFinaleAreCelebrated) {
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        SCOPED_TRACE(scene);
        const bool last = std::string(scene) == "youxi2";
        LevelRig rig;
        rig.Load(scene);
        rig.Frames(1, 0.1f);
        auto plays = [&](const char* path) {
            auto* source = rig.engine().FindPath(path)->GetComponent<AudioSource>();
            return rig.PlayCount(source);
        };
        GameObject& banner = *rig.engine().FindPath("Canvas/Joins/Banner");
        for (auto [slot, key] : {std::pair{kSlotSwk, "Zbj"}, std::pair{kSlotTs, "Swk"}}) {
            SCOPED_TRACE(key);
            const std::string find = std::string("find") + key;
            ASSERT_NE(TapAt(rig, slot), "");
            ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown(find); }));
            RunUntil(rig, [&] { return !rig.Shown("background2"); });
            GameObject& moment = *rig.engine().FindPath(std::string("Canvas/Joins/") + key);
            const int jingles = plays("Audio/SoundClear/Join");
            EXPECT_FALSE(moment.activeSelf());
            ASSERT_NE(TapAt(rig, rig.Obj(find).Find("Tap")->localPosition.xy()), "");
            EXPECT_TRUE(moment.activeSelf()) << "the moment is at the spot where the companion was";
            EXPECT_EQ(moment.localPosition.xy(), rig.Obj(find).Find("Tap")->localPosition.xy());
            EXPECT_TRUE(banner.activeSelf());
            EXPECT_EQ(plays("Audio/SoundClear/Join"), jingles + 1);
            GameObject& figure = *moment.Find("Figure");
            const float from = figure.localPosition.y;
            rig.Frames(3, 0.1f);
            EXPECT_GT(figure.localPosition.y, from) << "it rises to the party";
            rig.Frames(30, 0.1f);
            EXPECT_FALSE(moment.activeSelf()) << "over in a moment";
            EXPECT_FALSE(banner.activeSelf());
        }
        ASSERT_EQ(TapAt(rig, kSlotZbj), "Canvas/Bar/Zbj");
        ASSERT_TRUE(RunUntil(rig, [&] { return rig.Shown("clearance"); }));
        rig.Frames(1, 0.1f);
        GameObject* finale = rig.engine().FindPath("Canvas/Clear/Finale");
        EXPECT_EQ(finale != nullptr, last) << "only the last level has a finale";
        if (!last) {
            EXPECT_EQ(plays("Audio/SoundClear/Cheer"), 1);
            EXPECT_EQ(rig.PlayCount(rig.ctl().openTgSound), 0) << "the controller's own clear sound is left to it";
            continue;
        }
        EXPECT_EQ(plays("Audio/SoundClear/Finale"), 1);
        ASSERT_TRUE(finale->activeSelf());
        // Six walkers, front to back, walk in from the left and are gone at the right.
        const auto party = finale->children();
        ASSERT_EQ(party.size(), 6u);
        const float start = finale->localPosition.x;
        EXPECT_LT(start + party.back()->localPosition.x, -1280.0f) << "all come in from beyond the widest view";
        rig.Frames(45, 0.1f);
        EXPECT_GT(finale->localPosition.x, start + 1500.0f) << "they walk";
        rig.Frames(50, 0.1f);
        EXPECT_FALSE(finale->activeSelf()) << "they have walked off and the screen comes to rest";
    }
}

}  // namespace
}  // namespace pw::test
