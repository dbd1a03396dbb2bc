// The controller's registration, the four scenes of the build, and how a level looks when it
// loads.

#include <algorithm>
#include <string>
#include <vector>

#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(LevelRegistry, OneTypeUnderThreeNamesWithItsFieldsInOrder) {
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo* type = registry.Find("Buttonevents");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(registry.Find("Buttonevents1"), type);
    EXPECT_EQ(registry.Find("Buttonevents2"), type);

    ASSERT_EQ(type->fields.size(), 110u);
    std::vector<std::string> names;
    for (const FieldInfo& f : type->fields) names.emplace_back(f.name);
    EXPECT_EQ(names.front(), "Timer");
    EXPECT_EQ(names.back(), "failSound");
    // The irregular runs are part of the stored layout.
    auto run = [&](const std::string& first, std::size_t n) {
        auto it = std::find(names.begin(), names.end(), first);
        return std::vector<std::string>(it, it + std::ptrdiff_t(n));
    };
    EXPECT_EQ(run("buttonBelowTs", 6),
              (std::vector<std::string>{"buttonBelowTs", "buttonBelowSwk", "buttonBelowCe",
                                        "buttonBelowXtq", "buttonBelowYj", "buttonBelowZbj"}));
    EXPECT_EQ(run("buttonImageScenesZbj", 5),
              (std::vector<std::string>{"buttonImageScenesZbj", "buttonImageScenesSwk",
                                        "buttonImageScenesYj", "buttonImageScenesCe",
                                        "buttonImageScenesXtq"}));
    EXPECT_EQ(run("buttonImageTs", 6),
              (std::vector<std::string>{"buttonImageTs", "buttonImageZbj", "buttonImageSwk",
                                        "buttonImageCe", "buttonImageYj", "buttonImageXtq"}));
    EXPECT_EQ(run("playXtqsMove", 2), (std::vector<std::string>{"playXtqsMove", "playXtqSpeed"}));
    EXPECT_EQ(type->field("Timer")->kind, FieldKind::Float);
    EXPECT_EQ(type->field("jiLiTimeText")->kind, FieldKind::ComponentRef);
    EXPECT_EQ(type->field("jiLiTimeText")->component, "Text");
    EXPECT_EQ(type->field("backgroundImage1")->kind, FieldKind::Sprite);
    EXPECT_EQ(type->field("failSound")->kind, FieldKind::ComponentRef);
    EXPECT_EQ(type->field("failSound")->component, "AudioSource");
    EXPECT_EQ(type->field("characterStackingValue")->kind, FieldKind::Int);
}

TEST(LevelRegistry, RequiresExactlyTheReferencesOperationsUse) {
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo& type = *registry.Find("Buttonevents");
    const std::vector<std::string> unused{
        "backgroundImage1", "backgroundImage2", "imageXtq",     "findBool",
        "buttonFindSwk",    "buttonFindZbj",    "buttonFindCe", "buttonFindYj",
        "buttonFindXtq",    "buttonImageXtq"};
    const std::vector<std::string> buttons{"buttonPaused",   "buttonBelowTs", "buttonBelowSwk",
                                           "buttonBelowZbj", "buttonBelowCe", "buttonBelowYj",
                                           "buttonBelowXtq"};
    for (const FieldInfo& f : type.fields) {
        const std::string name(f.name);
        const bool reference = f.isReference();
        const bool isUnused = std::count(unused.begin(), unused.end(), name) > 0;
        const bool isButton = std::count(buttons.begin(), buttons.end(), name) > 0;
        EXPECT_EQ(f.flags.required, reference && !isUnused) << name;
        EXPECT_EQ(f.flags.needs, isButton ? "Button" : "") << name;
    }
}

TEST(LevelRegistry, EveryButtonOperationIsReachableByName) {
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo& type = *registry.Find("Buttonevents");
    for (const char* op :
         {"TsDisplay", "SwkDisplay", "ZbjDisplay", "CeDisplay", "YjDisplay", "XtqDisplay",
          "ButtonTs", "ButtonSwk", "ButtonZbj", "ButtonCe", "ButtonYj", "ButtonFindSwk",
          "ButtonFindZbj", "ButtonFindCe", "ButtonFindYj", "ButtonFindXtq", "ButtonPaused",
          "ButtonGoon", "ButtonMusic", "ButtonSound", "BackToMain", "AD", "Move", "SwkMove",
          "ZbjMove", "CeMove", "YjMove", "SwkSwitch", "ZbjSwitch", "CeSwitch", "YjSwitch",
          "XtqSwitch"})
        EXPECT_NE(type.op(op), nullptr) << op;
    // Time is only ever granted through a paid-out ad, never by a scene button.
    EXPECT_EQ(type.op("GrantReward"), nullptr);
    const TypeInfo& menu = *registry.Find("PLAY");
    for (const char* op : {"play", "play1", "play2", "Over", "quit"})
        EXPECT_NE(menu.op(op), nullptr) << op;
    EXPECT_NE(registry.Find("game"), nullptr);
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
