// The game on Android: SDL's activity runs this as the native main on its own thread. It plays
// the game as every platform does (app/Play.h), with the host activity reached over JNI as the
// host, logcat as the report (and as stderr and stdout), and SDL's loop full screen, landscape only. The Java side (PlayerActivity) passes the
// folder it unpacked the APK's assets into and the art cache's folder below the app's cache.
//
// The back key reaches the game as SDLK_AC_BACK and does what Esc does on the desktop; in the
// background SDL blocks this thread and the game's audio is paused (SdlGame's suspend).

#include <SDL.h>
#include <SDL_main.h>

#include <string>
#include <string_view>

#include "app/Play.h"
#include "engine/HostBridge.h"  // ScopedHostMessageTarget
#include "platform/android/JniHostBridge.h"
#include "platform/android/Logcat.h"
#include "platform/android/NativeEntry.h"
#include "platform/android/StreamToLogcat.h"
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
    // Android discards stderr and stdout, where the SDL back end and SDL's libraries say what they
    // could not load: their lines go to logcat too, until the game has ended.
    pw::StreamToLogcat errors(stderr, pw::LogcatPriority::Warning, pw::WriteLogcat);
    pw::StreamToLogcat output(stdout, pw::LogcatPriority::Info, pw::WriteLogcat);
    const AndroidArgs args = ParseArgs(argc, argv);
    if (args.assets.empty()) return Fail("no --assets folder from the activity");
    JavaVM* vm = pw::LoadedJavaVm();
    if (!vm) return Fail("the native library was not loaded by a Java VM");
    // Before the window exists: SDL turns the activity by this hint, not by the manifest alone.
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");

    pw::JniHostBridge host(vm);
    // Nothing reads a phone's stderr: the engine's log, warnings and failed loads go to logcat.
    pw::LogcatReport logcat;
    pw::PlayOptions options;
    options.common.assets = args.assets;
    options.artCacheDir = args.artCache;
    options.fullscreen = true;
    // The host activity shows the ads: no simulated one.
    const auto failed = [](const std::string& line) { Fail(line); };
    std::unique_ptr<pw::PlaySession> session = pw::PlaySession::Open(options, host, nullptr, {logcat, failed});
    if (!session) return 1;
    // The host's reward messages reach this engine until it goes.
    pw::ScopedHostMessageTarget messages(session->engine().inbox());
    session->game().Run();
    return session->Finish();
}
