#include "platform/web/NanoSvgBands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Compiled as SDL_image 2.6 compiles it (IMG_svg.c), with the C library's functions where SDL's
// stand in for them (the same ones on the page).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#ifndef SDLCALL
#define SDLCALL  // SDL_image's copy names SDL's calling convention (nothing but on Windows)
#endif
#define NSVG_EXPORT static
#define NANOSVG_IMPLEMENTATION
#include <nanosvg/nanosvg.h>
#define NANOSVGRAST_IMPLEMENTATION
#include <nanosvg/nanosvgrast.h>
#pragma GCC diagnostic pop

namespace pw {

namespace {

// A band of rows is nanosvg's whole-picture rasterising of a picture moved up by the band's
// top (ty = -top) into a picture as tall as the band. Two rows above it and one below are made
// with it and thrown away: nanosvg fills a transparent pixel with the colour of its opaque
// neighbours, above and below too, and leaves out the first row's neighbour. Only the shapes
// that reach into the band are given to it, since it flattens every shape it is given.
class NanoJob final : public SvgBands::Job {
public:
    NanoJob(NSVGimage* image, NSVGrasterizer* rasteriser, float scale, int w, int h)
        : Job(w, h), image_(image), rasteriser_(rasteriser), scale_(scale) {
        for (NSVGshape* s = image->shapes; s; s = s->next) shapes_.push_back(s);
    }
    ~NanoJob() override {
        relink(shapes_);  // whole again, for nsvgDelete to free every shape
        nsvgDeleteRasterizer(rasteriser_);
        nsvgDelete(image_);
    }

private:
    int rasterise(int y0, int rows, unsigned char* dst) override {
        const int w = width(), y1 = y0 + rows;
        const int top = std::max(0, y0 - 2), bottom = std::min(height(), y1 + 1);
        std::vector<NSVGshape*> reaching;
        for (NSVGshape* s : shapes_)
            if (reaches(*s, top, bottom)) reaching.push_back(s);
        relink(reaching);
        const std::size_t pitch = std::size_t(w) * 4;
        band_.resize(std::size_t(bottom - top) * pitch);
        nsvgRasterize(rasteriser_, image_, 0.0f, -float(top), scale_, band_.data(), w, bottom - top, int(pitch));
        std::memcpy(dst, band_.data() + std::size_t(y0 - top) * pitch, std::size_t(rows) * pitch);
        return rows;
    }

    // Whether any pixel of rows [top, bottom) may be touched by the shape: its bounds (of its
    // path, in the picture's units) widened by its stroke, as far as a miter, a square cap or
    // a round join reaches, and two pixels to spare for rounding. Bounds that are no numbers
    // reach.
    bool reaches(const NSVGshape& s, int top, int bottom) const {
        float margin = 2.0f;
        if (s.stroke.type != NSVG_PAINT_NONE)
            margin += s.strokeWidth * scale_ * 0.5f * std::max(s.miterLimit, 1.5f);
        return !(s.bounds[3] * scale_ + margin < float(top) || s.bounds[1] * scale_ - margin > float(bottom));
    }

    void relink(const std::vector<NSVGshape*>& shapes) {
        image_->shapes = shapes.empty() ? nullptr : shapes.front();
        for (std::size_t i = 0; i < shapes.size(); ++i)
            shapes[i]->next = i + 1 < shapes.size() ? shapes[i + 1] : nullptr;
    }

    NSVGimage* image_;
    NSVGrasterizer* rasteriser_;
    float scale_;
    std::vector<NSVGshape*> shapes_;  // in the order they are drawn
    std::vector<unsigned char> band_;
};

class Nano final : public SvgBands {
public:
    std::unique_ptr<Job> Start(std::string_view source, int w, int h, std::string* why) override {
        std::string text(source);  // nanosvg parses in place
        // IMG_LoadSizedSVG_RW's units, scale and size.
        NSVGimage* image = nsvgParse(text.data(), "px", 96.0f);
        if (!image || image->width <= 0.0f || image->height <= 0.0f) {
            if (image) nsvgDelete(image);
            *why = "Couldn't parse SVG image";
            return nullptr;
        }
        NSVGrasterizer* rasteriser = nsvgCreateRasterizer();
        if (!rasteriser) {
            nsvgDelete(image);
            *why = "Couldn't create SVG rasterizer";
            return nullptr;
        }
        const float scale = std::min(float(w) / image->width, float(h) / image->height);
        const int pw = int(std::ceil(image->width * scale)), ph = int(std::ceil(image->height * scale));
        if (pw <= 0 || ph <= 0) {
            nsvgDeleteRasterizer(rasteriser);
            nsvgDelete(image);
            *why = "the picture has no pixels at this size";
            return nullptr;
        }
        return std::make_unique<NanoJob>(image, rasteriser, scale, pw, ph);
    }
};

}  // namespace

std::shared_ptr<SvgBands> NanoSvgBands() { return std::make_shared<Nano>(); }

}  // namespace pw
