#pragma once
// A game being played, assembled the same way on every platform: the boot with the platform's
// host, the window, the report sink, the recording and the inspector when asked for, and the
// first scene. Each platform's main picks only its host, its sink and its loop:
// app/desktop/Play.cpp (RunPlay's loop), app/web/Play.cpp (one step per animation frame) and
// app/android/Main.cpp.

#include <memory>
#include <optional>
#include <string>

#include "app/Boot.h"
#include "app/Commands.h"
#include "app/DesktopHost.h"
#include "app/Report.h"
#include "platform/sdl/SdlGame.h"
#include "tools/Output.h"
#include "tools/Record.h"

namespace pw {

class PlaySession {
public:
    // `host` must outlive the session. `fakeAds`: the host whose reward requests open the
    // window's simulated ad (the desktop's, also behind the page's); null where the host shows
    // real ads. Null, after `report.failed` said why, when the assets, the recording or the
    // window fail; a first scene that fails to load reaches `report.engine` (LoadFailed).
    static std::unique_ptr<PlaySession> Open(const PlayOptions& options, HostBridge& host,
                                             DesktopHost* fakeAds, Report report,
                                             const PlayProbe* probe = nullptr);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    Engine& engine() { return *boot_->engine; }
    SdlGame& game() { return *game_; }
    bool recording() const { return recorder_ != nullptr; }
    // After the game's loop has ended: closes the recording; the exit status.
    int Finish();

private:
    PlaySession(DesktopHost* fakeAds, Report report) : fakeAds_(fakeAds), report_(std::move(report)) {}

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

    // Declared in building order, so the window goes before the engine it draws.
    const PlayProbe* probe_ = nullptr;
    DesktopHost* fakeAds_;
    Report report_;
    std::unique_ptr<Boot> boot_;
    std::optional<ScopedObserver> reporting_;
    std::string recordPath_;
    std::unique_ptr<FileOutput> recordFile_;
    std::unique_ptr<SessionRecorder> recorder_;
    std::optional<RecordInput> recordInput_;
    std::unique_ptr<SdlGame> game_;
    std::unique_ptr<DevOverlay> inspector_;  // with PW_INSPECTOR; goes before its window
};

}  // namespace pw
