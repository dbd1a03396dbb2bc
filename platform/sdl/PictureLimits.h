#pragma once
// How large pictures may be decoded, each and all together: what the game holds (Pictures.h)
// and `check` warns about. Free of SDL, so the checker's code builds wherever the engine does.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace pw {

struct PictureLimits {
    // The most pixels one picture is decoded or rasterised to (64 MiB): a 4K screen is 8.3
    // million. A PNG with more is refused; an SVG shown larger is rasterised smaller.
    static constexpr std::uint64_t kMaxPicturePixels = 16u << 20;
    // What the pictures may cost decoded all at once, whatever a scene shows: 256 MiB, twice
    // what the game's largest scene would take if every one of its pictures were shown at one
    // pixel a canvas unit (125 MiB). A phone shares its memory with its GPU, and its system
    // stops an app that holds a few hundred megabytes; on the page the pictures live in the
    // 2 GB heap, which a rasterising holds twice over for a moment (the picture and its
    // texture). A picture that would go past it, once those not drawn this frame are let go,
    // is rasterised smaller (and stretched), as a picture past kMaxPicturePixels is, or drawn
    // as a placeholder when nothing is left (a PNG, which is not made smaller, too). One line
    // says so. `check` warns about a scene that could go past it.
    static constexpr std::size_t kSceneBudgetBytes = 256u << 20;

    // The output pixels of a length of canvas units at `scale`, at least one. A picture's size
    // depends on its length alone, so a moving picture keeps its raster.
    static int PixelSize(float canvasUnits, float scale) {
        return std::max(1, int(std::lround(canvasUnits * scale)));
    }
    // The size a picture shown at w x h is rasterised at (no more than kMaxPicturePixels).
    static std::pair<int, int> RasterSize(int w, int h) {
        const double pixels = double(w) * double(h);
        if (pixels <= double(kMaxPicturePixels)) return {w, h};
        const double shrink = std::sqrt(double(kMaxPicturePixels) / pixels);
        return {std::max(1, int(w * shrink)), std::max(1, int(h * shrink))};
    }
    // What a picture shown at w x h output pixels costs decoded (before the scene's budget).
    static std::size_t DecodedBytes(int w, int h) {
        const auto [rw, rh] = RasterSize(w, h);
        return std::size_t(rw) * std::size_t(rh) * 4;
    }
};

}  // namespace pw
