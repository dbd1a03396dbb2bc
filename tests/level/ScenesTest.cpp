// The controller's registration, the four scenes of the build, and how a level looks when it
// loads.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(LevelRegistry, OneTypeUnderThreeNamesAndNoSceneButtonGrantsTime) {
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo* type = registry.Find("Buttonevents");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(registry.Find("Buttonevents1"), type);
    EXPECT_EQ(registry.Find("Buttonevents2"), type);
    // Time is only ever granted through a paid-out ad, never by a scene button.
    EXPECT_EQ(type->op("GrantReward"), nullptr);
}

// Every reference the registry lets a level leave empty, left empty: no operation and no stretch
// of play may follow one (under the sanitizers a null reference followed ends the run).
TEST(LevelScenes, ReferencesALevelMayLeaveEmptyAreNeverFollowed) {
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo& type = *registry.Find("Buttonevents");
    std::vector<std::string> optional;
    for (const FieldInfo& f : type.fields)
        if (f.isReference() && !f.flags.required) optional.emplace_back(f.name);
    ASSERT_FALSE(optional.empty());
    const auto leaveEmpty = [&](json& scene) {
        for (const std::string& name : optional) ControllerOf(scene)[name] = nullptr;
    };
    // Each operation on a fresh level, then some play. A load it asks for (the menu) is not in
    // this one-scene build and fails, leaving the level as it was.
    for (const OpInfo& op : type.ops) {
        SCOPED_TRACE(op.name);
        LevelRig rig("youxi", leaveEmpty);
        rig.Load("youxi");
        rig.engine().RunBetweenFrames([&] { op.invoke(rig.ctl()); });
        rig.Frames(60, 0.05f);
    }
    // A playthrough: every walker sent, a pause and a resume, the countdown run out, the ad.
    LevelRig rig("youxi", leaveEmpty);
    rig.Load("youxi");
    for (const char* walk : {"ButtonTs", "ButtonSwk", "ButtonZbj", "ButtonCe", "ButtonYj"}) {
        rig.Between([&] { type.op(walk)->invoke(rig.ctl()); });
        rig.Frames(100, 0.05f);
    }
    rig.Between([&] { rig.ctl().ButtonPaused(); });
    rig.Between([&] { rig.ctl().ButtonGoon(); });
    rig.Frames(1000, 0.05f);
    EXPECT_TRUE(rig.Shown("GameOver"));
    rig.Between([&] { rig.ctl().AD(); });
    rig.Frames(20, 0.05f);
}

TEST(LevelScenes, TheBuildValidatesInItsOrder) {
    LevelRig rig;
    SceneLibrary& scenes = rig.engine().scenes();
    EXPECT_EQ(scenes.buildList(), (std::vector<std::string>{"play", "youxi", "youxi1", "youxi2"}));
    const std::vector<LoadError> errors = scenes.CheckAll();
    EXPECT_TRUE(errors.empty()) << LevelRig::Describe(errors);
}

TEST(LevelScenes, EachLevelCarriesOneControllerUnderItsOwnName) {
    const std::vector<std::pair<std::string, std::string>> levels{
        {"youxi", "Buttonevents"}, {"youxi1", "Buttonevents1"}, {"youxi2", "Buttonevents2"}};
    for (const auto& [scene, name] : levels) {
        LevelRig rig;
        rig.Load(scene);
        EXPECT_EQ(rig.ctl().typeName(), name) << scene;
    }
}

// A scene that leaves a used reference empty (or points a button field at an object without a
// Button) is refused at load with the field named, instead of failing mid-play.
TEST(LevelScenes, MissingRequiredReferenceIsALoadError) {
    struct Case {
        const char* what;
        std::function<void(json&)> edit;
        std::string expectField;  // empty: loads fine
    };
    const std::vector<Case> cases{
        {"used reference left empty", [](json& s) { ControllerOf(s)["imageTs"] = nullptr; },
         "imageTs"},
        {"audio source left empty", [](json& s) { ControllerOf(s)["failSound"] = ""; },
         "failSound"},
        {"bar button without a Button",
         [](json& s) { ControllerOf(s)["buttonBelowYj"] = "Canvas/Walkers/Yj"; },
         "buttonBelowYj"},
        {"unused reference left empty", [](json& s) { ControllerOf(s)["imageXtq"] = nullptr; },
         ""},
    };
    for (const Case& c : cases) {
        LevelRig rig("youxi", c.edit);
        std::vector<LoadError> errors;
        const bool loaded = rig.engine().LoadSceneNow("youxi", &errors);
        if (c.expectField.empty()) {
            EXPECT_TRUE(loaded) << c.what << "\n" << LevelRig::Describe(errors);
            continue;
        }
        EXPECT_FALSE(loaded) << c.what;
        ASSERT_EQ(errors.size(), 1u) << c.what << "\n" << LevelRig::Describe(errors);
        EXPECT_EQ(errors[0].objectPath, "Level") << c.what;
        EXPECT_NE(errors[0].field.find(c.expectField), std::string::npos) << errors[0].str();
    }
}

// What a player meets when a level loads.
TEST(LevelScenes, LevelLoadsReadyToPlay) {
    const std::vector<std::string> shown{"buttonPaused", "imageScenesZbj", "imageTs",
                                         "buttonBelowTs", "buttonBelowSwk", "buttonBelowZbj",
                                         "buttonBelowCe", "buttonBelowYj", "buttonImageTs",
                                         "buttonImageSwk", "buttonImageZbj", "buttonImageCe",
                                         "buttonImageYj", "buttonMusicControl", "buttonMusicTrue",
                                         "buttonSoundTrue", "buttonSoundControl",
                                         "buttonSoundControl6"};
    const std::vector<std::string> hidden{
        "clearance",      "GameOver",        "buttonStop",      "background2",
        "findSwk",        "findZbj",         "findCe",          "findYj",
        "findXtq",        "imageScenesSwk1", "imageScenesZbj1", "imageScenesCe1",
        "imageScenesYj1", "imageScenesXtq1", "imageScenesSwk",  "imageScenesCe",
        "imageScenesYj",  "imageScenesXtq",  "imageSwk",        "imageZbj",
        "imageCe",        "imageYj",         "buttonBelowXtq",  "buttonMusicFalse",
        "buttonSoundFalse"};
    for (const char* scene : {"youxi", "youxi1", "youxi2"}) {
        LevelRig rig;
        rig.Load(scene);
        SCOPED_TRACE(scene);
        for (const std::string& f : shown) EXPECT_TRUE(rig.Shown(f)) << f;
        for (const std::string& f : hidden) EXPECT_FALSE(rig.Shown(f)) << f;
        EXPECT_TRUE(rig.Interactable("buttonPaused"));
        for (const char* w : {"imageTs", "imageSwk", "imageZbj", "imageCe", "imageYj"})
            EXPECT_LT(rig.X(w), -694.0f) << w;

        Button& pause = rig.ButtonOf("buttonPaused");
        ASSERT_EQ(pause.onClick.size(), 1u);
        EXPECT_EQ(pause.onClick[0].op, "ButtonPaused");
        Button* resume = rig.Obj("buttonStop").Find("Resume")->GetComponent<Button>();
        ASSERT_NE(resume, nullptr);
        EXPECT_EQ(resume->onClick.at(0).op, "ButtonGoon");

        // Every stored number and flag that level start leaves alone is zero.
        for (const FieldInfo& f : rig.ctl().type().fields) {
            const std::string n(f.name);
            if (f.kind == FieldKind::Bool && n != "Music" && n != "Sound") {
                EXPECT_FALSE(f.get<bool>(rig.ctl())) << n;
            }
            if (f.kind == FieldKind::Float && n != "Timer") {
                EXPECT_EQ(f.get<float>(rig.ctl()), 0.0f) << n;
            }
        }
    }
}

// Each slot sends its walker: its display operation, then its walk; Xtq's only displays.
TEST(LevelScenes, BarSlotsDisplayThenWalk) {
    LevelRig rig;
    rig.Load("youxi");
    for (const char* k : {"Ts", "Swk", "Zbj", "Ce", "Yj", "Xtq"}) {
        const std::vector<Binding>& clicks = rig.ButtonOf(std::string("buttonBelow") + k).onClick;
        std::vector<std::string> ops;
        for (const Binding& b : clicks) ops.push_back(b.op);
        const std::vector<std::string> expected =
            std::string(k) == "Xtq"
                ? std::vector<std::string>{"XtqDisplay"}
                : std::vector<std::string>{std::string(k) + "Display", std::string("Button") + k};
        // Display, then walk; on the first level a slot also puts away the hint.
        ASSERT_GE(ops.size(), expected.size()) << k;
        EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + std::ptrdiff_t(expected.size())), expected) << k;
        if (ops.size() > expected.size()) {
            EXPECT_EQ(ops.back(), "Hide") << k;
            EXPECT_EQ(clicks.back().target, "Canvas/Hint") << k;
        }
        EXPECT_EQ(rig.Obj(std::string("buttonImage") + k).parent(),
                  &rig.Obj(std::string("buttonBelow") + k))
            << "the walk button object is the slot's icon";
    }
}

}  // namespace
}  // namespace pw::test
