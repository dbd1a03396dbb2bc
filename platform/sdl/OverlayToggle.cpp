/*
 * Flips one shown flag on F1 or on a finger lifted in the top left corner after a long enough
 * press that began there.
 */
#include "platform/sdl/OverlayToggle.h"

namespace pw {

namespace {
bool InCorner(const SDL_TouchFingerEvent& f) {
    return f.x < OverlayToggle::kCorner && f.y < OverlayToggle::kCorner;
}
}  // namespace

bool OverlayToggle::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            if (e.key.keysym.sym != SDLK_F1) return false;
            // Auto-repeat of a held key is swallowed without flipping again.
            if (e.key.repeat == 0) shown_ = !shown_;
            return true;
        case SDL_FINGERDOWN:
            cornerHeld_ = InCorner(e.tfinger);
            cornerDownAt_ = e.tfinger.timestamp;
            return false;
        case SDL_FINGERUP:
            // Unsigned subtraction stays right when the millisecond counter wraps.
            if (cornerHeld_ && InCorner(e.tfinger) &&
                e.tfinger.timestamp - cornerDownAt_ >= kLongPressMs)
                shown_ = !shown_;
            cornerHeld_ = false;
            return false;
        default: return false;
    }
}

}  // namespace pw
