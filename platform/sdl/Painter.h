#pragma once
// Draws draw items with an SDL renderer. Art is rasterised at the size it is shown in output
// pixels (SVG stays sharp at any window size) and cached by path and size; only what is drawn
// is ever loaded. Text is rendered with SDL2_ttf into one texture per label, redone only when
// its text or pixel size changes (colour is applied as a modulation). Art or a font that cannot
// load gets one message naming the file and a placeholder; drawing goes on.

#include <SDL.h>
#include <SDL_ttf.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Draw.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/Rasteriser.h"

namespace pw {

class Painter {
public:
    // `artCacheDir`: where SVG rasters are kept between runs (ArtCache.h); empty for nowhere.
    Painter(SDL_Renderer* renderer, std::string assetsDir, std::string artCacheDir = {});
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Art not read from the cache is rasterised by worker threads (Rasteriser.h): first drawn
    // from its preview (Previews.h) or, without one, rasterised coarse, at a quarter of its
    // size and a sixteenth of the work, which a frame waits for (up to kCoarseDeadline, while
    // `keepWaiting` says so); then whole, in the background once StartRefining was called.
    // Collect puts the whole pictures in.
    void UseWorkers(std::function<bool()> keepWaiting, int workers = 0);
    // Without workers every picture is rasterised whole, on the calling thread: at once, or,
    // after this, drawn first from its preview or else rasterised coarse, and made whole by
    // Collect, one picture a call, once refining started (a page, which has no threads to
    // spare).
    void PreviewFirst() { previewFirst_ = true; }
    void StartRefining();
    // Rasterises a picture that a scene about to be shown will draw at `size` (canvas units,
    // under the letterbox of the last frame) into the art cache, in the background, unless
    // it is there already. Quiet: a picture that cannot load says so when it is drawn.
    void Prefetch(std::string_view path, Vec2 size);
    // Refines now and waits for every picture asked for to come in whole (or give up).
    void FinishPictures();
    // Takes what the workers finished (without workers: makes one picture on screen whole);
    // true when a picture on screen got sharper (repaint).
    bool Collect();
    static constexpr std::chrono::milliseconds kCoarseDeadline{3000};
    static constexpr std::chrono::milliseconds kWholeDeadline{20000};
    static constexpr int kCoarseDivisor = 4;

    // The font for every text; without one, texts are not drawn (the message says why).
    void LoadFont(const std::string& assetPath);

    // One frame: Begin clears the output and fits the canvas, Draw paints items in order, End
    // lets go of art not drawn lately once the cache holds more than its budget.
    void Begin(const Letterbox& box);
    // Begin for a frame drawn over the last one, repainting only `damage` (output pixels): for
    // renderers whose frame survives a present.
    void BeginDamaged(const Letterbox& box, const SDL_Rect& damage);
    void Draw(std::span<const DrawItem> items);
    // The output pixels an item paints under the letterbox of the last Begin (empty if none).
    SDL_Rect Bounds(const DrawItem& item);
    void End();
    // Textures are gone (a lost device): everything is made afresh when next drawn.
    void Forget();

    // A whole frame. With `patch`, the frame on screen is taken to be the last one painted (the
    // software renderer keeps it across presents) and only the pixels around items that
    // changed are painted again: a walking figure, a ticking label, not the whole screen.
    void Paint(const Letterbox& box, std::span<const DrawItem> items, bool patch);
    // The frame on screen is not ours any more (exposed, resized): the next Paint is whole.
    void Invalidate() { shown_.clear(); }

    static constexpr std::size_t kArtBudgetBytes = 48u << 20;
    // The most pixels one picture is decoded or rasterised to (64 MiB): a 4K screen is 8.3
    // million. A PNG with more is refused; an SVG shown larger is rasterised smaller.
    static constexpr std::uint64_t kMaxPicturePixels = 16u << 20;
    // Why a picture file is refused before it is decoded ("not an SVG or PNG picture", a PNG of
    // too many pixels); empty when it may be decoded. `check` asks the same.
    static std::string RefusePicture(std::string_view path, std::string_view bytes);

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
        SDL_Texture* texture = nullptr;  // null: it failed to load (placeholder) or is coming
        std::shared_ptr<Rasteriser::Job> coarse, whole;  // with workers: on their way
        bool wholeQueued = false;
        bool inFlight = false;  // a job of its own is not taken yet
        bool sharpen = false;   // without workers: drawn from its preview, to be made whole
        std::string path;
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
    // The size a picture shown at w x h is rasterised at (no more than kMaxPicturePixels).
    static std::pair<int, int> rasterSize(int w, int h);
    // With workers: the first rasterising of an SVG at w x h, drawn at shownW x shownH.
    void requestSvg(Art& a, const std::string& path, int w, int h);
    // Without workers: an SVG from the cache, its preview or rasterised now.
    void placeSvg(Art& a, const std::string& path, int w, int h);
    // Without workers: one picture drawn from its preview made whole (every one with `all`).
    bool sharpen(bool all);
    // The preview of the picture at `path` with these bytes; null when there is none.
    SDL_Texture* previewTexture(const std::string& path, std::string_view source, bool* opaque);
    bool takeJob(Art& a, std::shared_ptr<Rasteriser::Job>& job, bool whole);
    void dropJobs(Art& a);
    // Lets go of an art's texture and of anything still coming for it.
    void release(Art& a);
    void releaseAll();
    // Waits for the coarse pictures of `items` (with workers).
    void settle(std::span<const DrawItem> items);
    Text* text(const DrawItem& item, int pixelSize);
    // The file's bytes, or nothing after a message saying why not.
    std::optional<std::string> readPicture(const std::string& path);
    // A picture that is not an SVG, read and decoded.
    SDL_Surface* loadSurface(const std::string& path);
    // The bytes of a picture that is not an SVG, decoded; null after a message naming `path`.
    SDL_Surface* decode(const std::string& path, std::string_view bytes);
    // An SVG rasterised at w x h, and stored in the art cache under `key`.
    SDL_Texture* rasteriseSvg(const std::string& path, std::string_view source, std::uint64_t key,
                              int w, int h, bool* opaque);
    SDL_Texture* readCached(std::uint64_t key, int w, int h, bool* opaque);
    void reportOnce(const std::string& file, const std::string& why);
    void drawSprite(const DrawItem& item);
    void drawText(const DrawItem& item);
    // A texture copied to `r` under the renderer's clip.
    void copyShown(SDL_Texture* texture, const SDL_Rect& r);
    // Where a text item's image goes (its box, shrunk to fit), or null when it shows nothing.
    Text* placeText(const DrawItem& item, SDL_Rect* where);
    int shadowOffset(const Text& t) const { return std::max(1, t.pixelSize / 18); }
    void clipToView(const SDL_Rect* within);
    void drawPlaceholder(const SDL_Rect& r);
    SDL_Rect pixels(const CanvasRect& rect) const;

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::shared_ptr<ArtCache> cache_;  // shared with the workers, which store what they make
    std::unique_ptr<Rasteriser> rasteriser_;
    std::function<bool()> keepWaiting_;
    bool refining_ = false;
    bool previewFirst_ = false;
    std::size_t inFlight_ = 0;    // arts with a job on its way
    std::size_t sharpening_ = 0;  // arts drawn from their preview, to be made whole
    std::set<std::uint64_t> prefetched_;  // cache keys asked for by Prefetch
    bool softwareRenderer_ = false;  // its streaming textures are locked in place: no copy
    std::string fontBytes_;
    TTF_Font* font_ = nullptr;
    int fontPixelSize_ = 0;
    Letterbox box_;
    float artScale_ = 0.0f;  // the scale the cached art was rasterised for
    std::uint64_t frame_ = 0;
    std::size_t artBytes_ = 0;
    std::map<ArtKey, Art, ArtKeyLess> art_;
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
