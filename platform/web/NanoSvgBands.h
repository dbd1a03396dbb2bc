#pragma once
// The page's SVG rasteriser: nanosvg, the rasteriser inside SDL_image, called over bands of
// rows (SvgBands.h) with the scale, size and pixel format SDL_image's IMG_LoadSizedSVG_RW
// gives it, so the page's pictures are the desktop's. Its headers come with the page's
// libraries (scripts/web_libs.sh installs them from SDL_image's source); the page's SDL_image
// is built without SVG, so nanosvg is in the page once.

#include <memory>

#include "platform/sdl/SvgBands.h"

namespace pw {

std::shared_ptr<SvgBands> NanoSvgBands();

}  // namespace pw
