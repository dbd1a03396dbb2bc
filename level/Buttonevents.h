#pragma once
// The level controller: the whole state of one level and every operation its buttons call.
//
// Index
//   [SECTION] Fields          stored with the level scene, listed once in ButtoneventsFields.h
//   [SECTION] Engine hooks    Start (level start), Update (the frame), FixedUpdate (nothing)
//   [SECTION] Button operations
//   [SECTION] Operations the frame calls (move, switch)
//
// Registered under "Buttonevents", "Buttonevents1" and "Buttonevents2": one behaviour, one
// name per level scene. How the five walkers differ is in level/Tables.h.

#include <array>
#include <string_view>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Widgets.h"

namespace pw {

inline constexpr FieldFlags kNone{};

// One behaviour, registered under one name per level scene; tools find the level controller
// by these names through the registry.
inline constexpr std::array<std::string_view, 3> kLevelControllerNames{"Buttonevents", "Buttonevents1",
                                                                       "Buttonevents2"};

namespace level {
struct WalkerRow;
struct FindRow;
struct SwitchRow;
enum class WalkPath { Expected, Failed };
}  // namespace level

class Buttonevents : public Component {
public:
    // [SECTION] Fields
    // Zero until the scene loader stores the scene's values.
#define X(type, name, flags) type name{};
#include "level/ButtoneventsFields.h"
#undef X

    // [SECTION] Engine hooks
    void Start() override;  // level start: sets eight fields, nothing else
    void Update() override;
    void FixedUpdate() override {}
    // The back key in a level: what tapping the pause button or the paused-state object would
    // do, whichever is shown; a locked or covered pause button locks the key too. Always taken.
    bool OnBackPress() override;
    // Leaving the game pauses the level as its pause button would, where that button could be
    // tapped, so the player comes back to the paused panel, not to a level that ran on unseen.
    void OnApplicationPause(bool paused) override;

    // [SECTION] Button operations
    // [SECTION] Operations the frame calls (move, switch)
    // Listed once, with what each does where its name does not say it, in ButtoneventsOps.h.
#define X(name) void name();
#include "level/ButtoneventsOps.h"
#undef X

    // What a paid-out rewarded ad does: 30 more seconds, game-over panel away, resume.
    void GrantReward();

private:
    bool pauseButtonLive() const;
    void display(const level::WalkerRow& row);
    void walk(const level::WalkerRow& row);
    void step(const level::WalkerRow& row);  // one move step of the row's walker
    void runWalker(const level::WalkerRow& row, level::WalkPath path);
    void endCentreWait(const level::WalkerRow& row, level::WalkPath path);
    void exitWalk(const level::WalkerRow& row, level::WalkPath path);
    void plainMove();
    void gameOver();
    void runTransitions();
    void find(const level::FindRow& row);
    void beginTransition(const level::SwitchRow& row);
    void setBar(bool interactable);
    void writeCountdown();
};

}  // namespace pw
