#pragma once
// A window destroyed from outside the game (xdotool windowclose, a window manager that dies
// with it) makes Xlib's default error handler end the process at the game's next request to
// that window. This watches the game's X window and turns its loss into a plain quit.

#include <SDL.h>

namespace pw {

// Call once the window exists; does nothing unless it is an X11 window.
void WatchX11Window(SDL_Window* window);
// Call after destroying the window and before SDL_Quit, which puts Xlib's own error handler
// back: errors still due for the window arrive here, while they are still ours to drop.
void SyncX11Window();
// Call after SDL_Quit: puts Xlib's previous error handler back.
void UnwatchX11Window();
// The watched window has been destroyed (seen in `event`, or in an error since). Every event
// goes through here: the window's size is followed from them too.
bool X11WindowGone(const SDL_Event* event = nullptr);
// The watched window's size as the X server has it, which is what is drawn: SDL's own idea
// can differ (asked for full screen with no window manager to grant it, SDL takes the screen's
// size while the window keeps its own). Asks the server nothing. False when there is no
// watched X window.
bool X11WindowSize(int* w, int* h);

}  // namespace pw
