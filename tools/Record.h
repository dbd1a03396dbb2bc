#pragma once
// `partywalk --record FILE`: writes a play session as a `partywalk sim` script while the
// player plays, so that `partywalk sim FILE` replays it headless to the same state.
//
// What it writes, in the order it happened:
//   dt SECONDS / frame N   the frame times; runs of equal frame times fold into one line
//   tap REF                a tap that reached a button: "/path" from the scene root, or
//                          "RewardDialog/..." and "LoopDialog/..." below the kept ad manager
//   back                   the back key (Esc on the desktop), offered to the scene
//   away on / away off     the player left the game (minimised, hidden, unfocused) / came back
//   host TEXT              a message from the host, before the frame that delivers it;
//                          host-escaped TEXT for one with a control byte (a line break)
//   # load NAME            a scene load, as a comment
// and, when the session ends, the state it ended in as `expect` lines: the scene, the time
// scale, every field of the level controller and the active flag of every object. A replay
// on a build that drifted from the recording stops at the first line that no longer holds.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"

namespace pw {

class SessionRecorder : private EngineObserver {
public:
    // Where the script goes, a line at a time (without its end). Each line is written as it
    // happens: what was played so far survives a crash.
    using LineOut = std::function<void(std::string_view line)>;
    // `header` lines are written first, each as a comment.
    SessionRecorder(Engine& engine, LineOut out, std::string_view header = {});
    ~SessionRecorder();
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    // Before each frame: takes the measured frame time and returns the one to run the frame
    // with. Measured times never repeat exactly, so frames run with a steady time (the mean
    // measured frame, on a grid of 1/kFrameGrid s) while game time stays within kDrift of the
    // clock; the time not yet given to a frame is carried, and when the drift grows one frame
    // takes it up and the steady time is set again. A steady frame rate folds into a few lines
    // every few seconds, however long the session.
    float FrameStarting(float measured);
    static constexpr int kFrameGrid = 100000;      // steps a second
    static constexpr double kDrift = 1.0 / 60.0;  // seconds game time may lag or lead the clock
    static constexpr int kMeanFrames = 8;         // frames a run needs for its mean to count
    // Before the button's click runs.
    void Tapping(const GameObject& button);
    // Before the back key is offered to the scene.
    void BackPressing();
    // Before the scene is told that the player left (true) or came back.
    void ApplicationPausing(bool paused);
    // Writes the frames still folded and the end state. Nothing is recorded after it.
    void Finish();

    // The REF that `tap` names `button` by, or "" when no REF reaches it unambiguously.
    static std::string TapRef(const Engine& engine, const GameObject& button);

private:
    // A reward answer the host posted, whichever entry it came through (the engine's inbox
    // tells us); the engine delivers it at the start of the next frame.
    void HostMessage(std::string_view message);
    void flushFrames();
    void line(std::string_view text);
    void SceneLoaded(const std::string& scene) override;

    Engine* engine_;
    LineOut out_;
    double carried_ = 0.0;  // measured time not yet given to a frame
    float steady_ = -1.0f;  // the frame time while the drift stays small; -1 before the first
    double measuredSum_ = 0.0;  // of the frames since the steady time was last set
    int measuredFrames_ = 0;
    float runDt_ = 0.0f;
    std::uint64_t runFrames_ = 0;
    float writtenDt_ = -1.0f;  // the last `dt` written; sim starts at its own default
    bool finished_ = false;
};

}  // namespace pw
