#pragma once
// A game being played: the boot, the window and what records the session, set up as
// `partywalk` does. The desktop runs it to the end in one call (RunPlay); a browser page, which
// cannot block, steps its game once per animation frame and finishes it when it ends.

#include <memory>
#include <optional>
#include <string>

#include "app/Boot.h"
#include "app/Commands.h"
#include "app/DesktopHost.h"
#include "tools/Output.h"
#include "tools/Record.h"
#include "platform/sdl/SdlGame.h"
#if defined(__EMSCRIPTEN__)
#include "platform/web/WebEntry.h"
#endif

namespace pw {

class PlaySession {
public:
    // Null, with the reason on stderr, when the assets, the recording or the window fail.
    static std::unique_ptr<PlaySession> Open(const PlayOptions& options, const PlayProbe* probe);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    Engine& engine() { return *boot_->engine; }
    SdlGame& game() { return *game_; }
    // After the game's loop has ended: closes the recording; the exit status.
    int Finish();

private:
    explicit PlaySession(std::optional<std::string> isTestAd) : host_(std::move(isTestAd)) {}

    class RecordInput : public InputObserver {
    public:
        explicit RecordInput(SessionRecorder& recorder) : recorder_(&recorder) {}
        float FrameStarting(float dt) override { return recorder_->FrameStarting(dt); }
        void Tapping(const GameObject& button) override { recorder_->Tapping(button); }
        void BackPressing() override { recorder_->BackPressing(); }
        void ApplicationPausing(bool paused) override { recorder_->ApplicationPausing(paused); }

    private:
        SessionRecorder* recorder_;
    };

    // What the player's console shows: the engine's warnings (a broken scene says what the
    // engine did about it, whatever the log does), and when verbose its log and scene loads.
    struct Report : EngineObserver {
        bool verbose = false;
        void Warning(std::string_view line) override;
        void LogLine(std::string_view line) override;
        void SceneLoaded(const std::string& scene) override;
    };
    Report report_;

    // Declared in building order, so the window goes before the engine it draws and the
    // engine before the host it calls.
    const PlayProbe* probe_ = nullptr;
    DesktopHost host_;  // the engine calls it until the engine is gone
#if defined(__EMSCRIPTEN__)
    PageHost pageHost_{host_};  // the page sees the calls first
#endif
    std::unique_ptr<Boot> boot_;
    std::string recordPath_;
    std::unique_ptr<FileOutput> recordFile_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::optional<RecordInput> recordInput_;
    std::unique_ptr<SdlGame> game_;
    std::unique_ptr<DevOverlay> inspector_;  // with PW_INSPECTOR; goes before its window
};

}  // namespace pw
