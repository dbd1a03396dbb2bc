/*
 * Assembles a playable session and closes it down again. Open builds in a fixed order: boot,
 * report observer, optional recorder, window, ad opener, first scene. A step that fails reports
 * why and returns null, which destroys the half-built session. In play, a reward request goes from
 * the fake-ad host through the opener to the window, and the ad's answer comes back through the
 * engine's inbox. After the loop, Finish closes the recording and settles the exit status.
 */
#include "app/Play.h"

#include <optional>
#include <string>

#include "ads/AdEmpty.h"
#if PW_INSPECTOR
#include "tools/Inspector.h"
#endif

namespace pw {

namespace {

FakeAd::Outcome ToOutcome(AdResult result) {
    switch (result) {
        case AdResult::Reward: return FakeAd::Outcome::Reward;
        case AdResult::Fail: return FakeAd::Outcome::Fail;
        case AdResult::None: return FakeAd::Outcome::None;
    }
    // Reached only when the value matches no case above; without it the function would end without
    // returning a value.
    return FakeAd::Outcome::Reward;
}

}  // namespace

std::unique_ptr<PlaySession> PlaySession::Open(const PlayOptions& options, HostBridge& host,
                                               DesktopHost* fakeAds, Report report,
                                               const PlayProbe* probe) {
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<PlaySession> session(new PlaySession(fakeAds, std::move(report)));
    PlaySession& s = *session;
    // The lambdas below keep this reference after Open returns, so it must name the session's own
    // member and not the parameter, which has been moved from and ends with the call.
    const Report& r = s.report_;
    // The pointer is kept, not a copy: the probe must outlive the session's loop and its call to
    // Finish, which uses it last.
    s.probe_ = probe;
    BootOptions bootOptions;
    bootOptions.assets = options.common.assets;
    std::string error;
    s.boot_ = Boot::Create(bootOptions, host, &error);
    if (!s.boot_) {
        r.failed(error);
        return nullptr;
    }
    Engine& engine = *s.boot_->engine;
    s.reporting_.emplace(engine, r.engine);

    if (!options.record.empty()) {
        s.recordPath_ = options.record;
        std::string why;
        s.recordFile_ = FileOutput::Create(options.record, &why);
        if (!s.recordFile_) {
            r.failed("cannot write the recording " + options.record + ": " + why);
            return nullptr;
        }
        std::string header = "A session of partywalk, recorded with --record.\nReplay it: ";
        header += options.common.isTestAd
                      ? "partywalk sim --is-test-ad '" + *options.common.isTestAd + "' FILE"
                      : "partywalk sim FILE";
        // A plain pointer is enough: recordFile_ is declared before recorder_, so the recorder
        // that writes through it is destroyed first.
        FileOutput* file = s.recordFile_.get();
        const auto writeLine = [file](std::string_view line) {
            file->Write(line);
            file->Write("\n");
            file->Flush();
        };
        s.recorder_ = std::make_unique<SessionRecorder>(engine, writeLine, header);
    }

    SdlOptions sdl;
    sdl.assetsDir = options.common.assets;
    // Assigned only when given, so that otherwise the default in SdlOptions stands.
    if (options.artCacheDir) sdl.artCacheDir = *options.artCacheDir;
    sdl.fullscreen = options.fullscreen;
    sdl.windowWidth = options.windowWidth;
    sdl.windowHeight = options.windowHeight;
    sdl.exitAfterFrames = options.exitAfterFrames;
    sdl.screenshot = options.screenshot;
    sdl.verbose = options.verbose;
    sdl.noThreads = options.noThreads;
    sdl.svgBands = options.svgBands;
    sdl.filesComing = options.filesComing;
    sdl.soundAfterFirstFrame = options.soundAfterFirstFrame;
    sdl.adOutcome = ToOutcome(options.adResult);
    SessionRecorder* recorder = s.recorder_.get();
    // The recorder hears the answer from the inbox, as it hears the page's own.
    sdl.adAnswer = [&engine, &r](const std::string& message) {
        if (r.adStep) r.adStep("ad answered " + message);
        engine.inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation), message);
    };
    if (probe && probe->beforeEvents)
        sdl.beforeEvents = [&engine, probe] { return probe->beforeEvents(engine); };
    s.game_ = SdlGame::Open(sdl, &error);
    if (!s.game_) {
        r.failed("cannot open a window: " + error);
        return nullptr;
    }
    SdlGame* game = s.game_.get();
    game->Attach(engine);
    // The observer is built inside the session, not on this stack, because the game is handed its
    // address.
    if (recorder) game->Observe(&s.recordInput_.emplace(*recorder));
#if PW_INSPECTOR
    s.inspector_ = std::make_unique<Inspector>(game->window(), game->renderer(), engine,
                                               options.common.assets + "/" + sdl.fontPath);
    game->SetOverlay(s.inspector_.get());
#endif
    if (fakeAds)
        fakeAds->SetAdOpener([game, &r](const std::string& award) {
            if (r.adStep) r.adStep("ad shown for " + award);
            game->ShowRewardAd(award);
        });

    std::vector<LoadError> errors;
    if (!s.boot_->LoadFirstScene(&errors)) {
        r.engine.LoadFailed(errors);
        return nullptr;
    }
    // There is a session to record: only now is the file it goes to replaced.
    if (s.recordFile_)
        if (const std::string why = s.recordFile_->Commit(); !why.empty()) {
            r.failed("cannot write the recording " + s.recordPath_ + ": " + why);
            return nullptr;
        }
    return session;
}

// Also runs when Open gives up halfway, so a failed start leaves no opener behind in the host.
// That host must therefore outlive the session.
PlaySession::~PlaySession() {
    // The window goes before the engine and the host: no ad may open into it after that.
    if (fakeAds_) fakeAds_->SetAdOpener(nullptr);
}

int PlaySession::Finish() {
    int status = game_->Finish();
    if (recorder_) {
        // The recorder finishes before the file is closed, because its lines go through that file.
        recorder_->Finish();
        // A recording that never reached the disk (a full one) is no success.
        const std::string error = recordFile_->Close();
        if (!error.empty()) {
            report_.failed("cannot write the recording " + recordPath_ + ": " + error);
            status = 1;
        }
    }
    // Runs after the recording is closed, while the session still owns the engine.
    if (probe_ && probe_->atEnd) probe_->atEnd(*boot_->engine);
    return status;
}

}  // namespace pw
