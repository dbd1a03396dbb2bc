#pragma once
// The pictures the painter draws, as textures of the size they are shown in output pixels (SVG
// stays sharp at any window size), kept by path and size; only what is drawn is ever loaded.
// Where they come from: the art cache (ArtCache.h), a preview (Previews.h), a coarse and then
// a whole rasterising (by worker threads, Rasteriser.h, or on the calling thread), or a decoded
// PNG. A picture that cannot load gets one message naming the file and is drawn as a
// placeholder.

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "platform/sdl/ArtCache.h"
#include "platform/sdl/PictureLimits.h"
#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SvgBands.h"

namespace pw {

// The size limits (kMaxPicturePixels, kSceneBudgetBytes, PixelSize, ...) are PictureLimits'.
class Pictures : public PictureLimits {
public:
    // `artCacheDir`: where SVG rasters are kept between runs (ArtCache.h); empty for nowhere.
    Pictures(SDL_Renderer* renderer, std::string assetsDir, std::string artCacheDir = {});
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    const std::string& assetsDir() const { return assetsDir_; }
    bool softwareRenderer() const { return softwareRenderer_; }

    // Art not read from the cache is rasterised by worker threads (Rasteriser.h): first drawn
    // from its preview (Previews.h) or, without one, rasterised coarse, at a quarter of its
    // size and a sixteenth of the work, which a frame waits for (up to kCoarseDeadline, while
    // `keepWaiting` says so); then whole, in the background once StartRefining was called.
    // Collect puts the whole pictures in.
    void UseWorkers(std::function<bool()> keepWaiting, int workers = 0);
    // Without workers every picture is rasterised whole, on the calling thread: at once, or,
    // after this, drawn first from its preview or else rasterised coarse (by `bands`), and
    // made whole by Collect once refining started, a band of rows at a time within
    // kFrameBudget a call, so that no frame is long (a page, which has no threads to spare).
    // A picture is shown only once it is whole; one no longer drawn when its turn comes is let
    // go with the work done on it. `bands`: SDL_image's, whole in one band, unless given;
    // `clock`: seconds, steady, for the budget.
    void PreviewFirst(std::shared_ptr<SvgBands> bands = nullptr, std::function<double()> clock = {});
    static constexpr double kFrameBudget = 0.008;
    // Art read from the cache is kept as its runs (ArtRuns), not as a texture, for a painter
    // that draws them straight into the pixels its renderer draws into
    // (Painter::DrawStraightInto): a tenth of the memory for flat art.
    void KeepAsRuns() { keepRuns_ = softwareRenderer_; }
    void StartRefining();
    // Readies a picture that a scene about to be shown will draw at `size` (canvas units, at
    // the scale of the last frame), so that scene opens sharp. With workers: rasterised into
    // the art cache in the background, unless it is there already. Without (a page): made
    // whole in memory by later Collects that find nothing on screen to sharpen, in bands as
    // those are, first asked first made, while it fits in the budget beside what is held.
    // Quiet: a picture that cannot load says so when it is drawn.
    void Prefetch(std::string_view path, Vec2 size);
    // Refines now and waits for every picture asked for to come in whole (or give up).
    void FinishPictures();
    // Takes what the workers finished (without workers: makes bands of the pictures on screen
    // still drawn from their first versions, then of those prefetched, for kFrameBudget);
    // true when a picture on screen got sharper (repaint).
    bool Collect();
    // A picture drawn in the last frame is still on its way to being whole (or, with
    // workers, to its first version).
    bool Coming() const;
    static constexpr std::chrono::milliseconds kCoarseDeadline{3000};
    static constexpr std::chrono::milliseconds kWholeDeadline{20000};
    static constexpr int kCoarseDivisor = 4;

    // Pictures not drawn lately are let go once all of them hold more than this.
    static constexpr std::size_t kArtBudgetBytes = 48u << 20;
    // The bytes all pictures hold now.
    std::size_t decodedBytes() const { return artBytes_; }
    // Why a picture file is refused before it is decoded ("not an SVG or PNG picture", a PNG of
    // too many pixels); empty when it may be decoded. `check` asks the same.
    static std::string RefusePicture(std::string_view path, std::string_view bytes);

    // What the painter asks of them, frame by frame.
    // A frame begins, drawn at `scale` output pixels a canvas unit: pictures made for another
    // scale are let go, since they would be blurred or wasteful.
    void BeginFrame(float scale);
    struct Shown {
        SDL_Texture* texture = nullptr;  // null: it failed to load (placeholder) or is coming
        bool coming = false;             // on its way, not yet drawable
        bool opaque = false;             // every pixel opaque: copied without blending
        ArtRuns* runs = nullptr;         // kept as its runs (KeepAsRuns): no texture yet
    };
    // The picture at `path` shown at w x h output pixels, asked for when first wanted.
    Shown Get(std::string_view path, int w, int h);
    // The texture of a picture kept as its runs, made when it is first drawn some way runs
    // cannot be (tinted, faded, stretched, blended where it is not opaque); the runs go then.
    SDL_Texture* Unpack(std::string_view path, int w, int h);
    struct Wanted {
        std::string_view path;
        int w, h;
    };
    // With workers: asks for every one and waits for their first versions (see UseWorkers).
    void Settle(std::span<const Wanted> wanted);
    bool workers() const { return rasteriser_ != nullptr; }
    // Once they hold more than their budget, lets go of pictures not drawn this frame.
    void Trim();
    // Textures are gone (a lost device): everything is made afresh when next drawn.
    void Forget();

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
        SDL_Texture* texture = nullptr;  // null: it failed to load (placeholder), is coming, or is runs
        std::unique_ptr<ArtRuns> runs;
        std::shared_ptr<Rasteriser::Job> coarse, whole;  // with workers: on their way
        bool wholeQueued = false;
        bool inFlight = false;  // a job of its own is not taken yet
        bool sharpen = false;   // without workers: drawn from its preview, to be made whole
        std::string path;
        int rasterW = 0, rasterH = 0;    // its whole version's pixels, within the budgets
        bool opaque = false;             // every pixel opaque: copied without blending
        std::size_t bytes = 0;
        std::uint64_t lastUsed = 0;
    };

    Art& art(std::string_view path, int w, int h);
    // Lets go of pictures not drawn this frame, least recently drawn first, until all of them
    // hold no more than `budget`.
    void trimTo(std::size_t budget);
    // The raster size of a new picture of w x h pixels that keeps within kSceneBudgetBytes;
    // 0 x 0 when nothing is left for it.
    std::pair<int, int> withinSceneBudget(const std::string& path, int w, int h);
    // With workers: the first rasterising of an SVG at w x h, drawn at shownW x shownH.
    void requestSvg(Art& a, const std::string& path, int w, int h);
    // Without workers: an SVG from the cache, its preview or rasterised now.
    void placeSvg(Art& a, const std::string& path, int w, int h);
    // Without workers, after PreviewFirst: a picture made a band at a time; `art` is the one it
    // sharpens, null for one asked for by Prefetch (`key`), which gets an art once whole.
    // Its texture takes each band as it is made, so that no frame uploads the whole picture;
    // it is drawn only once whole.
    struct Making {
        Art* art = nullptr;
        ArtKey key;
        std::unique_ptr<SvgBands::Job> job;
        BandPace pace{kFrameBudget};
        SDL_Texture* texture = nullptr;
        int uploaded = 0;  // rows of the texture from the job
        Making() = default;
        Making(const Making&) = delete;
        Making& operator=(const Making&) = delete;
        ~Making() {
            if (texture) SDL_DestroyTexture(texture);
        }
    };
    // A Making of the SVG at `path` at w x h, with its texture; null when it cannot start: a
    // texture that cannot be made is said, a picture that cannot be parsed only with `say`
    // (else it is said when drawn).
    std::unique_ptr<Making> making(const std::string& path, int w, int h, bool say);
    // The rows made since the last upload, into the texture.
    void upload(Making& m);
    // Bands of the pictures to make until `deadline`; true when one on screen got sharper.
    bool makeUntil(double deadline);
    // Starts making the art at `key` whole; false, with it left as it is, when it cannot be.
    bool startSharpening(const ArtKey& key, Art& a);
    // The next picture to make: the first on screen still drawn from its first version, else
    // the next asked for by Prefetch that fits; false for none.
    bool startMaking();
    // Whether what is being made is still wanted: its art drawn in the last frame, or, asked
    // for by Prefetch, nothing on screen to sharpen before it.
    bool stillWanted();
    // The picture made whole put in; true when it is on screen.
    bool finishMaking();
    // Every picture drawn from its first version made whole now.
    void sharpenAll();
    // The SVG at `path` rasterised now at w x h by `bands_` into a texture.
    SDL_Texture* rasteriseBands(const std::string& path, std::string_view source, int w, int h, bool* opaque);
    // A texture of a job's whole picture; null after saying why.
    SDL_Texture* textureOfJob(const std::string& path, const SvgBands::Job& job);
    // Without workers: whether a picture on screen is still drawn from its preview.
    bool sharpeningOnScreen() const;
    // The preview of the picture at `path` with these bytes; null when there is none.
    SDL_Texture* previewTexture(const std::string& path, std::string_view source, bool* opaque);
    bool takeJob(Art& a, std::shared_ptr<Rasteriser::Job>& job, bool whole);
    void dropJobs(Art& a);
    // Lets go of an art's texture and of anything still coming for it.
    void release(Art& a);
    // The file's bytes, or nothing after a message saying why not.
    std::optional<std::string> readPicture(const std::string& path);
    // A picture that is not an SVG, read and decoded.
    SDL_Surface* loadSurface(const std::string& path);
    // The bytes of a picture that is not an SVG, decoded; null after a message naming `path`.
    SDL_Surface* decode(const std::string& path, std::string_view bytes);
    // An SVG rasterised at w x h, and stored in the art cache under `key`.
    SDL_Texture* rasteriseSvg(const std::string& path, std::string_view source, std::uint64_t key,
                              int w, int h, bool* opaque);
    // The art's picture from the cache, as runs or a texture; false when it is not there.
    bool readCached(Art& a, std::uint64_t key, int w, int h);
    // A texture holding the runs' pixels.
    SDL_Texture* textureOf(const ArtRuns& runs);
    void reportOnce(const std::string& file, const std::string& why);

    SDL_Renderer* renderer_;
    std::string assetsDir_;
    std::shared_ptr<ArtCache> cache_;  // shared with the workers, which store what they make
    std::unique_ptr<Rasteriser> rasteriser_;
    std::function<bool()> keepWaiting_;
    bool refining_ = false;
    bool previewFirst_ = false;
    std::shared_ptr<SvgBands> bands_;  // after PreviewFirst
    std::function<double()> clock_;
    std::unique_ptr<Making> making_;
    std::size_t inFlight_ = 0;    // arts with a job on its way
    std::size_t sharpening_ = 0;  // arts drawn from their preview, to be made whole
    std::set<std::uint64_t> prefetched_;  // cache keys asked for by Prefetch
    // Without workers: pictures asked for by Prefetch, by shown size, still to be made.
    std::deque<ArtKey> warming_;
    bool softwareRenderer_ = false;  // its streaming textures are locked in place: no copy
    bool keepRuns_ = false;
    float scale_ = 0.0f;  // the scale the art was rasterised for
    std::uint64_t frame_ = 0;
    bool overBudgetSaid_ = false;
    std::size_t artBytes_ = 0;
    std::map<ArtKey, Art, ArtKeyLess> art_;
    std::set<std::string> reported_;
};

}  // namespace pw
