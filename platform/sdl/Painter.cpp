#include "platform/sdl/Painter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "engine/AssetFile.h"

namespace pw {

namespace {

constexpr SDL_Color kBars{12, 10, 20, 255};          // around the letterboxed canvas
constexpr SDL_Color kPlaceholderFill{236, 118, 170, 200};
constexpr SDL_Color kPlaceholderLine{90, 20, 60, 255};
constexpr SDL_Color kTextShadow{60, 30, 10, 90};
constexpr float kLightText = 160.0f;  // luminance above which text is light

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Pictures& pictures)
    : renderer_(renderer), pictures_(pictures) {}

Painter::~Painter() {
    Forget();
    if (scratch_) SDL_FreeSurface(scratch_);
    if (font_) TTF_CloseFont(font_);
}

void Painter::DrawStraightInto(std::function<SDL_Surface*()> target) {
    straightTarget_ = std::move(target);
    pictures_.KeepAsRuns();
}

void Painter::LoadFont(const std::string& assetPath) {
    if (font_) TTF_CloseFont(font_);
    font_ = nullptr;
    std::string why;
    std::optional<std::string> bytes = ReadAssetFile(pictures_.assetsDir() + "/" + assetPath, AssetKind::Font, &why);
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

void Painter::Forget() {
    for (auto& [key, t] : texts_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    texts_.clear();
}

void Painter::Begin(const Letterbox& box) {
    ++frame_;
    box_ = box;
    pictures_.BeginFrame(box.scale());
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
    pictures_.BeginFrame(box.scale());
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
    const float scale = box_.scale();
    return {int(std::lround(p.x)), int(std::lround(p.y)), Pictures::PixelSize(rect.width, scale),
            Pictures::PixelSize(rect.height, scale)};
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
    pictures_.Trim();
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

void Painter::settle(std::span<const DrawItem> items) {
    if (!pictures_.workers()) return;
    wanted_.clear();
    for (const DrawItem& item : items)
        if (item.kind == DrawKind::Sprite) {
            const SDL_Rect r = pixels(item.rect);
            wanted_.push_back({item.sprite, r.w, r.h});
        }
    pictures_.Settle(wanted_);
}

void Painter::drawSprite(const DrawItem& item) {
    const SDL_Rect r = pixels(item.rect);
    const Pictures::Shown a = pictures_.Get(item.sprite, r.w, r.h);
    const Color c = item.color;
    if (a.runs && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255 && a.runs->width() == r.w &&
        a.runs->height() == r.h && drawRuns(*a.runs, r))
        return;
    SDL_Texture* texture = a.runs ? pictures_.Unpack(item.sprite, r.w, r.h) : a.texture;
    if (!texture) {
        if (a.coming) return;  // the frame stopped waiting
        drawPlaceholder(r);
        return;
    }
    // Scene pictures cover the whole screen: a plain copy costs a fraction of a blend.
    const bool blend = !a.opaque || c.a != 255;
    SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(texture, c.a);
    copyShown(texture, r);
}

bool Painter::drawRuns(const ArtRuns& runs, const SDL_Rect& r) {
    SDL_Surface* target = straightTarget_ ? straightTarget_() : nullptr;
    if (!target || SDL_GetRenderTarget(renderer_)) return false;
    // 32-bit pixels of 8-bit channels; the byte that is not red, green or blue (alpha or
    // unused) takes the runs' alpha, which is 255 wherever they are written.
    const SDL_PixelFormat& f = *target->format;
    const int rest = 48 - f.Rshift - f.Gshift - f.Bshift;
    if (f.BytesPerPixel != 4 || f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0 ||
        (f.Amask != 0 && (f.Aloss != 0 || f.Ashift != rest)) || rest < 0 || rest > 24 || rest % 8 != 0)
        return false;
    float sx = 0.0f, sy = 0.0f;
    SDL_Rect viewport{};
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &viewport);
    if (sx != 1.0f || sy != 1.0f || viewport.x != 0 || viewport.y != 0) return false;

    SDL_Rect shown{}, clip{};
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (!SDL_IntersectRect(&r, &whole, &shown)) return true;
    if (SDL_RenderIsClipEnabled(renderer_)) {
        SDL_RenderGetClipRect(renderer_, &clip);
        if (!SDL_IntersectRect(&shown, &clip, &shown)) return true;
    }
    const int x0 = shown.x - r.x, y0 = shown.y - r.y, x1 = x0 + shown.w, y1 = y0 + shown.h;
    // The rows that show, cut into bands alike, written or blended. Rows not opaque where they
    // show are blended, as a texture would be: a picture with more than an antialiased edge of
    // them is better drawn from one. So few bands are blended, with an opaque one between two.
    struct Band {
        int y, end;
        bool opaque;
    };
    std::array<Band, 2 * kMostBlendedRows + 1> bands;
    std::size_t count = 0;
    int translucent = 0;
    for (int y = y0; y < y1;) {
        // Each row is asked once: the row that ended a band is of the other kind.
        const bool opaque = count > 0 ? !bands[count - 1].opaque : runs.Opaque(x0, y, x1, y + 1);
        int end = y + 1;
        while (end < y1 && (opaque || translucent + end - y <= kMostBlendedRows) &&
               runs.Opaque(x0, end, x1, end + 1) == opaque)
            ++end;
        if (!opaque && (translucent += end - y) > kMostBlendedRows) return false;
        bands[count++] = {y, end, opaque};
        y = end;
    }
    if (translucent > 0 && (!scratch_ || scratch_->w < shown.w || scratch_->h < kMostBlendedRows)) {
        if (scratch_) SDL_FreeSurface(scratch_);
        scratch_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(shown.w, 64), kMostBlendedRows, 32, kRunsFormat);
        if (!scratch_) return false;
        SDL_SetSurfaceBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }

    const ArtRuns::Layout layout{f.Rshift, f.Gshift, f.Bshift, rest};
    SDL_RenderFlush(renderer_);  // what was drawn before lies under it
    // The opaque bands are written under one lock, taken before anything is drawn; the others
    // are blended once it is let go, as a blit wants.
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
    for (const Band& band : std::span(bands.data(), count)) {
        if (!band.opaque) continue;
        auto* at = static_cast<Uint8*>(target->pixels) + std::ptrdiff_t(r.y + band.y) * target->pitch + shown.x * 4;
        runs.Copy(x0, band.y, x1, band.end, at, target->pitch, layout);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (translucent == 0) return true;
    SDL_Rect keep{};
    SDL_GetClipRect(target, &keep);
    SDL_SetClipRect(target, nullptr);
    for (const Band& band : std::span(bands.data(), count)) {
        if (band.opaque) continue;
        runs.Copy(x0, band.y, x1, band.end, scratch_->pixels, scratch_->pitch);
        SDL_Rect from{0, 0, shown.w, band.end - band.y}, onto{shown.x, r.y + band.y, shown.w, band.end - band.y};
        SDL_BlitSurface(scratch_, &from, target, &onto);
    }
    SDL_SetClipRect(target, &keep);
    return true;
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
    // On a GPU a label takes the pictures' format: the renderer links a shader program for
    // each format it draws, and a page links them before its first frame. SDL's software
    // renderer blends SDL_ttf's own format fastest.
    if (!pictures_.softwareRenderer() && surface->format->format != kSvgFormat)
        if (SDL_Surface* same = SDL_ConvertSurfaceFormat(surface, kSvgFormat, 0)) {
            SDL_FreeSurface(surface);
            surface = same;
        }
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
    if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
    return &t;
}

Painter::Text* Painter::placeText(const DrawItem& item, SDL_Rect* where) {
    if (!font_ || item.color.a == 0) return nullptr;
    Text* t = text(item, Pictures::PixelSize(item.fontSize, box_.scale()));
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
