// The floor of our stack: what any SDL2 game with images, text and sound pays to show its first
// frame. SDL video, events and audio, SDL2_image, SDL2_ttf and SDL2_mixer; a 1280x720 window
// with SDL's default renderer; one line of Chinese text in the game's font; one present; exit.
// bench/compare.sh runs it beside `partywalk --exit-after-frames 1`.
//
// Usage: floor [ASSETS_DIR]

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <cstdio>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif
#include <string>

namespace {

int Fail(const char* what, const char* why) {
    std::fprintf(stderr, "floor: %s: %s\n", what, why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string assets = argc > 1 ? argv[1] : PW_ASSETS_DIR;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_AUDIO) != 0)
        return Fail("SDL_Init", SDL_GetError());
    IMG_Init(IMG_INIT_PNG);
    if (TTF_Init() != 0) return Fail("TTF_Init", TTF_GetError());
    Mix_Init(MIX_INIT_OGG);
    // No audio device is not a failure: a game goes on silent.
    const bool audio = Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0;

    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          1280, 720, 0);
    if (!window) return Fail("SDL_CreateWindow", SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) return Fail("SDL_CreateRenderer", SDL_GetError());

    const std::string fontPath = assets + "/fonts/partywalk-cjk.otf";
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), 48);
    if (!font) return Fail(fontPath.c_str(), TTF_GetError());
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "是否观看广告增加30秒游戏时间", {255, 255, 255, 255});
    if (!line) return Fail("TTF_RenderUTF8_Blended", TTF_GetError());
    SDL_Texture* text = SDL_CreateTextureFromSurface(renderer, line);
    const SDL_Rect at{(1280 - line->w) / 2, (720 - line->h) / 2, line->w, line->h};
    SDL_FreeSurface(line);

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(renderer, 30, 40, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, text, nullptr, &at);
    SDL_RenderPresent(renderer);
#if defined(__EMSCRIPTEN__)
    // A page keeps its last frame; the figures want the time it appeared.
    std::printf("first frame at %.0f ms\n", emscripten_get_now());
    return 0;
#endif

    SDL_DestroyTexture(text);
    TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    if (audio) Mix_CloseAudio();
    Mix_Quit();
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return 0;
}
