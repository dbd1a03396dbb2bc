#pragma once
// A small build for the ad manager's tests: "menu" (index 0) carries the ad manager with both
// dialogs and an OPPO-only object, "level" (index 1) a hidden game-over panel. The rig
// (tests/lib/Rig.h) boots the game's components on it with a host of the test's choosing.

#include <string>
#include <utility>

#include "ads/AdEmpty.h"
#include "app/GameComponents.h"
#include "tests/lib/Rig.h"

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

class AdRig : public Rig {
public:
    explicit AdRig(HostBridge& host, Scenes build = {{"menu", kAdMenuScene}, {"level", kAdLevelScene}})
        : Rig(RegisterGameComponents, std::move(build), &host) {}

    // Tears the engine down, as the end of a run does.
    void Shutdown() { engine_.reset(); }
};

inline const std::string kRewardDialog =
    std::string(kAdManagerObject) + "/" + std::string(kDialogPanel) + "/" + std::string(kRewardDialogName);
inline const std::string kLoopDialog =
    std::string(kAdManagerObject) + "/" + std::string(kDialogPanel) + "/" + std::string(kLoopDialogName);

}  // namespace test
}  // namespace pw
