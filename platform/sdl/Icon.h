#pragma once
// Launcher icons: a square SVG rasterised by the game's own rasteriser into a square PNG of
// any size, shrunk into a platform's safe zone and with its corners rounded where the platform
// wants that, so one picture gives Android's mipmaps and the web's icons without an outside
// converter.

#include <cstdint>
#include <optional>
#include <string>

namespace pw {

struct IconShape {
    int size = 0;       // side of the square icon, pixels
    double pad = 0;     // margin on each side, a fraction of `size` (below 0.5)
    double corner = 0;  // corner radius of the picture's square, a fraction of its side (0.5: a circle)
    // Behind the picture and in the margin: 0xRRGGBB, opaque. Absent: transparent.
    std::optional<std::uint32_t> background;
    bool backgroundFromPicture = false;  // the colour of the picture's top left pixel instead
};

struct IconPixels {
    int size = 0;
    std::string rgba;  // size * size pixels, 4 bytes each, straight (not premultiplied) alpha
};

// The icon of `svg` (a square picture) in `shape`; nothing, with the reason in `why`, when the
// picture cannot be rasterised or is not square.
std::optional<IconPixels> RenderIcon(const std::string& svg, const IconShape& shape, std::string* why);

// Writes `icon` to `file` as a PNG, whole or not at all; empty, or why not.
std::string WriteIconPng(const IconPixels& icon, const std::string& file);
// The pixels of the PNG at `file`; nothing, with the reason in `why`, when it cannot be read.
std::optional<IconPixels> ReadIconPng(const std::string& file, std::string* why);

}  // namespace pw
