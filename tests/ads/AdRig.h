#pragma once
// A small build for the ad manager's tests: "menu" (index 0) carries the ad manager with both
// dialogs and an OPPO-only object, "level" (index 1) a hidden game-over panel. The rig boots an
// engine on it with a host of the test's choosing and records the log lines that get through.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "engine/Engine.h"
#include "engine/Registry.h"
#include "engine/SceneFile.h"
#include "engine/Widgets.h"
#include "app/GameComponents.h"

namespace pw {

// Reaches what the game keeps private: the store flavour (the game only ever has VIVO) and
// the loop dialog, which nothing in the game shows.
struct AdEmptyTestAccess {
    static void SetPlatform(AdEmpty::platformName p) { AdEmpty::platform = p; }
    static void ShowLoopDialog(AdEmpty& ad) { ad.ShowLoopDialog(); }
};

namespace test {

inline constexpr const char* kAdMenuScene = R"({"objects": [
  {"name": "AdEmpty",
   "components": [{"type": "AdEmpty", "Loading1": "AdEmpty/CustomCanvas/Loading"}],
   "children": [
    {"name": "CustomCanvas", "tag": "CustomCanvas", "children": [
      {"name": "Panel", "children": [
        {"name": "RewardDialog", "active": false, "children": [
          {"name": "Text_Dialog", "components": [{"type": "Text"}]},
          {"name": "Button_No", "components": [{"type": "Button"}]},
          {"name": "Button_Yes", "components": [{"type": "Button"}]}]},
        {"name": "LoopDialog", "active": false, "children": [
          {"name": "Button_No", "components": [{"type": "Button"}]},
          {"name": "Button_Yes", "components": [{"type": "Button"}]}]}]},
      {"name": "Loading", "active": false}]}]},
  {"name": "OppoOnly", "components": [{"type": "plat"}]},
  {"name": "OppoOnlyHidden", "active": false, "components": [{"type": "plat"}]}
]})";

inline constexpr const char* kAdLevelScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "GameOver", "active": false, "components": [{"type": "GameOver"}]}]}
]})";

inline Registry MakeGameRegistry() {
    Registry r;
    RegisterGameComponents(r);
    return r;
}

class AdRig {
public:
    explicit AdRig(HostBridge& host,
                   std::vector<std::pair<std::string, std::string>> build = {
                       {"menu", kAdMenuScene}, {"level", kAdLevelScene}})
        : registry_(MakeGameRegistry()),
          scenes_(SceneLibrary::FromMemory(std::move(build), registry_)),
          engine_(std::make_unique<Engine>(registry_, scenes_, host)) {
        engine_->log().AddSink([this](std::string_view line) { log.emplace_back(line); });
    }

    Engine& engine() { return *engine_; }
    void Load(std::string_view scene) {
        std::vector<LoadError> errors;
        const bool ok = engine_->LoadSceneNow(scene, &errors);
        std::string why;
        for (const auto& e : errors) why += e.str() + "\n";
        ASSERT_TRUE(ok) << why;
    }
    void Frame(float dt = 0.02f) { engine_->Frame(dt); }
    // Tears the engine down, as the end of a run does.
    void Shutdown() { engine_.reset(); }

    GameObject& Object(std::string_view path) {
        GameObject* o = engine_->FindPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    template <class T>
    T& Get(std::string_view path) {
        T* c = Object(path).GetComponent<T>();
        EXPECT_NE(c, nullptr) << path;
        return *c;
    }

    std::vector<std::string> log;

private:
    Registry registry_;
    SceneLibrary scenes_;
    std::unique_ptr<Engine> engine_;
};

inline const std::string kRewardDialog =
    std::string(kAdManagerObject) + "/" + std::string(kDialogPanel) + "/" + std::string(kRewardDialogName);
inline const std::string kLoopDialog =
    std::string(kAdManagerObject) + "/" + std::string(kDialogPanel) + "/" + std::string(kLoopDialogName);

}  // namespace test
}  // namespace pw
