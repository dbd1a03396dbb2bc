// The game on Android: SDL's activity runs this as the native main on its own thread. It boots
// the game as the desktop does, with the host activity reached over JNI as the host bridge, and
// runs the SDL game full screen, landscape only. The Java side (PlayerActivity) passes the
// folder it unpacked the APK's assets into and the art cache's folder below the app's cache.
//
// The back key reaches the game as SDLK_AC_BACK and does what Esc does on the desktop; in the
// background SDL blocks this thread and the game's audio is paused (SdlGame's suspend).

#include <SDL.h>
#include <SDL_main.h>

#include <string>
#include <string_view>

#include "app/Boot.h"
#include "platform/android/JniHostBridge.h"
#include "platform/android/Logcat.h"
#include "platform/android/NativeEntry.h"
#include "platform/sdl/SdlGame.h"

namespace {

struct AndroidArgs {
    std::string assets;
    std::string artCache;
};

// "--assets DIR --art-cache DIR", as PlayerActivity.getArguments gives them (argv[0] is SDL's).
AndroidArgs ParseArgs(int argc, char* argv[]) {
    AndroidArgs args;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        if (name == "--assets") args.assets = argv[i + 1];
        else if (name == "--art-cache") args.artCache = argv[i + 1];
    }
    return args;
}

int Fail(const std::string& what) {
    pw::WriteLogcat(pw::LogcatPriority::Error, what);
    return 1;
}

}  // namespace

int SDL_main(int argc, char* argv[]) {
    const AndroidArgs args = ParseArgs(argc, argv);
    if (args.assets.empty()) return Fail("no --assets folder from the activity");
    JavaVM* vm = pw::LoadedJavaVm();
    if (!vm) return Fail("the native library was not loaded by a Java VM");
    // Before the window exists: SDL turns the activity by this hint, not by the manifest alone.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

    pw::JniHostBridge host(vm);
    pw::BootOptions bootOptions;
    bootOptions.assets = args.assets;
    std::string error;
    std::unique_ptr<pw::Boot> boot = pw::Boot::Create(bootOptions, &error, &host);
    if (!boot) return Fail(error);
    pw::Engine& engine = *boot->engine;
    // Nothing reads a phone's stderr: the engine's log, warnings and failed loads go to logcat.
    pw::LogcatReport report;
    pw::ScopedObserver reporting(engine, report);

    pw::SdlOptions sdl;
    sdl.assetsDir = args.assets;
    sdl.artCacheDir = args.artCache;
    sdl.fullscreen = true;
    std::unique_ptr<pw::SdlGame> game = pw::SdlGame::Open(sdl, &error);
    if (!game) return Fail("cannot open the game's window: " + error);
    game->Attach(engine);
    // The host's reward messages reach this engine until it goes.
    pw::ScopedHostMessageTarget messages(engine.inbox());

    std::vector<pw::LoadError> errors;
    if (!boot->LoadFirstScene(&errors)) {
        for (const pw::LoadError& e : errors) Fail(e.str());
        return 1;
    }
    return game->Run();
}
