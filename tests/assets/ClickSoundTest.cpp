// The click of a button press, as the scenes wire it: every button clicks, a level's sound
// switch silences the click like every other level sound, and the ad manager's dialogs keep
// theirs across scene loads.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

void CollectButtons(GameObject& o, std::vector<Button*>& out) {
    if (Button* b = o.GetComponent<Button>()) out.push_back(b);
    for (const auto& child : o.children()) CollectButtons(*child, out);
}

std::vector<Button*> ButtonsOf(Engine& engine) {
    std::vector<Button*> out;
    for (const auto& root : engine.roots()) CollectButtons(*root, out);
    return out;
}

// What a button's click sound names in the scene as it stands; null if nothing.
AudioSource* ClickOf(Engine& engine, const Button& b) {
    GameObject* o = engine.FindPath(b.clickSound);
    return o ? o->GetComponent<AudioSource>() : nullptr;
}

// Whether the last play of `rig` was a click that is heard: the engine hands every play to the
// back end, which plays only a source whose object is shown.
bool LastClickHeard(LevelRig& rig) {
    if (rig.played().empty()) return false;
    const AudioSource* s = rig.played().back().source;
    return s->clip == "sounds/click.ogg" && s->gameObject().activeInHierarchy();
}

// The menu, then a level, as a player reaches it: the ad manager's dialogs are there too.
void LoadLevel(LevelRig& rig, const char* scene) {
    rig.Load("play");
    rig.Load(scene);
}

// A button that does something clicks; one that only catches taps (a shield behind a panel)
// stays quiet.
TEST(ClickSound, EveryButtonThatDoesSomethingPlaysTheClick) {
    for (const char* scene : {"play", "youxi", "youxi1", "youxi2"}) {
        LevelRig rig;
        LoadLevel(rig, scene);
        ASSERT_NE(AdEmpty::Instance, nullptr);
        AdEmpty::Instance->RewardDialog();  // the lookups attach the dialogs' listeners
        AdEmpty::Instance->LoopDialog();
        int clicking = 0;
        for (Button* b : ButtonsOf(rig.engine())) {
            if (b->onClick.empty() && b->listenerCount() == 0) continue;
            // The ad manager's dialogs, kept from the menu, are only ever shown in a level and
            // click with the level's click.
            if (std::string(scene) == "play" && b->gameObject().path().starts_with("AdEmpty/"))
                continue;
            AudioSource* click = ClickOf(rig.engine(), *b);
            ASSERT_NE(click, nullptr) << scene << ": " << b->gameObject().path();
            EXPECT_EQ(click->clip, "sounds/click.ogg") << b->gameObject().path();
            ++clicking;
        }
        EXPECT_GE(clicking, 5) << scene;
    }
}

// Pause, sound off, resume, pause, sound on; the ad dialogs' clicks follow the switch too.
TEST(ClickSound, TheLevelsSoundSwitchSilencesItAndTheSwitchOnIsHeard) {
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        SCOPED_TRACE(scene);
        LevelRig rig;
        LoadLevel(rig, scene);
        const std::string pause = rig.Obj("buttonPaused").path();
        const std::string paused = rig.Obj("buttonStop").path();
        ASSERT_TRUE(rig.Click(pause));
        EXPECT_TRUE(LastClickHeard(rig));

        ASSERT_TRUE(rig.Click(paused + "/SoundSwitch"));  // off
        EXPECT_FALSE(rig.Flag("Sound"));
        EXPECT_FALSE(LastClickHeard(rig));
        for (Button* b : ButtonsOf(rig.engine())) {
            if (AudioSource* click = ClickOf(rig.engine(), *b)) {
                EXPECT_FALSE(click->gameObject().activeInHierarchy()) << b->gameObject().path();
            }
        }
        ASSERT_TRUE(rig.Click(paused + "/Resume"));
        EXPECT_FALSE(LastClickHeard(rig));
        ASSERT_TRUE(rig.Click(pause));
        EXPECT_FALSE(LastClickHeard(rig));

        ASSERT_TRUE(rig.Click(paused + "/SoundSwitch"));  // on again: its own click says so
        EXPECT_TRUE(rig.Flag("Sound"));
        EXPECT_TRUE(LastClickHeard(rig));
        GameObject& dialog = *rig.engine().FindPath("AdEmpty/CustomCanvas/Panel/RewardDialog");
        dialog.SetActive(true);
        rig.ClearRecords();
        ASSERT_TRUE(rig.Click(dialog.path() + "/Button_No"));
        EXPECT_TRUE(LastClickHeard(rig));
    }
}

}  // namespace
}  // namespace pw::test
