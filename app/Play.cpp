// `partywalk`: the game in a desktop window, with a simulated host that shows a fake rewarded
// ad when the game asks for one.

#include <cstdio>
#include <iostream>
#include <string>

#include "ads/AdEmpty.h"
#include "app/Boot.h"
#include "app/Commands.h"
#include "app/DesktopHost.h"
#include "platform/sdl/SdlGame.h"
#include "platform/headless/RecordingHost.h"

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

}  // namespace

int RunPlay(const PlayOptions& options) {
    BootOptions bootOptions;
    bootOptions.assets = options.common.assets;
    // Declared before the boot: the engine calls the host until it is gone.
    DesktopHost host(options.common.isTestAd);
    std::string error;
    std::unique_ptr<Boot> boot = Boot::Create(bootOptions, &error, &host);
    if (!boot) {
        std::cerr << "partywalk: " << error << '\n';
        return 1;
    }
    Engine& engine = *boot->engine;

    SdlOptions sdl;
    sdl.assetsDir = options.common.assets;
    sdl.fullscreen = options.fullscreen;
    sdl.windowWidth = options.windowWidth;
    sdl.windowHeight = options.windowHeight;
    sdl.exitAfterFrames = options.exitAfterFrames;
    sdl.screenshot = options.screenshot;
    sdl.verbose = options.verbose;
    sdl.adOutcome = ToOutcome(options.adResult);
    sdl.adAnswer = [&engine](const std::string& message) {
        engine.inbox().Post(std::string(kAdManagerObject), std::string(kRewardOperation), message);
    };
    std::unique_ptr<SdlGame> game = SdlGame::Open(sdl, &error);
    if (!game) {
        std::cerr << "partywalk: cannot open a window: " << error << '\n';
        return 1;
    }
    game->Attach(engine);
    host.SetAdOpener([&game](const std::string& award) { game->ShowRewardAd(award); });
    // The window goes before the engine and the host: no ad may open into it after that.
    struct ForgetWindow {
        DesktopHost& host;
        ~ForgetWindow() { host.SetAdOpener(nullptr); }
    } forget{host};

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
    return game->Run();
}

}  // namespace pw
