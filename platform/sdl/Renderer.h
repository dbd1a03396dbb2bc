#pragma once
// Which SDL renderer draws the game: an accelerated one with vsync where there is a GPU, else
// SDL's software renderer, which draws what Mesa's software OpenGL would for a fraction of its
// memory and CPU. SDL_HINT_RENDER_DRIVER, when set, picks the driver instead.

#include <SDL.h>

namespace pw {

struct ChosenRenderer {
    SDL_Renderer* renderer = nullptr;  // null: none could be made (SDL_GetError says why)
    bool keepsFrame = false;           // the software renderer's frame survives a present
};

// `verbose`: names the renderer on stderr.
ChosenRenderer CreateRenderer(SDL_Window* window, bool verbose);

}  // namespace pw
