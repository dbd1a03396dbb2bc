#pragma once
// Draws draw items with an SDL renderer: fills, the pictures that Pictures supplies at the size
// they are shown in output pixels, and texts. Text is rendered with SDL2_ttf into one texture
// per label, redone only when its text or pixel size changes (colour is applied as a
// modulation). A font that cannot load gets one message naming the file; a picture that cannot
// is drawn as a placeholder. Drawing goes on.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "platform/sdl/Pictures.h"

namespace pw {

class Painter {
public:
    // `pictures` must outlive the painter.
    Painter(SDL_Renderer* renderer, Pictures& pictures);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // For a software renderer, the surface it draws into (the window's, asked again each
    // time: a resize replaces it). Cached art drawn untinted at its size is then written
    // straight into it from its runs (Pictures::KeepAsRuns), blended where an antialiased
    // edge is not opaque, and never held as a texture.
    void DrawStraightInto(std::function<SDL_Surface*()> target);

    // The font for every text (below the pictures' assets folder); without one, texts are not
    // drawn (the message says why).
    void LoadFont(const std::string& assetPath);

    // One frame: Begin clears the output and fits the canvas, Draw paints items in order, End
    // lets go of pictures over their budget (Pictures::Trim) and of labels not drawn lately.
    void Begin(const Letterbox& box);
    // Begin for a frame drawn over the last one, repainting only `damage` (output pixels): for
    // renderers whose frame survives a present.
    void BeginDamaged(const Letterbox& box, const SDL_Rect& damage);
    void Draw(std::span<const DrawItem> items);
    // The output pixels an item paints under the letterbox of the last Begin (empty if none).
    SDL_Rect Bounds(const DrawItem& item);
    void End();
    // Textures are gone (a lost device): the labels are made afresh when next drawn (and the
    // pictures, after Pictures::Forget).
    void Forget();

    // A whole frame. With `patch`, the frame on screen is taken to be the last one painted (the
    // software renderer keeps it across presents) and only the pixels around items that
    // changed are painted again: a walking figure, a ticking label, not the whole screen.
    void Paint(const Letterbox& box, std::span<const DrawItem> items, bool patch);
    // The frame on screen is not ours any more (exposed, resized): the next Paint is whole.
    void Invalidate() { shown_.clear(); }

private:
    struct Text {
        std::string text;
        int pixelSize = 0;
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        std::uint64_t lastUsed = 0;
    };

    // With workers: waits for the first versions of the pictures of `items`.
    void settle(std::span<const DrawItem> items);
    Text* text(const DrawItem& item, int pixelSize);
    void reportOnce(const std::string& file, const std::string& why);
    void drawSprite(const DrawItem& item);
    void drawText(const DrawItem& item);
    // Runs written straight into the target at `r`, under the renderer's clip, and blended
    // where they are not opaque; false when the target cannot take them (another renderer
    // state or pixel format) or too much of them would be blended.
    bool drawRuns(const ArtRuns& runs, const SDL_Rect& r);
    static constexpr int kMostBlendedRows = 16;
    static constexpr Uint32 kRunsFormat = SDL_PIXELFORMAT_ABGR8888;  // ArtRuns::kStored
    // A texture copied to `r` under the renderer's clip.
    void copyShown(SDL_Texture* texture, const SDL_Rect& r);
    // Where a text item's image goes (its box, shrunk to fit), or null when it shows nothing.
    Text* placeText(const DrawItem& item, SDL_Rect* where);
    int shadowOffset(const Text& t) const { return std::max(1, t.pixelSize / 18); }
    void clipToView(const SDL_Rect* within);
    void drawPlaceholder(const SDL_Rect& r);
    SDL_Rect pixels(const CanvasRect& rect) const;

    SDL_Renderer* renderer_;
    Pictures& pictures_;
    std::function<SDL_Surface*()> straightTarget_;
    SDL_Surface* scratch_ = nullptr;  // rows of runs to be blended
    std::vector<Pictures::Wanted> wanted_;  // by settle, kept for its capacity
    std::string fontBytes_;
    TTF_Font* font_ = nullptr;
    int fontPixelSize_ = 0;
    Letterbox box_;
    std::uint64_t frame_ = 0;
    std::map<const void*, Text> texts_;
    std::set<std::string> reported_;
    struct ShownItem {
        std::uint64_t fingerprint;
        SDL_Rect bounds;  // output pixels
    };
    std::vector<ShownItem> shown_;   // the last frame painted, item by item (when patching)
    std::vector<ShownItem> coming_;  // the one being painted
};

}  // namespace pw
