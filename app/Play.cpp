// `partywalk`: the game in a desktop window, with a simulated host that shows a fake rewarded
// ad when the game asks for one.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "ads/AdEmpty.h"
#include "ads/AdRequests.h"  // kRewardMethod
#include "app/Boot.h"
#include "app/Commands.h"
#include "app/Record.h"
#include "platform/sdl/SdlGame.h"

namespace pw {

namespace {

FakeAd::Outcome ToOutcome(AdResult result) {
    switch (result) {
        case AdResult::Reward: return FakeAd::Outcome::Reward;
        case AdResult::Fail: return FakeAd::Outcome::Fail;
        case AdResult::None: return FakeAd::Outcome::None;
    }
    return FakeAd::Outcome::Reward;
}

class RecordInput : public InputObserver {
public:
    explicit RecordInput(SessionRecorder& recorder) : recorder_(&recorder) {}
    float FrameStarting(float dt) override { return recorder_->FrameStarting(dt); }
    void Tapping(const GameObject& button) override { recorder_->Tapping(button); }
    void BackPressing() override { recorder_->BackPressing(); }

private:
    SessionRecorder* recorder_;
};

}  // namespace

int RunPlay(const PlayOptions& options, const PlayProbe* probe) {
    BootOptions bootOptions;
    bootOptions.assets = options.common.assets;
    bootOptions.isTestAd = options.common.isTestAd;
    std::string error;
    std::unique_ptr<Boot> boot = Boot::Create(bootOptions, &error);
    if (!boot) {
        std::cerr << "partywalk: " << error << '\n';
        return 1;
    }
    Engine& engine = *boot->engine;

    std::ofstream recordFile;
    std::unique_ptr<SessionRecorder> recorder;
    if (!options.record.empty()) {
        recordFile.open(options.record, std::ios::binary | std::ios::trunc);
        if (!recordFile) {
            std::cerr << "partywalk: cannot write the recording " << options.record << '\n';
            return 1;
        }
        std::string header = "A session of partywalk, recorded with --record.\nReplay it: ";
        header += options.common.isTestAd
                      ? "partywalk sim --is-test-ad '" + *options.common.isTestAd + "' FILE"
                      : "partywalk sim FILE";
        recorder = std::make_unique<SessionRecorder>(engine, recordFile, header);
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
    sdl.adAnswer = [&engine, &recorder](const std::string& message) {
        if (recorder) recorder->HostMessage(message);
        engine.inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation), message);
    };
    if (probe && probe->beforeEvents)
        sdl.beforeEvents = [&engine, probe] { return probe->beforeEvents(engine); };
    std::unique_ptr<SdlGame> game = SdlGame::Open(sdl, &error);
    if (!game) {
        std::cerr << "partywalk: cannot open a window: " << error << '\n';
        return 1;
    }
    game->Attach(engine);
    std::optional<RecordInput> recordInput;
    if (recorder) game->Observe(&recordInput.emplace(*recorder));
    boot->recordingHost.onCall = [&game](const RecordingHost::CallRecord& call) {
        if (call.method == kRewardMethod) game->ShowRewardAd(call.arg.value_or(""));
    };

    // A broken scene says what the engine did about it, whatever the log does.
    engine.hooks.onWarning = [](std::string_view line) {
        std::fprintf(stderr, "partywalk: %.*s\n", int(line.size()), line.data());
    };
    if (options.verbose) {
        engine.log().AddSink([](std::string_view line) {
            std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
        });
        engine.AddSceneLoadedHandler([](const std::string& scene) {
            std::fprintf(stderr, "scene %s loaded\n", scene.c_str());
        });
    }
    std::vector<LoadError> errors;
    if (!boot->LoadFirstScene(&errors)) {
        PrintLoadErrors(std::cerr, errors, "partywalk: ");
        return 1;
    }
    const int status = game->Run();
    if (recorder) recorder->Finish();
    if (probe && probe->atEnd) probe->atEnd(engine);
    boot->recordingHost.onCall = nullptr;
    return status;
}

}  // namespace pw
