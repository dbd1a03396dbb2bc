#pragma once
// How the five walkers, the five scene stages, the five transitions and the five find targets
// differ: one row each. The loops in Buttonevents.cpp run these rows; tuning a row never
// touches a loop.
//
// Index
//   [SECTION] Constants
//   [SECTION] Steps             ordered actions where rows differ in order
//   [SECTION] Walkers           Ts, Swk, Zbj, Ce, Yj (character codes 1 to 5)
//   [SECTION] Scene stages      scene numbers 1 to 5
//   [SECTION] Transitions       begun by the switch operations
//   [SECTION] Find targets
//   [SECTION] Bar and audio objects

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "level/Buttonevents.h"

namespace pw::level {

// [SECTION] Constants
inline constexpr float kWalkSpeed = 500.0f;         // local units per second
inline constexpr float kCentreLine = 0.0f;          // local x
inline constexpr float kCentreWait = 1.5f;          // seconds
inline constexpr float kExitLine = 1374.0f;         // local x
inline constexpr double kTransitionLength = 0.6;    // seconds, compared in double precision
inline constexpr float kResumeAbove = -694.0f;      // resume restarts a walker right of this x
inline constexpr float kCountdownStart = 40.0f;     // seconds
inline constexpr float kRewardSeconds = 30.0f;
inline constexpr int kStackingMax = 5;              // counter range 0..5 gates some steps

using ObjectField = GameObject* Buttonevents::*;
using Operation = void (Buttonevents::*)();

// [SECTION] Steps
enum class StepKind {
    Show,     // object shown
    Hide,     // object hidden
    Lock,     // Button on the object made non-interactable
    Call,     // operation run
    Arrival,  // characterStackingValue raised by 1
    Count
};

struct Step {
    StepKind kind;
    ObjectField object = nullptr;
    Operation call = nullptr;
};

constexpr Step show(ObjectField o) { return {StepKind::Show, o, nullptr}; }
constexpr Step hide(ObjectField o) { return {StepKind::Hide, o, nullptr}; }
constexpr Step lock(ObjectField o) { return {StepKind::Lock, o, nullptr}; }
constexpr Step call(Operation op) { return {StepKind::Call, nullptr, op}; }
inline constexpr Step kArrival{StepKind::Arrival, nullptr, nullptr};
inline constexpr Step kShowMusic = show(&Buttonevents::buttonMusicControl);
inline constexpr Step kLockPause = lock(&Buttonevents::buttonPaused);

// Exit step of an expected walk, after the walker is moved back. The orders differ per walker
// on purpose: where the music object comes back, where the counter rises, and Zbj's level clear.
using B = Buttonevents;
inline constexpr Step kTsArrival[] = {
    hide(&B::imageScenesSwk1), show(&B::buttonImageScenesSwk), call(&B::SwkSwitch), kShowMusic,
    kArrival, show(&B::findSwk), kLockPause, hide(&B::buttonImageScenesYj)};
inline constexpr Step kSwkArrival[] = {
    hide(&B::imageScenesZbj1), call(&B::ZbjSwitch), kShowMusic, show(&B::buttonImageScenesZbj),
    kArrival, show(&B::findZbj), kLockPause, hide(&B::buttonImageScenesXtq)};
inline constexpr Step kZbjArrival[] = {
    hide(&B::imageScenesCe1), call(&B::CeSwitch), show(&B::buttonImageScenesCe), kShowMusic,
    kArrival, show(&B::findCe), kLockPause, hide(&B::buttonImageScenesZbj),
    // Zbj's arrival is the third of a level: level clear, with four of the six bar buttons
    show(&B::clearance), lock(&B::buttonBelowTs), lock(&B::buttonBelowSwk),
    lock(&B::buttonBelowZbj), lock(&B::buttonBelowCe)};
inline constexpr Step kCeArrival[] = {
    hide(&B::imageScenesYj1), call(&B::YjSwitch), kShowMusic, show(&B::buttonImageScenesYj),
    kArrival, show(&B::findYj), kLockPause, hide(&B::buttonImageScenesCe)};
inline constexpr Step kYjArrival[] = {
    hide(&B::imageScenesXtq1), call(&B::XtqSwitch), show(&B::buttonImageScenesXtq), kArrival,
    kShowMusic, show(&B::findXtq), kLockPause, hide(&B::buttonImageScenesSwk)};

// [SECTION] Walkers
enum class Walker { Ts, Swk, Zbj, Ce, Yj, Count };

struct WalkerRow {
    Walker who;
    int code;                               // character code, belowDetermine
    ObjectField picture;                    // walker picture
    bool Buttonevents::* moving;            // move flag
    float Buttonevents::* speed;
    bool Buttonevents::* centreWait;
    float Buttonevents::* centreWaitTime;
    Operation move;
    float moveBack;                         // 2074 for Ts, 2084 for the rest
    bool clearsMoveFlagWhileWaiting;        // only Ce
    ObjectField walkButton;                 // icon in its bar slot
    ObjectField resumeAlsoShows;            // codes 3 to 5 bring back Swk's icon too
    // The cue of an expected walk: the scene picture it reveals and the reveal sound.
    ObjectField cueHides;
    ObjectField cueShows;
    AudioSource* Buttonevents::* cueSound;
    std::span<const Step> arrival;          // ordered: the rows differ in order
};

inline constexpr std::array<WalkerRow, 5> kWalkers{{
    {.who = Walker::Ts,
     .code = 1,
     .picture = &B::imageTs,
     .moving = &B::playTsMove,
     .speed = &B::playTsSpeed,
     .centreWait = &B::switchTs,
     .centreWaitTime = &B::switchTsTiming,
     .move = &B::Move,
     .moveBack = 2074.0f,
     .clearsMoveFlagWhileWaiting = false,
     .walkButton = &B::buttonImageTs,
     .resumeAlsoShows = nullptr,
     .cueHides = &B::imageScenesSwk,
     .cueShows = &B::imageScenesSwk1,
     .cueSound = &B::openSwkSound,
     .arrival = kTsArrival},
    {.who = Walker::Swk,
     .code = 2,
     .picture = &B::imageSwk,
     .moving = &B::playSwkMove,
     .speed = &B::playSwkSpeed,
     .centreWait = &B::switchSwk,
     .centreWaitTime = &B::switchSwkTiming,
     .move = &B::SwkMove,
     .moveBack = 2084.0f,
     .clearsMoveFlagWhileWaiting = false,
     .walkButton = &B::buttonImageSwk,
     .resumeAlsoShows = nullptr,
     .cueHides = &B::imageScenesZbj,
     .cueShows = &B::imageScenesZbj1,
     .cueSound = &B::openZbjSound,
     .arrival = kSwkArrival},
    {.who = Walker::Zbj,
     .code = 3,
     .picture = &B::imageZbj,
     .moving = &B::playZbjMove,
     .speed = &B::playZbjSpeed,
     .centreWait = &B::switchZbj,
     .centreWaitTime = &B::switchZbjTiming,
     .move = &B::ZbjMove,
     .moveBack = 2084.0f,
     .clearsMoveFlagWhileWaiting = false,
     .walkButton = &B::buttonImageZbj,
     .resumeAlsoShows = &B::buttonImageSwk,
     .cueHides = &B::imageScenesCe,
     .cueShows = &B::imageScenesCe1,
     .cueSound = &B::openCeSound,
     .arrival = kZbjArrival},
    {.who = Walker::Ce,
     .code = 4,
     .picture = &B::imageCe,
     .moving = &B::playCeMove,
     .speed = &B::playCeSpeed,
     .centreWait = &B::switchCe,
     .centreWaitTime = &B::switchCeTiming,
     .move = &B::CeMove,
     .moveBack = 2084.0f,
     .clearsMoveFlagWhileWaiting = true,
     .walkButton = &B::buttonImageCe,
     .resumeAlsoShows = &B::buttonImageSwk,
     .cueHides = &B::imageScenesYj,
     .cueShows = &B::imageScenesYj1,
     .cueSound = &B::openYjSound,
     .arrival = kCeArrival},
    {.who = Walker::Yj,
     .code = 5,
     .picture = &B::imageYj,
     .moving = &B::playYjMove,
     .speed = &B::playYjSpeed,
     .centreWait = &B::switchYj,
     .centreWaitTime = &B::switchYjTiming,
     .move = &B::YjMove,
     .moveBack = 2084.0f,
     .clearsMoveFlagWhileWaiting = false,
     .walkButton = &B::buttonImageYj,
     .resumeAlsoShows = &B::buttonImageSwk,
     .cueHides = &B::imageScenesXtq,
     .cueShows = &B::imageScenesXtq1,
     .cueSound = &B::openXtqSound,
     .arrival = kYjArrival},
}};
static_assert(kWalkers.size() == std::size_t(Walker::Count));

// Row of a character code; null outside 1 to 5.
constexpr const WalkerRow* walkerOf(int code) {
    return code >= 1 && code <= int(kWalkers.size()) ? &kWalkers[std::size_t(code - 1)] : nullptr;
}
constexpr const WalkerRow& walker(Walker w) { return kWalkers[std::size_t(w)]; }

// The walk button object that the game-over step and pause hide for a code outside 1 to 5.
inline constexpr ObjectField kFallbackWalkButton = &B::buttonImageTs;

// The plain-move path moves the current walker while any of these is set; Xtq's flag is
// never assigned but is read here.
inline constexpr std::array<bool Buttonevents::*, 6> kAnyMoving{
    &B::playTsMove, &B::playSwkMove, &B::playZbjMove, &B::playCeMove, &B::playYjMove,
    &B::playXtqsMove};

// [SECTION] Scene stages
// Scene number N names the picture that companion N hides in, and its stage marker.
struct StageRow {
    int number;
    ObjectField marker;  // scene-number object
};
inline constexpr std::array<StageRow, 5> kStages{{
    {1, &B::buttonImageScenesSwk},
    {2, &B::buttonImageScenesZbj},
    {3, &B::buttonImageScenesCe},
    {4, &B::buttonImageScenesYj},
    {5, &B::buttonImageScenesXtq},
}};
constexpr const StageRow* stageOf(int number) {
    return number >= 1 && number <= int(kStages.size()) ? &kStages[std::size_t(number - 1)]
                                                         : nullptr;
}

// [SECTION] Transitions
// Each switch stores the next scene number and hides its picture; the transition's end shows
// the picture of the number stored (fixed per row) and hides background2.
struct SwitchRow {
    bool Buttonevents::* pending;
    float Buttonevents::* counted;
    int storesScene;
    ObjectField hides;
    ObjectField showsAtEnd;
    std::string_view logAtEnd;  // empty: none
};
inline constexpr std::string_view kChangedLog = "这里进行了修改";
inline constexpr std::array<SwitchRow, 5> kSwitches{{
    {&B::toggleSwkBool, &B::toggleSwkTiming, 3, &B::imageScenesSwk, &B::imageScenesCe, kChangedLog},
    {&B::toggleZbjBool, &B::toggleZbjTiming, 1, &B::imageScenesZbj, &B::imageScenesSwk, kChangedLog},
    {&B::toggleCeBool, &B::toggleCeTiming, 2, &B::imageScenesCe, &B::imageScenesZbj, {}},
    {&B::toggleYjBool, &B::toggleYjTiming, 3, &B::imageScenesYj, &B::imageScenesCe, {}},
    {&B::toggleXtqBool, &B::toggleXtqTiming, 1, &B::imageScenesXtq, &B::imageScenesSwk, {}},
}};
enum class Switch { Swk, Zbj, Ce, Yj, Xtq, Count };
static_assert(kSwitches.size() == std::size_t(Switch::Count));

// [SECTION] Find targets
// What each find brings back: the icon of the walker that revealed the companion and the
// stage marker that arrival hid (fixed per companion, not following the scene number).
struct FindRow {
    ObjectField target;
    ObjectField walkButton;
    ObjectField marker;
    ObjectField barButton;
    bool clearsLevel;  // only Xtq: level clear, bar stays locked
};
inline constexpr std::array<FindRow, 5> kFinds{{
    {&B::findSwk, &B::buttonImageTs, &B::buttonImageScenesYj, &B::buttonBelowSwk, false},
    {&B::findZbj, &B::buttonImageSwk, &B::buttonImageScenesXtq, &B::buttonBelowZbj, false},
    {&B::findCe, &B::buttonImageZbj, &B::buttonImageScenesZbj, &B::buttonBelowCe, false},
    {&B::findYj, &B::buttonImageCe, &B::buttonImageScenesCe, &B::buttonBelowYj, false},
    {&B::findXtq, &B::buttonImageYj, &B::buttonImageScenesSwk, &B::buttonBelowXtq, true},
}};
enum class Companion { Swk, Zbj, Ce, Yj, Xtq, Count };
static_assert(kFinds.size() == std::size_t(Companion::Count));

// [SECTION] Bar and audio objects
// Lock and unlock order of the six bar buttons.
inline constexpr std::array<ObjectField, 6> kBar{
    &B::buttonBelowTs, &B::buttonBelowSwk, &B::buttonBelowZbj,
    &B::buttonBelowCe, &B::buttonBelowYj, &B::buttonBelowXtq};

inline constexpr std::array<ObjectField, 7> kSoundObjects{
    &B::buttonSoundControl,  &B::buttonSoundControl1, &B::buttonSoundControl2,
    &B::buttonSoundControl3, &B::buttonSoundControl4, &B::buttonSoundControl5,
    &B::buttonSoundControl6};

}  // namespace pw::level
