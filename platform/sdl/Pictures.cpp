/*
 * Keeps the decoded form of each picture at each output size it is shown at, and counts what that
 * costs in memory. A lookup goes through art(), which finds an entry or makes one: a PNG is
 * decoded at its own size, an SVG comes from the disk cache or is rasterised. An SVG may start as
 * a preview or a coarse version, which Collect later replaces, either with finished worker jobs or
 * with rows made here under a time limit. BeginFrame must come first in a frame, since its counter
 * tells the pictures in use from those that may be let go. The byte total, the counts of
 * unfinished pictures and the one picture being made are shared state that each path has to keep
 * in step.
 */
#include "platform/sdl/Pictures.h"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>  // std::memcpy
#include <filesystem>
#include <vector>

#include "engine/AssetFile.h"
#include "platform/sdl/Previews.h"

namespace pw {

namespace {

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// 32-bit pixels with alpha in the top byte (ABGR8888, ARGB8888), all of it 255.
bool OpaqueRows(const void* pixels, int pitch, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const auto* row = static_cast<const Uint8*>(pixels) + std::ptrdiff_t(y) * pitch;
        for (int x = 0; x < w; ++x) {
            Uint32 p = 0;
            std::memcpy(&p, row + x * 4, 4);
            if ((p >> 24) != 0xFF) return false;
        }
    }
    return true;
}

// A false answer costs only a blend when the picture is drawn, so a layout that OpaqueRows cannot
// read, or a failed lock, counts as not opaque.
bool IsOpaque(SDL_Surface* s) {
    if (!s->format->Amask) return true;
    if (s->format->BytesPerPixel != 4 || s->format->Amask != 0xFF000000u) return false;
    if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
    const bool opaque = OpaqueRows(s->pixels, s->pitch, s->w, s->h);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return opaque;
}

// Width and height from a PNG's header; false when the bytes are not a PNG.
bool PngSize(std::string_view bytes, std::uint64_t* w, std::uint64_t* h) {
    constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    // The 24 bytes are the signature (8), the chunk's length (4), its type (4), the width (4) and
    // the height (4), so the reads at 16 and 20 stay inside.
    if (bytes.size() < 24 || bytes.substr(0, 8) != kSignature || bytes.substr(12, 4) != "IHDR") return false;
    const auto be32 = [&](std::size_t at) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    *w = be32(16);
    *h = be32(20);
    return true;
}

// Three significant digits: 16777216 pixels print as "16.8 megapixels".
std::string Megapixels(std::uint64_t pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g megapixels", double(pixels) / 1e6);
    return text;
}

}  // namespace

Pictures::Pictures(SDL_Renderer* renderer, std::string assetsDir, std::string artCacheDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), cache_(std::make_shared<ArtCache>(std::move(artCacheDir))) {
    SDL_RendererInfo info;
    // A failed query leaves this false, and the picture is then treated as for a GPU.
    softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                        std::string_view(info.name) == "software";
}

Pictures::~Pictures() {
    rasteriser_.reset();  // first: pictures on their way are dropped, no worker replaced
    Forget();
}

// Gives back what an art holds and takes it out of the counts, but leaves artBytes_ and the map
// entry to the caller. The work in making_ has to go with its art, because it points at it.
void Pictures::release(Art& a) {
    dropJobs(a);
    if (making_ && making_->art == &a) making_.reset();  // its work let go
    if (a.sharpen) --sharpening_;
    a.sharpen = false;
    if (a.texture) SDL_DestroyTexture(a.texture);
    a.texture = nullptr;
    a.runs.reset();
}

// Messages already given and the queue of prefetched pictures are kept; BeginFrame clears that
// queue itself when the scale changes.
void Pictures::Forget() {
    making_.reset();
    for (auto& [key, a] : art_) release(a);
    art_.clear();
    artBytes_ = 0;
}

void Pictures::BeginFrame(float scale) {
    ++frame_;
    // Arts are keyed by output pixels, so after a change of scale the old sizes would hardly be
    // asked for again and would only take up the budget.
    if (scale != scale_) {
        Forget();
        warming_.clear();  // asked for at the old scale
        scale_ = scale;
    }
}

// The second value tells a picture still on its way from one that failed: the painter skips the
// first and draws a placeholder for the second. The pointers stay the art's own, and Collect, Trim
// or Forget may end them.
Pictures::Shown Pictures::Get(std::string_view path, int w, int h) {
    const Art& a = art(path, w, h);
    return {a.texture, a.texture == nullptr && a.coarse != nullptr, a.opaque, a.runs.get()};
}

// Swaps the runs for a texture, for draws that cannot use runs (tinted, for instance). An art
// holds one or the other, so the cost of the runs is taken off the total before the texture's is
// added.
SDL_Texture* Pictures::Unpack(std::string_view path, int w, int h) {
    Art& a = art(path, w, h);
    if (a.texture || !a.runs) return a.texture;
    a.texture = textureOf(*a.runs);
    if (!a.texture) return nullptr;  // drawn as a placeholder
    artBytes_ -= a.bytes;
    a.runs.reset();
    a.bytes = std::size_t(a.rasterW) * std::size_t(a.rasterH) * 4;
    artBytes_ += a.bytes;
    return a.texture;
}

void Pictures::Trim() { trimTo(kArtBudgetBytes); }

void Pictures::trimTo(std::size_t budget) {
    if (artBytes_ <= budget) return;
    std::vector<std::pair<std::uint64_t, decltype(art_)::iterator>> old;
    // Art drawn this frame is spared even when that leaves the total over the budget, since the
    // painter may still be using it. Entries with neither texture nor runs are passed over as
    // well.
    for (auto it = art_.begin(); it != art_.end(); ++it)
        if ((it->second.texture || it->second.runs) && it->second.lastUsed != frame_)
            old.emplace_back(it->second.lastUsed, it);
    // Least recently drawn first, so that the loop below can stop as soon as the total fits.
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, it] : old) {
        if (artBytes_ <= budget) break;
        artBytes_ -= it->second.bytes;
        release(it->second);
        art_.erase(it);
    }
}

// Returns the size at which a picture may be decoded beside what is already held: its own, a
// smaller one in the same proportions, or 0 x 0 for none. It may erase other arts on the way, so
// the caller must not hold on to one that was not drawn this frame.
std::pair<int, int> Pictures::withinSceneBudget(const std::string& path, int w, int h) {
    const std::size_t bytes = std::size_t(w) * std::size_t(h) * 4;
    if (artBytes_ + bytes <= kSceneBudgetBytes) return {w, h};
    // Trims far enough to leave room for the newcomer: for one of 40 MiB, down to 216 of the 256
    // MiB.
    trimTo(kSceneBudgetBytes - std::min(bytes, kSceneBudgetBytes));
    if (artBytes_ + bytes <= kSceneBudgetBytes) return {w, h};
    if (!overBudgetSaid_) {
        overBudgetSaid_ = true;
        std::fprintf(stderr,
                     "partywalk: the pictures shown at once would take more than the %zu MiB they may "
                     "decoded; %s and those after it are drawn smaller, or as placeholders\n",
                     kSceneBudgetBytes >> 20, path.c_str());
    }
    const std::size_t left = kSceneBudgetBytes > artBytes_ ? kSceneBudgetBytes - artBytes_ : 0;
    // The root spreads the cut over both sides: with 16 MiB left for a picture of 64 MiB, shrink
    // is 0.5 and a quarter of the pixels remain. With nothing left, the sides are still held at 1,
    // so 1 x 1 costs 4 bytes and the test below turns it away.
    const double shrink = std::sqrt(double(left) / double(bytes));
    const int sw = std::max(1, int(w * shrink)), sh = std::max(1, int(h * shrink));
    // Nothing left at all: a placeholder.
    if (std::size_t(sw) * std::size_t(sh) * 4 > left) return {0, 0};
    return {sw, sh};
}

void Pictures::reportOnce(const std::string& file, const std::string& why) {
    // Keyed by the file alone: a second failure of the same file is not printed, even for another
    // reason.
    if (reported_.insert(file).second)
        std::fprintf(stderr, "partywalk: cannot load %s: %s\n", file.c_str(), why.c_str());
}

std::optional<std::string> Pictures::readPicture(const std::string& path) {
    std::string why;
    auto bytes = ReadAssetFile(assetsDir_ + "/" + path, AssetKind::Picture, &why);
    if (!bytes) reportOnce(path, why);
    return bytes;
}

std::string Pictures::RefusePicture(std::string_view path, std::string_view bytes) {
    if (EndsWith(path, ".svg")) return "";
    // Decoded before anything could be said about its size: a 1.5 MB PNG can hold 3 GB.
    std::uint64_t w = 0, h = 0;
    if (!PngSize(bytes, &w, &h)) return "not an SVG or PNG picture";
    // Both sides come from 32-bit fields, so their product fits in 64 bits. 4096 x 4096 is exactly
    // the limit and passes.
    if (w * h > kMaxPicturePixels)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
               Megapixels(kMaxPicturePixels) + " a picture may have";
    return "";
}

SDL_Surface* Pictures::loadSurface(const std::string& path) {
    const std::optional<std::string> bytes = readPicture(path);
    return bytes ? decode(path, *bytes) : nullptr;
}

SDL_Surface* Pictures::decode(const std::string& path, std::string_view bytes) {
    if (const std::string refused = RefusePicture(path, bytes); !refused.empty()) {
        reportOnce(path, refused);
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) {
        reportOnce(path, SDL_GetError());
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load_RW(rw, 0);
    // The load was told not to close the stream, so it is closed here whether or not decoding
    // worked.
    SDL_RWclose(rw);
    if (!surface) reportOnce(path, IMG_GetError());
    return surface;
}

namespace {

// A w x h streaming texture whose locked pixels `fill(pixels, pitch)` writes; null, with no
// texture left over, when it cannot be made or locked or when `fill` says it wrote nothing.
template <class Fill>
SDL_Texture* FilledTexture(SDL_Renderer* renderer, int w, int h, Fill fill) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, kSvgFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* pixels = nullptr;
    int pitch = 0;
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        if (texture) SDL_DestroyTexture(texture);
        return nullptr;
    }
    // After a false the locked pixels may hold anything, so the texture is destroyed rather than
    // returned.
    const bool filled = fill(pixels, pitch);
    SDL_UnlockTexture(texture);
    if (filled) return texture;
    SDL_DestroyTexture(texture);
    return nullptr;
}

// A w x h static texture of `pixels` (rows of w * 4 bytes); null, with no texture left over,
// when it cannot be made or filled.
SDL_Texture* StaticTexture(SDL_Renderer* renderer, int w, int h, const void* pixels) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, kSvgFormat, SDL_TEXTUREACCESS_STATIC, w, h);
    if (texture && SDL_UpdateTexture(texture, nullptr, pixels, w * 4) == 0) return texture;
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
}

}  // namespace

SDL_Texture* Pictures::textureOf(const ArtRuns& runs) {
    return FilledTexture(renderer_, runs.width(), runs.height(), [&](void* pixels, int pitch) {
        runs.Copy(0, 0, runs.width(), runs.height(), pixels, pitch);
        return true;
    });
}

// Fills the art from the disk cache and tells whether it now has something to draw. On false the
// caller goes on to make the picture, so a damaged entry or a texture that cannot be made costs
// time, not the picture.
bool Pictures::readCached(Art& a, std::uint64_t key, int w, int h) {
    if (!cache_->Has(key)) return false;
    if (softwareRenderer_) {
        // Flat art comes as runs: kept so, for the painter to draw straight from, or decoded
        // into the streaming texture's own pixels, which the renderer draws from.
        if (std::optional<ArtRuns> runs = cache_->ReadRuns(key, w, h)) {
            a.opaque = runs->opaque();
            if (keepRuns_) a.runs = std::make_unique<ArtRuns>(std::move(*runs));
            else a.texture = textureOf(*runs);
            return a.runs || a.texture;
        }
        // Stored as plain pixels (or damaged: then this reads nothing either).
        a.texture = FilledTexture(renderer_, w, h, [&](void* pixels, int pitch) {
            const bool read = cache_->Read(key, w, h, pixels, pitch);
            a.opaque = read && OpaqueRows(pixels, pitch, w, h);
            return read;
        });
        return a.texture != nullptr;
    }
    // For other renderers the rows go through plain memory, where they can be checked for opacity
    // before the upload.
    std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
    if (!cache_->Read(key, w, h, pixels.data(), w * 4)) return false;
    a.opaque = OpaqueRows(pixels.data(), w * 4, w, h);
    a.texture = StaticTexture(renderer_, w, h, pixels.data());
    return a.texture != nullptr;
}

SDL_Texture* Pictures::rasteriseSvg(const std::string& path, std::string_view source,
                                   std::uint64_t key, int w, int h, bool* opaque) {
    SDL_Surface* surface = RasteriseSvg(source, w, h);
    if (!surface) {
        reportOnce(path, IMG_GetError());
        return nullptr;
    }
    // The cache hands rows back as w x h in kSvgFormat, so a surface of any other size or format
    // is drawn but not stored.
    if (surface->format->format == kSvgFormat && surface->w == w && surface->h == h &&
        SDL_LockSurface(surface) == 0) {
        cache_->Write(key, w, h, surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    *opaque = IsOpaque(surface);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    if (!texture) reportOnce(path, SDL_GetError());
    return texture;
}

// Finds the art for a path and shown size, or makes it, and marks it as drawn this frame. A
// picture that failed is stored too, without a texture, so its file is not read again every frame;
// it stays a placeholder until Forget.
Pictures::Art& Pictures::art(std::string_view path, int shownW, int shownH) {
    auto it = art_.find(ArtView{path, shownW, shownH});
    if (it == art_.end()) {
        Art a;
        const std::string file(path);
        // The key keeps the shown size while the raster may be smaller: 8192 x 4096 is twice the
        // limit, so both sides shrink by 0.707 to 5792 x 2896.
        const auto [fullW, fullH] = RasterSize(shownW, shownH);
        a.path = file;
        if (EndsWith(path, ".svg")) {
            const auto [w, h] = withinSceneBudget(file, fullW, fullH);
            a.rasterW = w;
            a.rasterH = h;
            if (w > 0 && rasteriser_) requestSvg(a, file, w, h);
            else if (w > 0) placeSvg(a, file, w, h);
            // Counted at the full raster size even while a preview or a coarse version is shown,
            // so the total need not change when the whole picture replaces it.
            a.bytes = a.runs ? a.runs->bytes() : std::size_t(w) * std::size_t(h) * 4;
        } else if (SDL_Surface* surface = loadSurface(file)) {
            a.bytes = std::size_t(surface->w) * std::size_t(surface->h) * 4;
            // A PNG is not scaled down here, so an answer other than its own size means it does
            // not fit and gets no texture.
            if (withinSceneBudget(file, surface->w, surface->h) == std::pair{surface->w, surface->h}) {
                a.opaque = IsOpaque(surface);
                a.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                if (!a.texture) reportOnce(file, SDL_GetError());
            }
            SDL_FreeSurface(surface);
        }
        // A coarse job on its way is counted already, which reserves room for its picture before
        // the next one is measured.
        artBytes_ += a.texture || a.coarse || a.runs ? a.bytes : 0;
        it = art_.emplace(ArtKey{file, shownW, shownH}, std::move(a)).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

// Tries the cache first. Failing that, it rasterises the picture whole at once, or, after
// PreviewFirst, settles for a quick version and marks the art for sharpening.
void Pictures::placeSvg(Art& a, const std::string& path, int w, int h) {
    const std::optional<std::string> source = readPicture(path);
    if (!source) return;
    const std::uint64_t key = ArtCache::Key(*source, w, h);
    if (readCached(a, key, w, h)) return;
    if (!previewFirst_) {
        a.texture = rasteriseSvg(path, *source, key, w, h, &a.opaque);
        return;
    }
    // Its preview or, without one, a coarse rasterising now; whole in later frames.
    if (!(a.texture = previewTexture(path, *source, &a.opaque))) {
        const int cw = std::max(1, w / kCoarseDivisor), ch = std::max(1, h / kCoarseDivisor);
        a.texture = rasteriseBands(path, *source, cw, ch, &a.opaque);
    }
    if (a.texture) {
        // sharpening_ is the number of arts with this flag set, so whatever clears the flag must
        // also lower the count. Without a first version there is no flag, and the picture stays a
        // placeholder.
        a.sharpen = true;
        ++sharpening_;
    }
}

void Pictures::PreviewFirst(std::shared_ptr<SvgBands> bands, std::function<double()> clock) {
    previewFirst_ = true;
    // bands_ and clock_ are set together: Collect checks only bands_ before it calls the clock.
    bands_ = bands ? std::move(bands) : WholeSvgBands();
    clock_ = clock ? std::move(clock) : [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

SDL_Texture* Pictures::textureOfJob(const std::string& path, const SvgBands::Job& job) {
    SDL_Texture* texture = StaticTexture(renderer_, job.width(), job.height(), job.pixels().data());
    if (!texture) reportOnce(path, SDL_GetError());
    return texture;
}

SDL_Texture* Pictures::rasteriseBands(const std::string& path, std::string_view source, int w, int h, bool* opaque) {
    std::string why;
    const std::unique_ptr<SvgBands::Job> job = bands_->Start(source, w, h, &why);
    if (!job) {
        reportOnce(path, why);
        return nullptr;
    }
    // Asks for all the rows in one go; this is the small first version, needed before the art can
    // be drawn.
    job->Rows(INT_MAX);
    *opaque = job->opaque();
    return textureOfJob(path, *job);
}

// Makes this art the one in making_. If the work cannot start, the flag is cleared, or startMaking
// would try the same art again on each pass.
bool Pictures::startSharpening(const ArtKey& key, Art& a) {
    if (!(making_ = making(a.path, a.rasterW, a.rasterH, true))) {  // it stays as its first version
        a.sharpen = false;
        --sharpening_;
        return false;
    }
    making_->art = &a;
    making_->key = key;
    return true;
}

std::unique_ptr<Pictures::Making> Pictures::making(const std::string& path, int w, int h, bool say) {
    const std::optional<std::string> source = readPicture(path);
    if (!source) return nullptr;
    std::string why;
    std::unique_ptr<SvgBands::Job> job = bands_->Start(*source, w, h, &why);
    if (!job) {
        if (say) reportOnce(path, why);
        return nullptr;
    }
    auto m = std::make_unique<Making>();
    // Sized by the job, which may differ from what was asked; finishMaking compares the two before
    // it writes to the cache.
    m->texture = SDL_CreateTexture(renderer_, kSvgFormat, SDL_TEXTUREACCESS_STATIC, job->width(), job->height());
    if (!m->texture) {
        reportOnce(path, SDL_GetError());
        return nullptr;
    }
    m->job = std::move(job);
    return m;
}

// Sends only the rows made since the last upload: with 200 sent and 300 made, the band starts at
// row 200 and is 100 high. After a failure the texture is null, so later calls do nothing and
// finishMaking keeps the first version.
void Pictures::upload(Making& m) {
    const SvgBands::Job& job = *m.job;
    const int rows = job.rowsMade() - m.uploaded, pitch = job.width() * 4;
    if (rows <= 0 || !m.texture) return;
    const SDL_Rect band{0, m.uploaded, job.width(), rows};
    if (SDL_UpdateTexture(m.texture, &band, job.pixels().data() + std::size_t(m.uploaded) * std::size_t(pitch), pitch) != 0) {
        reportOnce(m.key.path, SDL_GetError());
        SDL_DestroyTexture(m.texture);
        m.texture = nullptr;
    }
    m.uploaded = job.rowsMade();
}

// Chooses the next picture to make: arts drawn this frame that still need sharpening, then the
// prefetch queue. False when neither has work.
bool Pictures::startMaking() {
    for (auto& [key, a] : art_)
        if (a.sharpen && a.lastUsed == frame_ && startSharpening(key, a)) return true;
    while (!warming_.empty()) {
        ArtKey key = std::move(warming_.front());
        warming_.pop_front();
        // It was drawn or made since it was queued, and any sharpening it needs is found by the
        // loop above.
        if (art_.find(ArtView{key.path, key.w, key.h}) != art_.end()) continue;
        const auto [w, h] = RasterSize(key.w, key.h);
        // What the scene on screen holds comes first: a picture that does not fit beside it
        // is left to be made when it is drawn.
        if (artBytes_ + std::size_t(w) * std::size_t(h) * 4 > kArtBudgetBytes) continue;
        if (!(making_ = making(key.path, w, h, false))) continue;  // said when it is drawn
        making_->key = std::move(key);
        return true;
    }
    return false;
}

// Decides before each step whether the work in hand is still worth its time. Art that has left the
// screen loses its half-made rows but keeps its flag, so it starts afresh when it is drawn again.
bool Pictures::stillWanted() {
    if (making_->art) return making_->art->lastUsed == frame_;
    // Asked for by Prefetch, and now drawn: the art it was made for, from its first version.
    auto it = art_.find(ArtView{making_->key.path, making_->key.w, making_->key.h});
    if (it != art_.end()) {
        // Nothing left to sharpen, so the prefetched work has no use.
        if (!it->second.sharpen) return false;
        making_->art = &it->second;
        return it->second.lastUsed == frame_;
    }
    if (!sharpeningOnScreen()) return true;
    // The key may be moved out because makeUntil drops making_ as soon as this returns false.
    warming_.push_front(std::move(making_->key));  // after what is on screen, made afresh
    return false;
}

// Puts the finished picture in place and returns true only if one on screen got sharper, which
// means a repaint is worth it. Work without an art came from Prefetch and becomes a new entry,
// ready for its first draw.
bool Pictures::finishMaking() {
    // Taken out of the member first, so making_ is empty and the next picture can start whichever
    // way this returns.
    std::unique_ptr<Making> done = std::move(making_);
    const SvgBands::Job& job = *done->job;
    const int w = done->art ? done->art->rasterW : 0, h = done->art ? done->art->rasterH : 0;
    upload(*done);
    SDL_Texture* texture = std::exchange(done->texture, nullptr);  // null: its upload failed, and said so
    if (!done->art) {
        if (!texture) return false;
        Art a;
        a.path = done->key.path;
        std::tie(a.rasterW, a.rasterH) = RasterSize(done->key.w, done->key.h);
        a.bytes = std::size_t(a.rasterW) * std::size_t(a.rasterH) * 4;
        a.texture = texture;
        a.opaque = job.opaque();
        a.lastUsed = frame_;
        artBytes_ += a.bytes;
        art_.emplace(std::move(done->key), std::move(a));
        return false;
    }
    Art& a = *done->art;
    a.sharpen = false;
    --sharpening_;
    if (!texture) return false;  // it stays as its first version
    if (cache_->enabled() && job.width() == w && job.height() == h)
        if (const std::optional<std::string> source = readPicture(a.path))
            cache_->Write(ArtCache::Key(*source, w, h), w, h, job.pixels().data(), w * 4);
    // The first version is destroyed only now that its replacement exists; artBytes_ stays, as the
    // full size was counted from the start.
    SDL_DestroyTexture(a.texture);
    a.texture = texture;
    a.opaque = job.opaque();
    return a.lastUsed == frame_;
}

// Works on one picture after another until the deadline. The test comes last, so a call takes at
// least one step if there is anything to make, even when the time is already up.
bool Pictures::makeUntil(double deadline) {
    bool sharper = false;
    do {
        if (making_ && !stillWanted()) making_.reset();
        if (!making_ && !startMaking()) break;
        const bool whole = making_->pace.Step(*making_->job, deadline, clock_);
        if (!whole) {
            // The rows made so far go up now, which spreads the upload over the frames instead of
            // leaving it all to the last one.
            upload(*making_);
            break;
        }
        // finishMaking stands on the left so that it runs even when sharper is already true.
        sharper = finishMaking() || sharper;
    } while (clock_() < deadline);
    return sharper;
}

// Makes the whole version of every flagged art without a time limit, whether or not it is on
// screen. These all have an art, so finishMaking adds nothing to the map that this loop is
// walking.
void Pictures::sharpenAll() {
    making_.reset();
    for (auto& [key, a] : art_) {
        if (!a.sharpen || !startSharpening(key, a)) continue;
        making_->job->Rows(INT_MAX);
        finishMaking();
    }
}

// Returns null without a message when there is no preview file, and the caller then falls back to
// a coarse version.
SDL_Texture* Pictures::previewTexture(const std::string& path, std::string_view source, bool* opaque) {
    const std::string preview = PreviewPath(path, source);
    const std::string file = assetsDir_ + "/" + preview;
    std::string why;
    const std::optional<std::string> bytes = ReadAssetFile(file, AssetKind::Picture, &why);
    if (!bytes) {
        // None is no fault (edited or added art); one that cannot be read is.
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) reportOnce(preview, why);
        return nullptr;
    }
    SDL_Surface* surface = decode(preview, *bytes);
    if (!surface) return nullptr;
    *opaque = IsOpaque(surface);
    // Stretched to the screen: SDL's software renderer does that in one pass only between
    // pictures of the same pixel format, and a background covers the screen.
    SDL_Window* window = softwareRenderer_ && *opaque ? SDL_RenderGetWindow(renderer_) : nullptr;
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32(SDL_PIXELFORMAT_UNKNOWN);
    // If the conversion fails, the surface is used as it is: slower to stretch, but still drawn.
    if (format != SDL_PIXELFORMAT_UNKNOWN && format != surface->format->format)
        if (SDL_Surface* same = SDL_ConvertSurfaceFormat(surface, format, 0)) {
            SDL_FreeSurface(surface);
            surface = same;
        }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    SDL_FreeSurface(surface);
    return texture;
}

// [SECTION] Art from the workers

void Pictures::UseWorkers(std::function<bool()> keepWaiting, int workers) {
    // Once rasteriser_ is set, new SVGs that are not cached go to the workers, and Collect, Coming
    // and Prefetch take their worker branches.
    keepWaiting_ = std::move(keepWaiting);
    rasteriser_ = std::make_unique<Rasteriser>(workers);
}

void Pictures::StartRefining() {
    if (refining_) return;
    refining_ = true;
    if (rasteriser_) Collect();  // coarse pictures already in get their whole versions asked for
}

void Pictures::FinishPictures() {
    // Needed before the wait: until refining starts, Collect does not submit the whole pictures,
    // and inFlight_ would not get down to zero.
    StartRefining();
    if (!rasteriser_ && bands_) sharpenAll();
    while (inFlight_ > 0 && (!keepWaiting_ || keepWaiting_())) {
        Collect();
        // A short wait, so that keepWaiting_ is asked again about every 10 ms even if no job
        // finishes.
        if (inFlight_ > 0) rasteriser_->WaitAny(std::chrono::milliseconds(10));
    }
}

// Without workers the picture is queued to become a texture in spare time. With them only the disk
// cache is warmed, and the art is read from there when it is first drawn. Before the first
// BeginFrame there is no scale to size it by, so nothing happens.
void Pictures::Prefetch(std::string_view path, Vec2 size) {
    if (!EndsWith(path, ".svg") || scale_ <= 0.0f) return;
    const int shownW = PixelSize(size.x, scale_), shownH = PixelSize(size.y, scale_);
    if (art_.find(ArtView{path, shownW, shownH}) != art_.end()) return;
    if (!rasteriser_) {
        warming_.push_back({std::string(path), shownW, shownH});
        return;
    }
    // The job's result is not kept, so without a cache to write to the work would be lost.
    if (!cache_->enabled()) return;
    const auto [w, h] = RasterSize(shownW, shownH);
    std::string why;
    auto bytes = ReadAssetFile(assetsDir_ + "/" + std::string(path), AssetKind::Picture, &why);
    // Nothing is said here; if the picture is drawn later, readPicture reports the failure.
    if (!bytes) return;
    const std::uint64_t key = ArtCache::Key(*bytes, w, h);
    // The key is remembered before the job is submitted, so asking again while it is on its way
    // does not rasterise it twice.
    if (!prefetched_.insert(key).second || cache_->Has(key)) return;
    auto job = std::make_shared<Rasteriser::Job>();
    job->source = std::make_shared<const std::string>(std::move(*bytes));
    job->w = w;
    job->h = h;
    job->cacheKey = key;
    job->cache = cache_;
    job->keepResult = false;
    rasteriser_->Submit(job, false);
}

// Gives the art its cached picture or, failing that, up to two jobs: a coarse one, submitted at
// once if there is no preview, and the whole one, which is only prepared here and submitted by
// Collect.
void Pictures::requestSvg(Art& a, const std::string& path, int w, int h) {
    const std::optional<std::string> bytes = readPicture(path);
    if (!bytes) return;
    auto source = std::make_shared<const std::string>(std::move(*bytes));
    const std::uint64_t key = ArtCache::Key(*source, w, h);
    if (readCached(a, key, w, h)) return;
    // Its preview, or else a coarse rasterising, first; the whole picture once refining.
    if (!(a.texture = previewTexture(path, *source, &a.opaque))) {
        a.coarse = std::make_shared<Rasteriser::Job>();
        a.coarse->source = source;
        a.coarse->w = std::max(1, w / kCoarseDivisor);
        a.coarse->h = std::max(1, h / kCoarseDivisor);
        rasteriser_->Submit(a.coarse, true);
    }
    a.whole = std::make_shared<Rasteriser::Job>();
    a.whole->source = std::move(source);
    a.whole->w = w;
    a.whole->h = h;
    a.whole->cacheKey = key;
    if (cache_->enabled()) a.whole->cache = cache_;
    a.inFlight = true;
    // Counts arts, not jobs: one with both a coarse and a whole job adds 1, and dropJobs or
    // Collect takes it off once.
    ++inFlight_;
}

// Abandons whichever jobs the art still has. In the destructor the rasteriser is already gone, so
// only the pointers and the count are cleared.
void Pictures::dropJobs(Art& a) {
    if (!a.inFlight) return;
    for (auto* job : {&a.coarse, &a.whole}) {
        if (*job && rasteriser_) rasteriser_->Abandon(*job);
        job->reset();
    }
    a.inFlight = false;
    --inFlight_;
}

// A finished job's picture as the art's texture; false while it is still on its way.
bool Pictures::takeJob(Art& a, std::shared_ptr<Rasteriser::Job>& job, bool whole) {
    // The surface and the error are read only after done is set; until then the worker may still
    // be writing them.
    if (!job->done.load()) {
        const auto limit = whole ? kWholeDeadline : kCoarseDeadline;
        if (job->running() <= limit) return false;
        reportOnce(a.path, "rasterising took longer than " + std::to_string(limit.count() / 1000) +
                               " s; given up" + (whole ? " (drawn coarse)" : ""));
        rasteriser_->Abandon(job);
        job.reset();
        // True means the job is over, not that it worked: after a timeout or an error the art
        // keeps the texture it had, which may be none.
        return true;
    }
    SDL_Surface* surface = job->surface;
    if (!surface) {
        reportOnce(a.path, job->error);
    } else if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface)) {
        // Replaced only once the new texture exists, so a failed whole picture leaves the coarse
        // one on screen.
        if (a.texture) SDL_DestroyTexture(a.texture);
        a.texture = texture;
        a.opaque = IsOpaque(surface);
    } else {
        reportOnce(a.path, SDL_GetError());
    }
    job.reset();
    return true;
}

bool Pictures::sharpeningOnScreen() const {
    // Spares the walk over the arts in the usual case, when nothing waits to be sharpened.
    if (sharpening_ == 0) return false;
    for (const auto& [key, a] : art_)
        if (a.sharpen && a.lastUsed == frame_) return true;
    return false;
}

// Looks only at pictures drawn this frame; unfinished ones off screen do not count.
bool Pictures::Coming() const {
    if (!rasteriser_) return sharpeningOnScreen();
    for (const auto& [key, a] : art_)
        if (a.inFlight && a.lastUsed == frame_) return true;
    return false;
}

// Called again and again, it moves unfinished pictures on and returns true when one on screen may
// look better. Without workers it spends up to about kFrameBudget making rows here; with them it
// takes up finished jobs without waiting.
bool Pictures::Collect() {
    if (!rasteriser_) {
        if (!refining_ || !bands_) return false;
        return makeUntil(clock_() + kFrameBudget);
    }
    if (inFlight_ == 0) return false;
    bool sharper = false;
    for (auto& [key, a] : art_) {
        if (!a.inFlight) continue;
        // Each art goes through its stages in order: the coarse job is taken, the whole one
        // submitted, then taken in a later call. A continue leaves it in flight, and only reaching
        // the end of the loop body takes it off the count.
        if (a.coarse) {
            if (!takeJob(a, a.coarse, false)) continue;
            if (!a.texture && a.whole) {  // the coarse one failed: the whole one would too
                rasteriser_->Abandon(a.whole);
                a.whole.reset();
            }
        }
        if (a.whole) {
            if (!a.wholeQueued) {
                // Whole pictures are asked for once the first frame is on screen.
                if (refining_) rasteriser_->Submit(a.whole, false);
                // Stays false until refining begins, so each call comes back here until the job
                // has really been submitted.
                a.wholeQueued = refining_;
                continue;
            }
            if (!takeJob(a, a.whole, true)) continue;
            sharper = sharper || a.lastUsed == frame_;
        }
        a.inFlight = false;
        --inFlight_;
    }
    return sharper;
}

// Waits until each wanted picture has a texture or runs, or its coarse job is over. It does not
// wait for whole versions, so the first frame comes sooner.
void Pictures::Settle(std::span<const Wanted> wanted) {
    if (!rasteriser_) return;
    // All are asked for before the first wait, so the workers can share them out instead of
    // getting one at a time.
    for (const Wanted& w : wanted) art(w.path, w.w, w.h);
    for (;;) {
        Collect();
        bool waiting = false;
        for (const Wanted& w : wanted) {
            // Looked up afresh, which finds the same entry: these arts are marked as drawn this
            // frame, so trimming spares them.
            const Art& a = art(w.path, w.w, w.h);
            waiting = waiting || (a.coarse && !a.texture);
        }
        if (!waiting || (keepWaiting_ && !keepWaiting_())) return;
        rasteriser_->WaitAny(std::chrono::milliseconds(10));
    }
}

}  // namespace pw
