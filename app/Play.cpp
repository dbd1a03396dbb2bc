// `partywalk`: the game in a desktop window, with a simulated host that shows a fake rewarded
// ad when the game asks for one.

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "ads/AdEmpty.h"
#include "app/Boot.h"
#include "app/Commands.h"
#include "app/Play.h"
#if PW_INSPECTOR
#include "tools/Inspector.h"
#endif
#include "platform/sdl/SdlGame.h"
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/web/WebEntry.h"
#endif

namespace pw {

namespace {

#if defined(__EMSCRIPTEN__)
constexpr bool kOnPage = true;  // the page's console shows stdout: the ad's steps go there
#else
constexpr bool kOnPage = false;
#endif

FakeAd::Outcome ToOutcome(AdResult result) {
    switch (result) {
        case AdResult::Reward: return FakeAd::Outcome::Reward;
        case AdResult::Fail: return FakeAd::Outcome::Fail;
        case AdResult::None: return FakeAd::Outcome::None;
    }
    return FakeAd::Outcome::Reward;
}


}  // namespace

std::unique_ptr<PlaySession> PlaySession::Open(const PlayOptions& options, const PlayProbe* probe) {
    std::unique_ptr<PlaySession> session(new PlaySession(options.common.isTestAd));
    PlaySession& s = *session;
    s.probe_ = probe;
    BootOptions bootOptions;
    bootOptions.assets = options.common.assets;
    std::string error;
#if defined(__EMSCRIPTEN__)
    s.boot_ = Boot::Create(bootOptions, &error, &s.pageHost_);
#else
    s.boot_ = Boot::Create(bootOptions, &error, &s.host_);
#endif
    if (!s.boot_) {
        std::cerr << "partywalk: " << error << '\n';
        return nullptr;
    }
    Engine& engine = *s.boot_->engine;

    if (!options.record.empty()) {
        s.recordPath_ = options.record;
        std::string why;
        s.recordFile_ = FileOutput::Create(options.record, &why);
        if (!s.recordFile_) {
            std::cerr << "partywalk: cannot write the recording " << options.record << ": " << why
                      << '\n';
            return nullptr;
        }
        std::string header = "A session of partywalk, recorded with --record.\nReplay it: ";
        header += options.common.isTestAd
                      ? "partywalk sim --is-test-ad '" + *options.common.isTestAd + "' FILE"
                      : "partywalk sim FILE";
        s.recorder_ = std::make_unique<SessionRecorder>(engine, s.recordFile_->stream(), header);
    }

    SdlOptions sdl;
    sdl.assetsDir = options.common.assets;
    sdl.fullscreen = options.fullscreen;
    sdl.windowWidth = options.windowWidth;
    sdl.windowHeight = options.windowHeight;
    sdl.exitAfterFrames = options.exitAfterFrames;
    sdl.screenshot = options.screenshot;
    sdl.verbose = options.verbose;
    sdl.adOutcome = ToOutcome(options.adResult);
    SessionRecorder* recorder = s.recorder_.get();
    // The recorder hears the answer from the inbox, as it hears the page's own.
    sdl.adAnswer = [&engine](const std::string& message) {
        if (kOnPage) std::printf("ad answered %s\n", message.c_str());
        engine.inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation), message);
    };
    if (probe && probe->beforeEvents)
        sdl.beforeEvents = [&engine, probe] { return probe->beforeEvents(engine); };
    s.game_ = SdlGame::Open(sdl, &error);
    if (!s.game_) {
        std::cerr << "partywalk: cannot open a window: " << error << '\n';
        return nullptr;
    }
    SdlGame* game = s.game_.get();
    game->Attach(engine);
    if (recorder) game->Observe(&s.recordInput_.emplace(*recorder));
#if PW_INSPECTOR
    s.inspector_ = std::make_unique<Inspector>(game->window(), game->renderer(), engine,
                                               options.common.assets + "/" + sdl.fontPath);
    game->SetOverlay(s.inspector_.get());
#endif
    s.host_.SetAdOpener([game](const std::string& award) {
        if (kOnPage) std::printf("ad shown for %s\n", award.c_str());
        game->ShowRewardAd(award);
    });

    s.report_.verbose = options.verbose;
    engine.AddObserver(s.report_);
    std::vector<LoadError> errors;
    if (!s.boot_->LoadFirstScene(&errors)) {
        PrintLoadErrors(std::cerr, errors, "partywalk: ");
        return nullptr;
    }
    // There is a session to record: only now is the file it goes to replaced.
    if (s.recordFile_)
        if (const std::string why = s.recordFile_->Commit(); !why.empty()) {
            std::cerr << "partywalk: cannot write the recording " << s.recordPath_ << ": " << why << '\n';
            return nullptr;
        }
    return session;
}

PlaySession::~PlaySession() {
    // The window goes before the engine and the host: no ad may open into it after that.
    host_.SetAdOpener(nullptr);
    if (boot_) boot_->engine->RemoveObserver(report_);
}

void PlaySession::Report::Warning(std::string_view line) {
    std::fprintf(stderr, "partywalk: %.*s\n", int(line.size()), line.data());
}

void PlaySession::Report::LogLine(std::string_view line) {
    if (verbose) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
}

void PlaySession::Report::SceneLoaded(const std::string& scene) {
    if (verbose) std::fprintf(stderr, "scene %s loaded\n", scene.c_str());
    else if (kOnPage) std::printf("scene %s loaded\n", scene.c_str());
}

int PlaySession::Finish() {
    int status = game_->Finish();
    if (recorder_) {
        recorder_->Finish();
        // A recording that never reached the disk (a full one) is no success.
        const std::string error = recordFile_->Close();
        if (!error.empty()) {
            std::fprintf(stderr, "partywalk: cannot write the recording %s: %s\n", recordPath_.c_str(),
                         error.c_str());
            status = 1;
        }
    }
    if (probe_ && probe_->atEnd) probe_->atEnd(*boot_->engine);
    return status;
}

#if defined(__EMSCRIPTEN__)

namespace {

// A browser tab cannot block: the page calls one step of the game per animation frame, and
// main returns while the game goes on.
struct WebRun {
    std::unique_ptr<PlaySession> session;
    std::optional<ScopedWebMessageTarget> messages;
    bool recording = false;
};

void WebFrame(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    if (run->session->game().Step()) return;
    emscripten_cancel_main_loop();
    const int status = run->session->Finish();
    std::printf("partywalk: the game has ended (status %d)\n", status);
    // The recording is complete once the session has finished: the page offers it.
    if (run->recording) EM_ASM({ Module['offerRecording'](); });
    EM_ASM({ Module['gameEnded']($0); }, status);
    delete run;
}

}  // namespace

int RunPlay(const PlayOptions& options, const PlayProbe* probe) {
    PlayOptions web = options;
    // SDL follows the page's layout of the canvas only when the window it is asked for has
    // another size than the canvas: one pixel more than the canvas's own.
    double cssWidth = 0.0, cssHeight = 0.0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    web.windowWidth = int(cssWidth) + 1;
    web.windowHeight = int(cssHeight) + 1;
    std::unique_ptr<PlaySession> session = PlaySession::Open(web, probe);
    if (!session) return 1;
    session->game().onFirstPresent = [] {
        std::printf("first frame at %.0f ms\n", emscripten_get_now());
    };
    auto* run = new WebRun{std::move(session), std::nullopt, !options.record.empty()};
    run->messages.emplace(run->session->engine().inbox());
    emscripten_set_main_loop_arg(WebFrame, run, 0, false);
    return 0;
}

#else

int RunPlay(const PlayOptions& options, const PlayProbe* probe) {
    std::unique_ptr<PlaySession> session = PlaySession::Open(options, probe);
    if (!session) return 1;
    session->game().Run();
    return session->Finish();
}

#endif

}  // namespace pw
