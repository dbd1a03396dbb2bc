#include "platform/sdl/QuitSignals.h"

#include <SDL.h>

#include <csignal>
#include <initializer_list>

namespace pw {

namespace {

volatile std::sig_atomic_t received = 0;

extern "C" void OnQuitSignal(int signal) { received = signal; }

}  // namespace

void CatchQuitSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored from the start stays ignored, as the one who started us meant
        // (nohup, a background job of a script).
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

int QuitSignal() { return received; }

}  // namespace pw
