#include "platform/sdl/X11Window.h"

#include <SDL_syswm.h>  // the X display and window; includes Xlib.h where SDL has X11

#include <cstdio>
#include <cstdlib>  // _Exit

namespace pw {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
using Sync = int (*)(Display*, Bool);
using IoErrorHandler = int (*)(Display*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);
using GetWindowAttributes = Status (*)(Display*, Window, XWindowAttributes*);

// Xlib calls the handler on the main thread, from inside SDL's own calls.
Display* display = nullptr;
Window watched = 0;
bool gone = false;
// The watched window's size as the server last told it: asked once, then followed through its
// ConfigureNotify events, so that a frame needs no round trip to the server (Xlib allocates
// in each).
int width = 0;
int height = 0;
bool sized = false;
void* xlib = nullptr;  // libX11, as SDL loaded it: looked up, not linked
SetErrorHandler setErrorHandler = nullptr;
Sync sync = nullptr;
ErrorHandler previous = nullptr;
SetIoErrorHandler setIoErrorHandler = nullptr;
IoErrorHandler previousIo = nullptr;

int onXError(Display* d, XErrorEvent* e) {
    // Requests SDL still makes to the destroyed window fail harmlessly.
    if (watched && e->resourceid == watched &&
        (e->error_code == BadWindow || e->error_code == BadDrawable)) {
        gone = true;
        return 0;
    }
    return previous ? previous(d, e) : 0;
}

// The X server went away (killed, or the session ended): Xlib's own handler prints "XIO: fatal
// IO error 0 (Success)" and exits. Nothing can be drawn or cleaned up through a dead
// connection and the game keeps nothing on disk, so it says what happened and ends at once.
[[noreturn]] int onXIoError(Display*) {
    const char* name = SDL_getenv("DISPLAY");
    std::fprintf(stderr, "partywalk: lost the connection to the X display%s%s\n",
                 name ? " " : "", name ? name : "");
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

void WatchX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    xlib = SDL_LoadObject("libX11.so.6");
    setErrorHandler = xlib ? reinterpret_cast<SetErrorHandler>(
                                 SDL_LoadFunction(xlib, "XSetErrorHandler"))
                           : nullptr;
    sync = xlib ? reinterpret_cast<Sync>(SDL_LoadFunction(xlib, "XSync")) : nullptr;
    if (!setErrorHandler || !sync) return;
    display = info.info.x11.display;
    watched = info.info.x11.window;
    gone = false;
    previous = setErrorHandler(onXError);
    setIoErrorHandler = reinterpret_cast<SetIoErrorHandler>(
        SDL_LoadFunction(xlib, "XSetIOErrorHandler"));
    if (setIoErrorHandler) previousIo = setIoErrorHandler(onXIoError);
    const auto getWindowAttributes = reinterpret_cast<GetWindowAttributes>(
        SDL_LoadFunction(xlib, "XGetWindowAttributes"));
    XWindowAttributes attributes;
    sized = getWindowAttributes && getWindowAttributes(display, watched, &attributes);
    if (sized) {
        width = attributes.width;
        height = attributes.height;
    }
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);  // to see DestroyNotify and ConfigureNotify
}

bool X11WindowSize(int* w, int* h) {
    if (!watched || gone || !sized) return false;
    *w = width;
    *h = height;
    return true;
}

void SyncX11Window() {
    if (display && sync) sync(display, False);
}

void UnwatchX11Window() {
    if (watched) setErrorHandler(previous);
    if (setIoErrorHandler) setIoErrorHandler(previousIo);
    setIoErrorHandler = nullptr;
    previousIo = nullptr;
    if (xlib) SDL_UnloadObject(xlib);
    xlib = nullptr;
    setErrorHandler = nullptr;
    sync = nullptr;
    sized = false;
    previous = nullptr;
    display = nullptr;
    watched = 0;
}

bool X11WindowGone(const SDL_Event* event) {
    if (event && event->type == SDL_SYSWMEVENT && watched &&
        event->syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event->syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == watched) gone = true;
        if (x.type == ConfigureNotify && x.xconfigure.window == watched) {
            width = x.xconfigure.width;
            height = x.xconfigure.height;
        }
    }
    return gone;
}

#else

void WatchX11Window(SDL_Window*) {}
void SyncX11Window() {}
void UnwatchX11Window() {}
bool X11WindowGone(const SDL_Event*) { return false; }
bool X11WindowSize(int*, int*) { return false; }

#endif

}  // namespace pw
