/*
 * Turns a square SVG into RGBA pixels and moves such pixels to and from PNG files. RenderIcon
 * rasterises the picture twice, first at its own size to check that it is square, then at the size
 * left inside the margin, and blends the result over the background pixel by pixel. Surfaces are
 * converted to RGBA32, so a pixel's bytes are red, green, blue and alpha in that order, and
 * IconPixels holds its rows packed without padding.
 */
#include "platform/sdl/Icon.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/sdl/PngFile.h"

namespace pw {

namespace {

struct FreeSurface {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, FreeSurface>;

// `svg` rasterised at its own size (w 0) or at w x h, as RGBA bytes in memory order.
Surface Rasterise(const std::string& svg, int w, int h) {
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
    if (!rw) return nullptr;
    Surface s(w > 0 ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_LoadSVG_RW(rw));
    // The SVG loaders leave the stream open, so it is closed here, before the result is looked at.
    SDL_RWclose(rw);
    if (!s) return nullptr;
    return Surface(SDL_ConvertSurfaceFormat(s.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

// How much of the pixel at (x, y) lies inside a square of side n whose corners are rounded
// with radius r: 1 inside, 0 outside, a fraction along the rounded edge.
double Coverage(int x, int y, int n, double r) {
    // The clamp finds the nearest point of the square inset by r, so both dx and dy are non-zero
    // only in a corner. r must not exceed n / 2, or the clamp's bounds cross. With n 64 and r 16,
    // pixel (4, 4) lies 16.26 from the corner's centre and gets 0.24.
    if (r <= 0) return 1;
    const double cx = x + 0.5, cy = y + 0.5;
    const double dx = cx - std::clamp(cx, r, n - r), dy = cy - std::clamp(cy, r, n - r);
    const double d = std::sqrt(dx * dx + dy * dy);
    return d == 0 ? 1 : std::clamp(r - d + 0.5, 0.0, 1.0);
}

}  // namespace

std::optional<IconPixels> RenderIcon(const std::string& svg, const IconShape& shape, std::string* why) {
    // Negated ranges refuse NaN as well. The corner limit keeps the radius within half the side,
    // as Coverage needs.
    if (shape.size <= 0 || !(shape.pad >= 0 && shape.pad < 0.5) || !(shape.corner >= 0 && shape.corner <= 0.5)) {
        *why = "an icon needs a size above 0, a margin below 0.5 and a corner from 0 to 0.5";
        return std::nullopt;
    }
    const Surface natural = Rasterise(svg, 0, 0);
    if (!natural) {
        *why = IMG_GetError();
        return std::nullopt;
    }
    if (natural->w != natural->h || natural->w <= 0) {
        *why = "the picture is " + std::to_string(natural->w) + "x" + std::to_string(natural->h) +
               ", not square";
        return std::nullopt;
    }
    // The same margin on both sides, so the picture stays in the middle to the pixel.
    const int margin = int(std::lround(shape.size * shape.pad));
    // Size 192 with pad 0.1 gives a margin of 19 and n 154. Size 2 with pad 0.49 leaves n 0:
    // Rasterise then uses the picture's own size and the check below refuses it.
    const int n = shape.size - 2 * margin;
    const Surface picture = Rasterise(svg, n, n);
    if (!picture || picture->w != n || picture->h != n) {
        *why = picture ? "the rasteriser made a picture of another size" : IMG_GetError();
        return std::nullopt;
    }
    const auto at = [&](int x, int y) {
        return static_cast<const unsigned char*>(picture->pixels) + y * picture->pitch + x * 4;
    };

    IconPixels icon{shape.size, std::string(std::size_t(shape.size) * shape.size * 4, '\0')};
    std::optional<std::uint32_t> background = shape.background;
    if (shape.backgroundFromPicture) {
        const unsigned char* p = at(0, 0);
        // The pixel's alpha is ignored, so even a transparent corner gives an opaque background.
        background = std::uint32_t(p[0]) << 16 | std::uint32_t(p[1]) << 8 | p[2];
    }
    if (background)
        for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
            icon.rgba[i] = char(*background >> 16 & 0xff);
            icon.rgba[i + 1] = char(*background >> 8 & 0xff);
            icon.rgba[i + 2] = char(*background & 0xff);
            icon.rgba[i + 3] = char(0xff);
        }
    const double radius = shape.corner * n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const unsigned char* src = at(x, y);
            const double a = src[3] / 255.0 * Coverage(x, y, n, radius);
            unsigned char* dst = reinterpret_cast<unsigned char*>(
                icon.rgba.data() + ((std::size_t(y) + margin) * shape.size + x + margin) * 4);
            // Straight alpha over straight alpha.
            const double da = dst[3] / 255.0, out = a + da * (1 - a);
            // Dividing by out takes the alpha weighting back out of the sum: 200 at alpha 0.5 over
            // an opaque 100 gives 150, and over nothing stays 200. Where both are transparent, out
            // is 0 and must not divide.
            for (int c = 0; c < 3; ++c)
                dst[c] = out == 0 ? 0
                                  : static_cast<unsigned char>(std::lround(
                                        (src[c] * a + dst[c] * da * (1 - a)) / out));
            dst[3] = static_cast<unsigned char>(std::lround(out * 255));
        }
    return icon;
}

std::string WriteIconPng(const IconPixels& icon, const std::string& file) {
    // The surface borrows the pixels of `icon` and freeing it leaves them alone.
    Surface s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<char*>(icon.rgba.data()), icon.size, icon.size,
                                                 32, icon.size * 4, SDL_PIXELFORMAT_RGBA32));
    if (!s) return SDL_GetError();
    std::string why;
    return WritePng(s.get(), file, why) ? "" : why;
}

std::optional<IconPixels> ReadIconPng(const std::string& file, std::string* why) {
    const Surface loaded(IMG_Load(file.c_str()));
    const Surface s(loaded ? SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0) : nullptr);
    if (!s) {
        *why = IMG_GetError();
        return std::nullopt;
    }
    if (s->w != s->h) {
        *why = "it is " + std::to_string(s->w) + "x" + std::to_string(s->h) + ", not square";
        return std::nullopt;
    }
    IconPixels icon{s->w, {}};
    icon.rgba.reserve(std::size_t(s->w) * s->h * 4);
    // Rows are copied one at a time because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < s->h; ++y)
        icon.rgba.append(static_cast<const char*>(s->pixels) + y * s->pitch, std::size_t(s->w) * 4);
    return icon;
}

}  // namespace pw
