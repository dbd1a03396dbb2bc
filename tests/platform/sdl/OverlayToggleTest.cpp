/*
 * Drives OverlayToggle with hand-built SDL events and no window, reading two things after each:
 * whether Handle claimed the event, and whether the overlay is now shown. F1 is claimed, while
 * finger events only steer the toggle and are passed on.
 */
#include "platform/sdl/OverlayToggle.h"

#include <gtest/gtest.h>

namespace pw {
namespace {

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

SDL_Event Finger(Uint32 type, float x, float y, Uint32 at) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.timestamp = at;
    return e;
}

TEST(OverlayToggle, F1ShowsAndHidesAndIsKeptFromTheGame) {
    OverlayToggle t;
    EXPECT_FALSE(t.Handle(Key(SDLK_ESCAPE)));
    EXPECT_TRUE(t.Handle(Key(SDLK_F1)));
    EXPECT_TRUE(t.shown());
    EXPECT_TRUE(t.Handle(Key(SDLK_F1, 1)));  // held down: one toggle
    EXPECT_TRUE(t.shown());
    EXPECT_TRUE(t.Handle(Key(SDLK_F1)));
    EXPECT_FALSE(t.shown());
}

TEST(OverlayToggle, OnlyALongPressInTheTopLeftCornerToggles) {
    struct Press {
        const char* what;
        float downX, downY, upX, upY;
        Uint32 heldMs;
        bool toggles;
    };
    const Press presses[] = {
        {"long, in the corner", 0.02f, 0.03f, 0.03f, 0.03f, 900, true},
        {"short, in the corner", 0.02f, 0.03f, 0.02f, 0.03f, 300, false},
        {"long, elsewhere", 0.5f, 0.5f, 0.5f, 0.5f, 900, false},
        {"long, slid out of the corner", 0.02f, 0.03f, 0.4f, 0.03f, 900, false},
        {"long, slid into the corner", 0.4f, 0.4f, 0.02f, 0.03f, 900, false},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        OverlayToggle t;
        // A fresh toggle starts hidden, so shown() at the end equals "this press toggled". Both
        // finger events return false even when the press toggles, so the game still gets them. The
        // first row goes down at 1000 and up at 1900, held for 900 ms.
        EXPECT_FALSE(t.Handle(Finger(SDL_FINGERDOWN, p.downX, p.downY, 1000)));
        EXPECT_FALSE(t.Handle(Finger(SDL_FINGERUP, p.upX, p.upY, 1000 + p.heldMs)));
        EXPECT_EQ(t.shown(), p.toggles);
    }
}

}  // namespace
}  // namespace pw
