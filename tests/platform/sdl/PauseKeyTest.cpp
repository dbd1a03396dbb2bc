/*
 * Checks what PressPauseKey does and returns, first on the real scenes and then on a small one
 * held in a string. The key gets nothing but the engine's root objects, so each test sets the
 * state of those objects, presses, and reads the result. The real scenes prove that a press swaps
 * the two objects on screen; the small one, with a controller that only counts, shows which call a
 * press leads to.
 */
#include "platform/sdl/PauseKey.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/Boot.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"

namespace pw {
namespace {

// The real scenes: Esc pauses the first level and resumes it, and finds no level in the menu.
TEST(PauseKey, PausesAndResumesTheFirstLevel) {
    BootOptions options;
    options.assets = PW_ASSETS_DIR;
    std::string error;
    auto boot = Boot::Create(options, &error);
    ASSERT_TRUE(boot) << error;
    std::vector<LoadError> errors;
    ASSERT_TRUE(boot->LoadFirstScene(&errors));
    Engine& engine = *boot->engine;
    engine.Frame(0.02f);
    EXPECT_EQ(PressPauseKey(engine.roots()), PauseKeyResult::NoLevel);

    ASSERT_TRUE(engine.LoadSceneNow("youxi", &errors));
    engine.Frame(0.02f);
    // The level's class is not included here, so the component is found by its registered name and
    // its two objects are read through the type's field table.
    Component* level = engine.FindPath("Level")->GetComponent("Buttonevents");
    ASSERT_NE(level, nullptr);
    auto* pauseButton = level->type().field("buttonPaused")->get<GameObject*>(*level);
    auto* pausedState = level->type().field("buttonStop")->get<GameObject*>(*level);

    EXPECT_EQ(PressPauseKey(engine.roots()), PauseKeyResult::Paused);
    EXPECT_FALSE(pauseButton->activeInHierarchy());
    EXPECT_TRUE(pausedState->activeInHierarchy());
    engine.Frame(0.02f);
    EXPECT_EQ(PressPauseKey(engine.roots()), PauseKeyResult::Resumed);
    EXPECT_TRUE(pauseButton->activeInHierarchy());
    EXPECT_FALSE(pausedState->activeInHierarchy());
}

// A stand-in level controller that counts its calls.
class FakeLevel : public Component {
public:
    GameObject* buttonPaused = nullptr;
    GameObject* buttonStop = nullptr;
    // The calls change only these counts and hide or show nothing, so a test must switch the two
    // objects itself between presses.
    int pauses = 0;
    int resumes = 0;
    void ButtonPaused() { ++pauses; }
    void ButtonGoon() { ++resumes; }
};

// A world with one scene from memory. Members are built in the order they are declared, so
// registry, library and host must stay above the engine, whose constructor takes all three.
struct LevelWorld {
    explicit LevelWorld(const char* json)
        : registry(MakeRegistry()),
          library(SceneLibrary::FromMemory({{"level", json}}, registry)),
          engine(registry, library, host) {
        std::vector<LoadError> errors;
        // EXPECT, not ASSERT: the latter returns from the function, which a constructor cannot do
        // with a value.
        EXPECT_TRUE(engine.LoadSceneNow("level", &errors));
    }
    static Registry MakeRegistry() {
        Registry r;
        RegisterEngineComponents(r);
        // FakeLevel is local to this file, so the key can reach it only through what is registered
        // here. The field names match those of the real level; the type name does not.
        r.Add<FakeLevel>({"FakeLevel"})
            .PW_FIELD(FakeLevel, buttonPaused)
            .PW_FIELD(FakeLevel, buttonStop)
            .PW_OP(FakeLevel, ButtonPaused)
            .PW_OP(FakeLevel, ButtonGoon);
        return r;
    }
    FakeLevel& level() { return *engine.FindPath("Level")->GetComponent<FakeLevel>(); }
    GameObject& at(const char* path) { return *engine.FindPath(path); }

    Registry registry;
    SceneLibrary library;
    RecordingHost host;
    Engine engine;
};

// The strings in the two fields name the objects further down. "Paused" starts hidden, as in a
// running level.
constexpr const char* kLevel = R"({"objects": [
  {"name": "Level", "components": [
    {"type": "FakeLevel", "buttonPaused": "Pause", "buttonStop": "Paused"}]},
  {"name": "Pause", "size": [100, 100], "components": [{"type": "Button"}]},
  {"name": "Paused", "active": false}
]})";

TEST(PauseKey, FollowsWhichOfTheTwoIsShown) {
    LevelWorld w(kLevel);
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::Paused);
    EXPECT_EQ(w.level().pauses, 1);

    // Both shown: the pause button counts first, as the player sees it.
    w.at("Paused").SetActive(true);
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::Paused);
    w.at("Pause").SetActive(false);
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::Resumed);
    EXPECT_EQ(w.level().resumes, 1);

    // Game over: neither is shown.
    w.at("Paused").SetActive(false);
    // The counts stay at 2 and 1, from the three presses before.
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::Ignored);
    EXPECT_EQ(w.level().pauses, 2);
    EXPECT_EQ(w.level().resumes, 1);
}

TEST(PauseKey, ALockedPauseButtonLocksTheKey) {
    LevelWorld w(kLevel);
    // The button is still shown, so visibility alone does not let the key pause.
    w.at("Pause").GetComponent<Button>()->interactable = false;
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::Ignored);
    EXPECT_EQ(w.level().pauses, 0);
}

TEST(PauseKey, AControllerOnAHiddenObjectIsNoLevel) {
    LevelWorld w(kLevel);
    // "Pause" is a root of its own and stays shown, yet the result is NoLevel, not Ignored.
    w.at("Level").SetActive(false);
    EXPECT_EQ(PressPauseKey(w.engine.roots()), PauseKeyResult::NoLevel);
}

}  // namespace
}  // namespace pw
