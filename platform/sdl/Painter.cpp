#include "platform/sdl/Painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>  // std::memcpy
#include <filesystem>
#include <vector>

#include "engine/AssetFile.h"
#include "platform/sdl/Previews.h"

namespace pw {

namespace {

constexpr SDL_Color kBars{12, 10, 20, 255};          // around the letterboxed canvas
constexpr SDL_Color kPlaceholderFill{236, 118, 170, 200};
constexpr SDL_Color kPlaceholderLine{90, 20, 60, 255};
constexpr SDL_Color kTextShadow{60, 30, 10, 90};
constexpr float kLightText = 160.0f;  // luminance above which text is light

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

std::string Megapixels(std::uint64_t pixels) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g megapixels", double(pixels) / 1e6);
    return text;
}

int ToPixels(float canvasUnits, float scale) {
    return std::max(1, int(std::lround(canvasUnits * scale)));
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, std::string assetsDir, std::string artCacheDir)
    : renderer_(renderer), assetsDir_(std::move(assetsDir)), cache_(std::make_shared<ArtCache>(std::move(artCacheDir))) {
    SDL_RendererInfo info;
    softwareRenderer_ = SDL_GetRendererInfo(renderer_, &info) == 0 &&
                        std::string_view(info.name) == "software";
}

Painter::~Painter() {
    rasteriser_.reset();  // first: pictures on their way are dropped, no worker replaced
    Forget();
    if (font_) TTF_CloseFont(font_);
}

void Painter::LoadFont(const std::string& assetPath) {
    if (font_) TTF_CloseFont(font_);
    font_ = nullptr;
    std::string why;
    std::optional<std::string> bytes = ReadAssetFile(assetsDir_ + "/" + assetPath, AssetKind::Font, &why);
    if (!bytes) {
        reportOnce(assetPath, why);
        return;
    }
    fontBytes_ = std::move(*bytes);  // the font reads from them as long as it is open
    SDL_RWops* rw = SDL_RWFromConstMem(fontBytes_.data(), int(fontBytes_.size()));
    font_ = rw ? TTF_OpenFontRW(rw, 1, 32) : nullptr;
    fontPixelSize_ = 32;
    if (!font_) reportOnce(assetPath, TTF_GetError());
}

void Painter::release(Art& a) {
    dropJobs(a);
    if (a.sharpen) --sharpening_;
    a.sharpen = false;
    if (a.texture) SDL_DestroyTexture(a.texture);
    a.texture = nullptr;
}

void Painter::releaseAll() {
    for (auto& [key, a] : art_) release(a);
    art_.clear();
    artBytes_ = 0;
}

void Painter::Forget() {
    releaseAll();
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void Painter::Begin(const Letterbox& box) {
    ++frame_;
    box_ = box;
    if (box.scale() != artScale_) {
        // Art rasterised for another size would be blurred or wasteful: redo it as drawn.
        releaseAll();
        artScale_ = box.scale();
    }
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(renderer_);
    clipToView(nullptr);
}

void Painter::BeginDamaged(const Letterbox& box, const SDL_Rect& damage) {
    if (!(box == box_)) {  // another fit: nothing on screen lines up any more
        Begin(box);
        return;
    }
    ++frame_;
    // Only the damage is cleared (SDL_RenderClear would ignore the clip; a fill does not).
    SDL_RenderSetClipRect(renderer_, &damage);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderFillRect(renderer_, &damage);
    clipToView(&damage);
}

void Painter::clipToView(const SDL_Rect* within) {
    const PixelRect v = box_.view();
    SDL_Rect clip{int(std::lround(v.x)), int(std::lround(v.y)), int(std::lround(v.w)),
                  int(std::lround(v.h))};
    if (within && !SDL_IntersectRect(&clip, within, &clip)) clip = {0, 0, 0, 0};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

void Painter::Paint(const Letterbox& box, std::span<const DrawItem> items, bool patch) {
    coming_.clear();
    if (patch && !shown_.empty() && shown_.size() == items.size() && box == box_) {
        SDL_Rect damage{0, 0, 0, 0};
        for (std::size_t i = 0; i < items.size(); ++i) {
            coming_.push_back({ItemFingerprint(items[i]), Bounds(items[i])});
            if (coming_[i].fingerprint == shown_[i].fingerprint) continue;
            for (const SDL_Rect& r : {shown_[i].bounds, coming_[i].bounds}) {
                if (SDL_RectEmpty(&r)) continue;
                if (SDL_RectEmpty(&damage)) damage = r;
                else SDL_UnionRect(&damage, &r, &damage);
            }
        }
        if (!SDL_RectEmpty(&damage)) {
            BeginDamaged(box, damage);
            Draw(items);
            End();
        }
    } else {
        Begin(box);
        Draw(items);
        End();
        if (patch)
            for (const DrawItem& item : items) coming_.push_back({ItemFingerprint(item), Bounds(item)});
    }
    shown_.swap(coming_);
}

SDL_Rect Painter::Bounds(const DrawItem& item) {
    switch (item.kind) {
        case DrawKind::Fill: return item.color.a == 0 ? SDL_Rect{} : pixels(item.rect);
        case DrawKind::Sprite: return pixels(item.rect);
        case DrawKind::Text: {
            SDL_Rect r{};
            const Text* t = placeText(item, &r);
            if (!t) return {};
            r.h += shadowOffset(*t);  // the shadow hangs below
            return r;
        }
        case DrawKind::Count: break;
    }
    return {};
}

SDL_Rect Painter::pixels(const CanvasRect& rect) const {
    const PixelRect p = box_.CanvasToOutput(rect);
    // The size does not depend on the position, so a moving picture keeps its raster.
    return {int(std::lround(p.x)), int(std::lround(p.y)), ToPixels(rect.width, box_.scale()),
            ToPixels(rect.height, box_.scale())};
}

void Painter::Draw(std::span<const DrawItem> items) {
    settle(items);
    for (const DrawItem& item : items) {
        switch (item.kind) {
            case DrawKind::Fill: {
                if (item.color.a == 0) break;
                const SDL_Rect r = pixels(item.rect);
                SDL_SetRenderDrawColor(renderer_, item.color.r, item.color.g, item.color.b,
                                       item.color.a);
                SDL_RenderFillRect(renderer_, &r);
                break;
            }
            case DrawKind::Sprite: drawSprite(item); break;
            case DrawKind::Text: drawText(item); break;
            case DrawKind::Count: break;
        }
    }
}

void Painter::End() {
    if (artBytes_ <= kArtBudgetBytes) return;
    std::vector<std::pair<std::uint64_t, decltype(art_)::iterator>> old;
    for (auto it = art_.begin(); it != art_.end(); ++it)
        if (it->second.texture && it->second.lastUsed != frame_) old.emplace_back(it->second.lastUsed, it);
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [used, it] : old) {
        if (artBytes_ <= kArtBudgetBytes) break;
        artBytes_ -= it->second.bytes;
        release(it->second);
        art_.erase(it);
    }
    // Labels not drawn for a minute or so are gone from the scene.
    std::erase_if(texts_, [&](auto& entry) {
        if (frame_ - entry.second.lastUsed < 3600) return false;
        if (entry.second.texture) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

void Painter::reportOnce(const std::string& file, const std::string& why) {
    if (reported_.insert(file).second)
        std::fprintf(stderr, "partywalk: cannot load %s: %s\n", file.c_str(), why.c_str());
}

std::optional<std::string> Painter::readPicture(const std::string& path) {
    std::string why;
    auto bytes = ReadAssetFile(assetsDir_ + "/" + path, AssetKind::Picture, &why);
    if (!bytes) reportOnce(path, why);
    return bytes;
}

std::string Painter::RefusePicture(std::string_view path, std::string_view bytes) {
    if (EndsWith(path, ".svg")) return "";
    // Decoded before anything could be said about its size: a 1.5 MB PNG can hold 3 GB.
    std::uint64_t w = 0, h = 0;
    if (!PngSize(bytes, &w, &h)) return "not an SVG or PNG picture";
    if (w * h > kMaxPicturePixels)
        return std::to_string(w) + " x " + std::to_string(h) + " pixels, more than the " +
               Megapixels(kMaxPicturePixels) + " a picture may have";
    return "";
}

SDL_Surface* Painter::loadSurface(const std::string& path) {
    const std::optional<std::string> bytes = readPicture(path);
    return bytes ? decode(path, *bytes) : nullptr;
}

SDL_Surface* Painter::decode(const std::string& path, std::string_view bytes) {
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
    SDL_RWclose(rw);
    if (!surface) reportOnce(path, IMG_GetError());
    return surface;
}

// The format SDL_image rasterises SVG into; cached pixels are kept in it.
constexpr Uint32 kSvgFormat = SDL_PIXELFORMAT_ABGR8888;

SDL_Texture* Painter::readCached(std::uint64_t key, int w, int h, bool* opaque) {
    if (!cache_->Has(key)) return nullptr;
    SDL_Texture* texture = nullptr;
    if (softwareRenderer_) {
        texture = SDL_CreateTexture(renderer_, kSvgFormat, SDL_TEXTUREACCESS_STREAMING, w, h);
        void* pixels = nullptr;
        int pitch = 0;
        if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
            if (texture) SDL_DestroyTexture(texture);
            return nullptr;
        }
        const bool read = cache_->Read(key, w, h, pixels, pitch);
        *opaque = read && OpaqueRows(pixels, pitch, w, h);
        SDL_UnlockTexture(texture);
        if (read) return texture;
    } else {
        std::vector<unsigned char> pixels(std::size_t(w) * std::size_t(h) * 4);
        if (!cache_->Read(key, w, h, pixels.data(), w * 4)) return nullptr;
        *opaque = OpaqueRows(pixels.data(), w * 4, w, h);
        texture = SDL_CreateTexture(renderer_, kSvgFormat, SDL_TEXTUREACCESS_STATIC, w, h);
        if (texture && SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4) == 0) return texture;
    }
    if (texture) SDL_DestroyTexture(texture);
    return nullptr;
}

SDL_Texture* Painter::rasteriseSvg(const std::string& path, std::string_view source,
                                   std::uint64_t key, int w, int h, bool* opaque) {
    SDL_RWops* memory = SDL_RWFromConstMem(source.data(), int(source.size()));
    SDL_Surface* surface = memory ? IMG_LoadSizedSVG_RW(memory, w, h) : nullptr;
    if (memory) SDL_RWclose(memory);
    if (!surface) {
        reportOnce(path, IMG_GetError());
        return nullptr;
    }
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

// Shown larger than a picture may be, it is rasterised smaller and stretched.
std::pair<int, int> Painter::rasterSize(int w, int h) {
    const double pixels = double(w) * double(h);
    if (pixels <= double(kMaxPicturePixels)) return {w, h};
    const double shrink = std::sqrt(double(kMaxPicturePixels) / pixels);
    return {std::max(1, int(w * shrink)), std::max(1, int(h * shrink))};
}

Painter::Art& Painter::art(std::string_view path, int shownW, int shownH) {
    auto it = art_.find(ArtView{path, shownW, shownH});
    if (it == art_.end()) {
        Art a;
        const std::string file(path);
        const auto [w, h] = rasterSize(shownW, shownH);
        a.path = file;
        if (rasteriser_ && EndsWith(path, ".svg")) {
            requestSvg(a, file, w, h);
            a.bytes = std::size_t(w) * std::size_t(h) * 4;
        } else if (EndsWith(path, ".svg")) {
            placeSvg(a, file, w, h);
            a.bytes = std::size_t(w) * std::size_t(h) * 4;
        } else if (SDL_Surface* surface = loadSurface(file)) {
            a.opaque = IsOpaque(surface);
            a.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            a.bytes = std::size_t(surface->w) * std::size_t(surface->h) * 4;
            SDL_FreeSurface(surface);
            if (!a.texture) reportOnce(file, SDL_GetError());
        }
        artBytes_ += a.texture || a.coarse ? a.bytes : 0;
        it = art_.emplace(ArtKey{file, shownW, shownH}, a).first;
    }
    it->second.lastUsed = frame_;
    return it->second;
}

void Painter::placeSvg(Art& a, const std::string& path, int w, int h) {
    const std::optional<std::string> source = readPicture(path);
    if (!source) return;
    const std::uint64_t key = ArtCache::Key(*source, w, h);
    if ((a.texture = readCached(key, w, h, &a.opaque))) return;
    if (!previewFirst_) {
        a.texture = rasteriseSvg(path, *source, key, w, h, &a.opaque);
        return;
    }
    // Its preview or, without one, a coarse rasterising now; whole in a later frame.
    if (!(a.texture = previewTexture(path, *source, &a.opaque))) {
        const int cw = std::max(1, w / kCoarseDivisor), ch = std::max(1, h / kCoarseDivisor);
        a.texture = rasteriseSvg(path, *source, ArtCache::Key(*source, cw, ch), cw, ch, &a.opaque);
    }
    if (a.texture) {
        a.sharpen = true;
        ++sharpening_;
    }
}

bool Painter::sharpen(bool all) {
    bool sharper = false;
    for (auto& [key, a] : art_) {
        if (!a.sharpen || (!all && a.lastUsed != frame_)) continue;
        a.sharpen = false;
        --sharpening_;
        const auto [w, h] = rasterSize(key.w, key.h);
        const std::optional<std::string> source = readPicture(a.path);
        bool opaque = false;
        SDL_Texture* whole =
            source ? rasteriseSvg(a.path, *source, ArtCache::Key(*source, w, h), w, h, &opaque) : nullptr;
        if (whole) {  // else it stays as its preview, and says why once
            SDL_DestroyTexture(a.texture);
            a.texture = whole;
            a.opaque = opaque;
            sharper = sharper || a.lastUsed == frame_;
        }
        if (!all) break;
    }
    return sharper;
}

SDL_Texture* Painter::previewTexture(const std::string& path, std::string_view source, bool* opaque) {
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

void Painter::UseWorkers(std::function<bool()> keepWaiting, int workers) {
    keepWaiting_ = std::move(keepWaiting);
    rasteriser_ = std::make_unique<Rasteriser>(workers);
}

void Painter::StartRefining() {
    if (refining_) return;
    refining_ = true;
    if (rasteriser_) Collect();  // coarse pictures already in get their whole versions asked for
}

void Painter::FinishPictures() {
    StartRefining();
    if (!rasteriser_) sharpen(true);
    while (inFlight_ > 0 && (!keepWaiting_ || keepWaiting_())) {
        Collect();
        if (inFlight_ > 0) rasteriser_->WaitAny(std::chrono::milliseconds(10));
    }
    Invalidate();
}

void Painter::Prefetch(std::string_view path, Vec2 size) {
    if (!rasteriser_ || !cache_->enabled() || !EndsWith(path, ".svg") || artScale_ <= 0.0f) return;
    const auto [w, h] = rasterSize(ToPixels(size.x, artScale_), ToPixels(size.y, artScale_));
    if (art_.find(ArtView{path, w, h}) != art_.end()) return;
    std::string why;
    auto bytes = ReadAssetFile(assetsDir_ + "/" + std::string(path), AssetKind::Picture, &why);
    if (!bytes) return;
    const std::uint64_t key = ArtCache::Key(*bytes, w, h);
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

void Painter::requestSvg(Art& a, const std::string& path, int w, int h) {
    const std::optional<std::string> bytes = readPicture(path);
    if (!bytes) return;
    auto source = std::make_shared<const std::string>(std::move(*bytes));
    const std::uint64_t key = ArtCache::Key(*source, w, h);
    if ((a.texture = readCached(key, w, h, &a.opaque))) return;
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
    ++inFlight_;
}

void Painter::dropJobs(Art& a) {
    if (!a.inFlight) return;
    for (auto* job : {&a.coarse, &a.whole}) {
        if (*job && rasteriser_) rasteriser_->Abandon(*job);
        job->reset();
    }
    a.inFlight = false;
    --inFlight_;
}

// A finished job's picture as the art's texture; false while it is still on its way.
bool Painter::takeJob(Art& a, std::shared_ptr<Rasteriser::Job>& job, bool whole) {
    if (!job->done.load()) {
        const auto limit = whole ? kWholeDeadline : kCoarseDeadline;
        if (job->running() <= limit) return false;
        reportOnce(a.path, "rasterising took longer than " + std::to_string(limit.count() / 1000) +
                               " s; given up" + (whole ? " (drawn coarse)" : ""));
        rasteriser_->Abandon(job);
        job.reset();
        return true;
    }
    SDL_Surface* surface = job->surface;
    if (!surface) {
        reportOnce(a.path, job->error);
    } else if (SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface)) {
        if (a.texture) SDL_DestroyTexture(a.texture);
        a.texture = texture;
        a.opaque = IsOpaque(surface);
    } else {
        reportOnce(a.path, SDL_GetError());
    }
    job.reset();
    return true;
}

bool Painter::Collect() {
    if (!rasteriser_) return refining_ && sharpening_ > 0 && sharpen(false);
    if (inFlight_ == 0) return false;
    bool sharper = false;
    for (auto& [key, a] : art_) {
        if (!a.inFlight) continue;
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

void Painter::settle(std::span<const DrawItem> items) {
    if (!rasteriser_) return;
    for (const DrawItem& item : items)
        if (item.kind == DrawKind::Sprite) {
            const SDL_Rect r = pixels(item.rect);
            art(item.sprite, r.w, r.h);
        }
    for (;;) {
        Collect();
        bool waiting = false;
        for (const DrawItem& item : items) {
            if (item.kind != DrawKind::Sprite) continue;
            const SDL_Rect r = pixels(item.rect);
            const Art& a = art(item.sprite, r.w, r.h);
            waiting = waiting || (a.coarse && !a.texture);
        }
        if (!waiting || (keepWaiting_ && !keepWaiting_())) return;
        rasteriser_->WaitAny(std::chrono::milliseconds(10));
    }
}

void Painter::drawSprite(const DrawItem& item) {
    const SDL_Rect r = pixels(item.rect);
    const Art& a = art(item.sprite, r.w, r.h);
    if (!a.texture) {
        if (a.coarse) return;  // still coming (the frame stopped waiting)
        drawPlaceholder(r);
        return;
    }
    // Scene pictures cover the whole screen: a plain copy costs a fraction of a blend.
    const bool blend = !a.opaque || item.color.a != 255;
    SDL_SetTextureBlendMode(a.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(a.texture, item.color.r, item.color.g, item.color.b);
    SDL_SetTextureAlphaMod(a.texture, item.color.a);
    copyShown(a.texture, r);
}

void Painter::copyShown(SDL_Texture* texture, const SDL_Rect& r) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect clip{}, shown{};
    SDL_RenderGetClipRect(renderer_, &clip);
    if ((tw == r.w && th == r.h) || SDL_RectEmpty(&clip) || !SDL_IntersectRect(&r, &clip, &shown) ||
        SDL_RectEquals(&shown, &r)) {
        SDL_RenderCopy(renderer_, texture, nullptr, &r);
        return;
    }
    // Stretched (a preview, a coarse picture) past the clip: SDL would stretch all of it into
    // a scratch picture and copy from there; only the texels that show are stretched here.
    const double kx = double(tw) / r.w, ky = double(th) / r.h;
    const int x0 = int(std::floor((shown.x - r.x) * kx)), y0 = int(std::floor((shown.y - r.y) * ky));
    const int x1 = std::min(tw, int(std::ceil((shown.x + shown.w - r.x) * kx)));
    const int y1 = std::min(th, int(std::ceil((shown.y + shown.h - r.y) * ky)));
    const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
    const SDL_FRect onto{float(r.x + x0 / kx), float(r.y + y0 / ky), float(source.w / kx), float(source.h / ky)};
    SDL_RenderCopyF(renderer_, texture, &source, &onto);
}

void Painter::drawPlaceholder(const SDL_Rect& r) {
    SDL_SetRenderDrawColor(renderer_, kPlaceholderFill.r, kPlaceholderFill.g, kPlaceholderFill.b,
                           kPlaceholderFill.a);
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawColor(renderer_, kPlaceholderLine.r, kPlaceholderLine.g, kPlaceholderLine.b,
                           kPlaceholderLine.a);
    SDL_RenderDrawRect(renderer_, &r);
    SDL_RenderDrawLine(renderer_, r.x, r.y, r.x + r.w - 1, r.y + r.h - 1);
    SDL_RenderDrawLine(renderer_, r.x + r.w - 1, r.y, r.x, r.y + r.h - 1);
}

Painter::Text* Painter::text(const DrawItem& item, int pixelSize) {
    Text& t = texts_[item.textKey];
    t.lastUsed = frame_;
    if (t.texture && t.pixelSize == pixelSize && t.text == item.text) return &t;
    if (t.texture) SDL_DestroyTexture(t.texture);
    t.texture = nullptr;
    t.text.assign(item.text);
    t.pixelSize = pixelSize;
    if (fontPixelSize_ != pixelSize) {
        TTF_SetFontSize(font_, pixelSize);
        fontPixelSize_ = pixelSize;
    }
    // White, so that the label's colour (and dimming) is a modulation, not a new render.
    // Wrapping at 0 breaks lines at '\n' only.
    TTF_SetFontWrappedAlign(font_, item.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : item.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font_, t.text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (!surface) return &t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return &t;
}

Painter::Text* Painter::placeText(const DrawItem& item, SDL_Rect* where) {
    if (!font_ || item.color.a == 0) return nullptr;
    Text* t = text(item, ToPixels(item.fontSize, box_.scale()));
    if (!t || !t->texture) return nullptr;

    const PixelRect box = box_.CanvasToOutput(item.rect);
    float w = float(t->w), h = float(t->h);
    if (box.w > 0.0f && w > box.w) {  // too long for its box: shrink rather than spill over
        h *= box.w / w;
        w = box.w;
    }
    float x = box.x + (box.w - w) * 0.5f;
    if (item.align == TextAlign::Left) x = box.x;
    else if (item.align == TextAlign::Right) x = box.x + box.w - w;
    const float y = box.y + (box.h - h) * 0.5f;
    *where = {int(std::lround(x)), int(std::lround(y)), int(std::lround(w)), int(std::lround(h))};
    return t;
}

void Painter::drawText(const DrawItem& item) {
    SDL_Rect r{};
    Text* t = placeText(item, &r);
    if (!t) return;
    const Color c = item.color;
    if (0.299f * c.r + 0.587f * c.g + 0.114f * c.b > kLightText) {
        // Light text gets a soft drop shadow so it reads on bright art.
        SDL_Rect shadow = r;
        shadow.y += shadowOffset(*t);
        SDL_SetTextureColorMod(t->texture, kTextShadow.r, kTextShadow.g, kTextShadow.b);
        SDL_SetTextureAlphaMod(t->texture, Uint8(c.a * kTextShadow.a / 255));
        SDL_RenderCopy(renderer_, t->texture, nullptr, &shadow);
    }
    SDL_SetTextureColorMod(t->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t->texture, c.a);
    SDL_RenderCopy(renderer_, t->texture, nullptr, &r);
}

}  // namespace pw
