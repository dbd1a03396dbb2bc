// The level controller's stored fields, in declaration order: the one list of them.
// Buttonevents.h expands it into the members, RegisterLevel.cpp into the registry fields.
//
//   X(type, name, flags)
//
// flags: kNone for numbers, flags and the references no operation uses; kRequired for every
// reference an operation uses; kRequiredButton where an operation also sets the interactable
// flag of the Button on the referenced object. A level scene that leaves a required reference
// empty fails to load with a message naming the field.
//
// The irregular runs are deliberate and must stay: bar buttons Ts, Swk, Ce, Xtq, Yj, Zbj;
// scene-number objects Zbj, Swk, Yj, Ce, Xtq; walk button objects Ts, Zbj, Swk, Ce, Yj, Xtq;
// and the spelling playXtqsMove next to playXtqSpeed.
//
// No include guard: included once per expansion with X defined.

// [SECTION] Countdown and scene transitions
X(float, Timer, kNone)                     // seconds left
X(TextLabel*, jiLiTimeText, kRequired)
X(GameObject*, GameOver, kRequired)        // game-over panel (it carries the GameOver component)
X(float, toggleSwkTiming, kNone)
X(bool, toggleSwkBool, kNone)
X(float, toggleZbjTiming, kNone)
X(bool, toggleZbjBool, kNone)
X(float, toggleCeTiming, kNone)
X(bool, toggleCeBool, kNone)
X(float, toggleYjTiming, kNone)
X(bool, toggleYjBool, kNone)
X(float, toggleXtqTiming, kNone)
X(bool, toggleXtqBool, kNone)

// [SECTION] Centre waits
X(float, switchTsTiming, kNone)
X(bool, switchTs, kNone)
X(float, switchSwkTiming, kNone)
X(bool, switchSwk, kNone)
X(float, switchZbjTiming, kNone)
X(bool, switchZbj, kNone)
X(float, switchCeTiming, kNone)
X(bool, switchCe, kNone)
X(float, switchYjTiming, kNone)
X(bool, switchYj, kNone)

// [SECTION] Shared state
X(GameObject*, background2, kRequired)     // transition object
X(Sprite, backgroundImage1, kNone)
X(Sprite, backgroundImage2, kNone)
X(int, characterStackingValue, kNone)      // expected arrivals so far
X(bool, Music, kNone)
X(bool, Sound, kNone)
X(bool, playerif, kNone)                   // gate of the failed-walk path

// [SECTION] Move flags and speeds (local units per second)
X(bool, playTsMove, kNone)
X(float, playTsSpeed, kNone)
X(bool, playSwkMove, kNone)
X(float, playSwkSpeed, kNone)
X(bool, playZbjMove, kNone)
X(float, playZbjSpeed, kNone)
X(bool, playCeMove, kNone)
X(float, playCeSpeed, kNone)
X(bool, playYjMove, kNone)
X(float, playYjSpeed, kNone)
X(bool, playXtqsMove, kNone)               // only read: true keeps the plain-move test true
X(float, playXtqSpeed, kNone)

// [SECTION] Codes
X(int, scenesDetermine, kNone)             // scene number, 1 to 5
X(int, belowDetermine, kNone)              // character code, 1 Ts .. 5 Yj

// [SECTION] Walker pictures
X(GameObject*, imageTs, kRequired)
X(GameObject*, imageSwk, kRequired)
X(GameObject*, imageZbj, kRequired)
X(GameObject*, imageCe, kRequired)
X(GameObject*, imageYj, kRequired)
X(GameObject*, imageXtq, kNone)

// [SECTION] Scene pictures and their revealed variants
X(GameObject*, imageScenesSwk, kRequired)
X(GameObject*, imageScenesZbj, kRequired)
X(GameObject*, imageScenesCe, kRequired)
X(GameObject*, imageScenesYj, kRequired)
X(GameObject*, imageScenesXtq, kRequired)
X(GameObject*, imageScenesSwk1, kRequired)
X(GameObject*, imageScenesZbj1, kRequired)
X(GameObject*, imageScenesCe1, kRequired)
X(GameObject*, imageScenesYj1, kRequired)
X(GameObject*, imageScenesXtq1, kRequired)

// [SECTION] Pause, level clear, find targets
X(GameObject*, buttonStop, kRequired)      // paused-state object
X(GameObject*, buttonPaused, kRequiredButton)
X(GameObject*, clearance, kRequired)       // level-clear panel
X(GameObject*, findBool, kNone)
X(GameObject*, findSwk, kRequired)
X(GameObject*, buttonFindSwk, kNone)
X(GameObject*, findZbj, kRequired)
X(GameObject*, buttonFindZbj, kNone)
X(GameObject*, findCe, kRequired)
X(GameObject*, buttonFindCe, kNone)
X(GameObject*, findYj, kRequired)
X(GameObject*, buttonFindYj, kNone)
X(GameObject*, findXtq, kRequired)
X(GameObject*, buttonFindXtq, kNone)

// [SECTION] Bar buttons (Ts, Swk, Ce, Xtq, Yj, Zbj)
X(GameObject*, buttonBelowTs, kRequiredButton)
X(GameObject*, buttonBelowSwk, kRequiredButton)
X(GameObject*, buttonBelowCe, kRequiredButton)
X(GameObject*, buttonBelowXtq, kRequiredButton)
X(GameObject*, buttonBelowYj, kRequiredButton)
X(GameObject*, buttonBelowZbj, kRequiredButton)

// [SECTION] Scene-number objects (Zbj, Swk, Yj, Ce, Xtq)
X(GameObject*, buttonImageScenesZbj, kRequired)  // scene number 2
X(GameObject*, buttonImageScenesSwk, kRequired)  // 1
X(GameObject*, buttonImageScenesYj, kRequired)   // 4
X(GameObject*, buttonImageScenesCe, kRequired)   // 3
X(GameObject*, buttonImageScenesXtq, kRequired)  // 5

// [SECTION] Walk button objects (Ts, Zbj, Swk, Ce, Yj, Xtq)
X(GameObject*, buttonImageTs, kRequired)
X(GameObject*, buttonImageZbj, kRequired)
X(GameObject*, buttonImageSwk, kRequired)
X(GameObject*, buttonImageCe, kRequired)
X(GameObject*, buttonImageYj, kRequired)
X(GameObject*, buttonImageXtq, kNone)

// [SECTION] Music and sound switches
X(GameObject*, buttonMusicControl, kRequired)  // music object: hidden means silent
X(GameObject*, buttonMusicTrue, kRequired)
X(GameObject*, buttonMusicFalse, kRequired)
X(GameObject*, buttonSoundControl, kRequired)  // the seven sound objects carry the sources below
X(GameObject*, buttonSoundControl1, kRequired)
X(GameObject*, buttonSoundControl2, kRequired)
X(GameObject*, buttonSoundControl3, kRequired)
X(GameObject*, buttonSoundControl4, kRequired)
X(GameObject*, buttonSoundControl5, kRequired)
X(GameObject*, buttonSoundControl6, kRequired)
X(GameObject*, buttonSoundTrue, kRequired)
X(GameObject*, buttonSoundFalse, kRequired)

// [SECTION] Audio sources
X(AudioSource*, openSwkSound, kRequired)
X(AudioSource*, openZbjSound, kRequired)
X(AudioSource*, openCeSound, kRequired)
X(AudioSource*, openYjSound, kRequired)
X(AudioSource*, openXtqSound, kRequired)
X(AudioSource*, openTgSound, kRequired)   // level clear
X(AudioSource*, failSound, kRequired)
