#pragma once
// Draws draw items with an SDL renderer. Art is rasterised at the size it is shown in output
// pixels (SVG stays sharp at any window size) and cached by path and size; only what is drawn
// is ever loaded. Text is rendered with SDL2_ttf into one texture per label, redone only when
// its text or pixel size changes (colour is applied as a modulation). Art or a font that cannot
// load gets one message naming the file and a placeholder; drawing goes on.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "platform/sdl/ArtCache.h"

namespace pw {

class Painter {
public:
    // `artCacheDir`: where SVG rasters are kept between runs (ArtCache.h); empty for nowhere.
    Painter(SDL_Renderer* renderer, std::string assetsDir, std::string artCacheDir = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // The font for every text; without one, texts are not drawn (the message says why).
    void LoadFont(const std::string& assetPath);

    // One frame: Begin clears the output and fits the canvas, Draw paints items in order, End
    // lets go of art not drawn lately once the cache holds more than its budget.
    void Begin(const Letterbox& box);
    void Draw(std::span<const DrawItem> items);
    void End();
    // Textures are gone (a lost device): everything is made afresh when next drawn.
    void Forget();

    static constexpr std::size_t kArtBudgetBytes = 48u << 20;

private:
    struct ArtKey {
        std::string path;
        int w, h;
    };
    struct ArtKeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            const std::string_view pa = a.path, pb = b.path;
            return std::tie(pa, a.w, a.h) < std::tie(pb, b.w, b.h);
        }
    };
    struct ArtView {
        std::string_view path;
        int w, h;
    };
    struct Art {
        SDL_Texture* texture = nullptr;  // null: it failed to load; draw the placeholder
        bool opaque = false;             // every pixel opaque: copied without blending
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Text {
        std::string text;
        int pixelSize = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };

    Art& art(std::string_view path, int w, int h);
    Text* text(const DrawItem& item, int pixelSize);
    SDL_Surface* loadSurface(const std::string& path, int w, int h);
    // An SVG at w x h, from the art cache or rasterised (and then stored there).
    SDL_Texture* cachedSvg(const std::string& path, int w, int h, bool* opaque);
    SDL_Texture* readCached(std::uint64_t key, int w, int h, bool* opaque);
    void reportOnce(const std::string& file, const std::string& why);
    void drawSprite(const DrawItem& item);
    void drawText(const DrawItem& item);
    void drawPlaceholder(const SDL_Rect& r);
    SDL_Rect pixels(const CanvasRect& rect) const;

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    ArtCache cache_;
    bool softwareRenderer_ = false;  // its streaming textures are locked in place: no copy
    TTF_Font* font_ = nullptr;
    int fontPixelSize_ = 0;
    Letterbox box_;
    float artScale_ = 0.0f;  // the scale the cached art was rasterised for
    std::uint64_t frame_ = 0;
    std::size_t artBytes_ = 0;
    std::map<ArtKey, Art, ArtKeyLess> art_;
    std::map<const void*, Text> texts_;
    std::set<std::string> reported_;
};

}  // namespace pw
