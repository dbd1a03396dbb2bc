// The game in a browser page. The host is the page's (platform/web/WebEntry.h), which offers
// each call to the page's script before the desktop's simulated ad; the report goes to the
// page's console, with the page's own lines (loaded scenes, the ad's steps, the first frame)
// on stdout; the loop is one step of the game per animation frame, since a tab cannot block.
// The files only the levels need come after the first frame (platform/web/index.html): until
// they are in, a click waits for them under the page's loading look.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "app/Commands.h"
#include "app/DesktopHost.h"
#include "app/Play.h"
#include "app/Report.h"
#include "platform/web/NanoSvgBands.h"
#include "platform/web/WebEntry.h"

namespace pw {

namespace {

// What lives while the page plays, in building order; main returns while the game goes on.
struct WebRun {
    explicit WebRun(const PlayOptions& options)
        : simulated(options.common.isTestAd), page(simulated), console(options.verbose, true) {}
    DesktopHost simulated;
    PageHost page;
    ConsoleReport console;
    std::unique_ptr<PlaySession> session;
    std::optional<ScopedHostMessageTarget> messages;
    bool waiting = false;  // the page shows that a click waits for files
    std::string wholeSaid;  // the scene whose pictures were last said to be whole
};

// The page sets Module.filesComing until the files it fetches after the first frame are in.
EM_JS(int, pw_web_files_coming, (), { return Module['filesComing'] ? 1 : 0; });

void PageLine(const std::string& line) { std::printf("%s\n", line.c_str()); }

void WebFrame(void* arg) {
    auto* run = static_cast<WebRun*>(arg);
    if (run->session->game().Step()) {
        // When what the player sees is sharp, once a scene (for the figures of the frames
        // after the first, bench/web_after_first_frame.mjs).
        const std::string& scene = run->session->engine().activeSceneName();
        if (scene != run->wholeSaid && !run->session->game().picturesComing()) {
            run->wholeSaid = scene;
            std::printf("pictures whole at %.0f ms\n", emscripten_get_now());
        }
        if (const bool waiting = run->session->game().waitingForFiles(); waiting != run->waiting) {
            run->waiting = waiting;
            EM_ASM({ Module['waitForFiles']($0); }, waiting);
        }
        return;
    }
    emscripten_cancel_main_loop();
    const int status = run->session->Finish();
    std::printf("partywalk: the game has ended (status %d)\n", status);
    // The recording is complete once the session has finished: the page offers it.
    if (run->session->recording()) EM_ASM({ Module['offerRecording'](); });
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
    web.noThreads = true;  // a page runs on one thread
    web.svgBands = NanoSvgBands();
    web.filesComing = [] { return pw_web_files_coming() != 0; };
    web.soundAfterFirstFrame = true;  // a browser starts sound with the first tap anyway
    auto* run = new WebRun(options);
    run->session = PlaySession::Open(web, run->page, &run->simulated,
                                     {run->console, ConsoleReport::Failed, PageLine}, probe);
    if (!run->session) {
        delete run;
        return 1;
    }
    run->session->game().onFirstPresent = [] {
        std::printf("first frame at %.0f ms\n", emscripten_get_now());
    };
    run->messages.emplace(run->session->engine().inbox());
    emscripten_set_main_loop_arg(WebFrame, run, 0, false);
    // The first frame now, not at the next animation frame: the loading screen is up until it.
    WebFrame(run);
    return 0;
}

}  // namespace pw
