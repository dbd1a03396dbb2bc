// SDL_image's SVG rasteriser as bands (SvgBands.h): the whole picture in the first.

#include <SDL_image.h>

#include <cstring>

#include "platform/sdl/Rasteriser.h"
#include "platform/sdl/SvgBands.h"

namespace pw {

namespace {

class WholeSvg final : public SvgBands {
    class Whole final : public Job {
    public:
        // The surface is the job's to free from here on.
        explicit Whole(SDL_Surface* s) : Job(s->w, s->h), surface_(s) {}
        ~Whole() override { SDL_FreeSurface(surface_); }

    private:
        // Ignores the row count: asked for 8 rows of 300, it writes all 300 and returns 300. `dst`
        // has room, pointing into the whole picture's buffer, and Rows does not call again once
        // the job is whole.
        int rasterise(int y0, int, unsigned char* dst) override {
            const std::size_t row = std::size_t(width()) * 4;
            // Row by row, since the surface's pitch may be wider than its pixels.
            for (int y = y0; y < height(); ++y)
                std::memcpy(dst + std::size_t(y - y0) * row,
                            static_cast<const unsigned char*>(surface_->pixels) + std::ptrdiff_t(y) * surface_->pitch, row);
            // The null set below keeps the destructor from freeing it twice.
            SDL_FreeSurface(surface_);
            surface_ = nullptr;
            return height() - y0;
        }
        SDL_Surface* surface_;
    };

public:
    std::unique_ptr<Job> Start(std::string_view source, int w, int h, std::string* why) override {
        SDL_Surface* s = RasteriseSvg(source, w, h);
        // Its own pixel format (RGBA bytes): IMG_LoadSizedSVG_RW's.
        if (s && s->format->format != SDL_PIXELFORMAT_RGBA32) {
            SDL_Surface* same = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            s = same;
        }
        // A failed conversion ends here too, as a null surface.
        if (!s) {
            *why = IMG_GetError();
            return nullptr;
        }
        return std::make_unique<Whole>(s);
    }
};

}  // namespace

std::shared_ptr<SvgBands> WholeSvgBands() { return std::make_shared<WholeSvg>(); }

}  // namespace pw
