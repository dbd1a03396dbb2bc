#pragma once
// When a developer's overlay is shown or hidden: F1 on a keyboard, or a long press in the top
// left corner of a touch screen (where the game has no button).

#include <SDL.h>

namespace pw {

class OverlayToggle {
public:
    static constexpr Uint32 kLongPressMs = 800;
    static constexpr float kCorner = 0.08f;  // of the window's width and height, top left

    // True when the event was F1, which the game then does not see. Touches go on to the game.
    bool Handle(const SDL_Event& event);
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
    bool cornerHeld_ = false;
    Uint32 cornerDownAt_ = 0;
};

}  // namespace pw
