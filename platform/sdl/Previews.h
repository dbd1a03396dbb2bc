#pragma once
// Previews: small pictures of the SVG art, kept in the asset folder under previews/, that a
// first start (an empty art cache, or the browser, which has none) draws while the whole
// pictures are rasterised. Decoding a preview costs a small part of rasterising even a coarse
// version, since SDL_image's rasteriser pays for parsing and edges whatever the size.
//
// A preview's name carries a hash of its picture's bytes, so an edited picture never shows a
// stale preview: until `partywalk previews` writes the new one, it is rasterised coarse first.
//
// The writer owns the real folder previews/ and, in it, only files named as previews
// (STEM-<16 hex digits>.png) and its own temporary files: it follows no link, deletes nothing
// else, and refuses a previews/ that is a link or not a folder, touching nothing.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pw {

inline constexpr std::string_view kPreviewsDir = "previews";
// A quarter of each side, as the coarse first version, and the longer side at most 320 pixels:
// the menu's background becomes 320 x 135 pixels and 25 KB.
inline constexpr int kPreviewDivisor = 4;
inline constexpr int kPreviewLongSide = 320;

// "art/ui/menu_bg.svg" with these bytes -> "previews/art/ui/menu_bg-0123456789abcdef.png".
std::string PreviewPath(std::string_view picture, std::string_view source);
// Whether a file name is one PreviewPath makes ("menu_bg-0123456789abcdef.png").
bool IsPreviewName(std::string_view fileName);
// The size of the preview of a picture of w x h pixels.
std::pair<int, int> PreviewSize(double w, double h);
// The size an SVG declares on its root element (width and height, else its viewBox), in
// pixels, read without drawing it; nullopt with why not.
std::optional<std::pair<double, double>> SvgSize(std::string_view source, std::string* why);

struct PreviewReport {
    std::string refused;               // the previews folder cannot be used: nothing was done
    std::vector<std::string> missing;  // pictures (asset paths) without a current preview
    std::vector<std::string> damaged;  // "previews/x.png: why": there, but not the picture's
    std::vector<std::string> stale;    // previews of no picture as it now is
    std::vector<std::string> failed;   // "art/x.svg: why"
    std::size_t current = 0;           // pictures whose preview is there and sound
};

// Looks at every SVG below `assetsDir` (outside previews/). With `write`, rasterises the
// previews that are missing or damaged and deletes the stale ones; the report says what was
// missing, damaged and stale before. Without, it only reports. A preview is rasterised from
// the size its picture declares, on a worker, given up after the game's own deadline.
PreviewReport UpdatePreviews(const std::string& assetsDir, bool write);

}  // namespace pw
