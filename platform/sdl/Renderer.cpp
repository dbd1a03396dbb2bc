#include "platform/sdl/Renderer.h"

#include <cstdio>
#include <filesystem>
#include <string_view>

namespace pw {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in GL headers

// Whether the only OpenGL here can be a software one (Mesa's llvmpipe): then SDL's own
// software renderer draws the same for a fraction of the memory and CPU. Decided without
// creating a GL context, which alone costs what we would save.
bool OnlySoftwareGl() {
#if defined(__linux__) && !defined(__ANDROID__)
    const char* forced = SDL_getenv("LIBGL_ALWAYS_SOFTWARE");
    if (forced && *forced && std::string_view(forced) != "0") return true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().starts_with("renderD")) return false;
    return !std::filesystem::exists("/dev/nvidia0", ec);
#else
    return false;
#endif
}

// A GL renderer that turned out to run on a software rasteriser anyway.
bool IsSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
    const std::string_view name = info.name;
    if (!name.starts_with("opengl")) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString || !SDL_GL_GetCurrentContext()) return false;
    const auto* text = reinterpret_cast<const char*>(getString(kGlRenderer));
    if (!text) return false;
    const std::string_view gl = text;
    for (std::string_view soft : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"})
        if (gl.find(soft) != std::string_view::npos) return true;
    return false;
}

}  // namespace

ChosenRenderer CreateRenderer(SDL_Window* window, bool verbose) {
    SDL_Renderer* renderer = nullptr;
#if defined(__EMSCRIPTEN__)
    // The renderer draws in two dimensions: a page's WebGL context needs no depth buffer, which
    // would be allocated at the screen's size before the first frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    if (const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER)) {
        // SDL's software renderer draws into the window's surface, which SDL otherwise backs
        // with an OpenGL texture: asked for software, draw without any OpenGL.
        if (SDL_strcasecmp(forced, "software") == 0 && !SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION))
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    } else if (!OnlySoftwareGl()) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (renderer && IsSoftwareGl(renderer)) {
            SDL_DestroyRenderer(renderer);
            renderer = nullptr;
        }
    }
    if (!renderer) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    ChosenRenderer chosen{renderer};
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        chosen.keepsFrame = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        if (verbose)
            std::fprintf(stderr, "renderer %s%s\n", info.name,
                         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 ? " with vsync" : "");
    }
    return chosen;
}

}  // namespace pw
