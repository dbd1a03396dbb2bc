#pragma once
// SIGTERM, SIGINT and SIGHUP end the desktop game through its ordinary shut-down. The handler
// only records the signal; the frame loop, and every wait of the game's own, look at it at
// least every few milliseconds, so the game ends promptly whatever it is doing. (SDL's own
// handlers only queue a quit event, read after whatever the loop is busy with, and leave SIGHUP
// to kill the process without a shut-down.)

namespace pw {

// Installs the handlers (not for a signal that is already ignored); call before SDL_Init,
// which is then told to leave signals alone.
void CatchQuitSignals();
// The signal that asked the game to end, or 0.
int QuitSignal();

}  // namespace pw
