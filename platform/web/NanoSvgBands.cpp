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

// A band of rows is what nanosvg's nsvgRasterize makes of the picture moved up by the band's
// top (ty = -top) in a picture as tall as the band, done here with nanosvg's own steps so that
// the shapes are flattened into edges once, not for every band: each band takes the edges that
// reach into it, moved up as nsvgRasterize moves them, sorts and fills them, shape by shape,
// with the paint each shape was given once. Two rows above the band and one below are made with
// it and thrown away: nanosvg fills a transparent pixel with the colour of its opaque
// neighbours, above and below too, and leaves out the first row's neighbour.
class NanoJob final : public SvgBands::Job {
public:
    NanoJob(NSVGimage* image, NSVGrasterizer* r, float scale, int w, int h)
        : Job(w, h), image_(image), r_(r), scale_(scale) {
        for (NSVGshape* shape = image->shapes; shape; shape = shape->next) {
            if (!(shape->flags & NSVG_FLAGS_VISIBLE)) continue;
            if (shape->fill.type != NSVG_PAINT_NONE) {
                flatten(shape, false);
                nsvg__initPaint(&passes_.back().paint, &shape->fill, shape->opacity);
                passes_.back().fillRule = shape->fillRule;
            }
            if (shape->stroke.type != NSVG_PAINT_NONE && (shape->strokeWidth * scale) > 0.01f) {
                flatten(shape, true);
                nsvg__initPaint(&passes_.back().paint, &shape->stroke, shape->opacity);
                passes_.back().fillRule = NSVG_FILLRULE_NONZERO;
            }
        }
    }
    ~NanoJob() override {
        nsvgDeleteRasterizer(r_);
        nsvgDelete(image_);
    }

private:
    // A shape's fill or stroke: its edges in pixels (before nsvgRasterize moves them) and the
    // rows they span.
    struct Pass {
        std::vector<NSVGedge> edges;
        float top = 0.0f, bottom = 0.0f;
        NSVGcachedPaint paint{};
        char fillRule = NSVG_FILLRULE_NONZERO;
    };

    void flatten(NSVGshape* shape, bool stroke) {
        nsvg__resetPool(r_);
        r_->freelist = nullptr;
        r_->nedges = 0;
        if (stroke) nsvg__flattenShapeStroke(r_, shape, scale_);
        else nsvg__flattenShape(r_, shape, scale_);
        Pass& pass = passes_.emplace_back();
        pass.edges.assign(r_->edges, r_->edges + r_->nedges);
        pass.top = pass.edges.empty() ? 0.0f : pass.edges.front().y0;
        pass.bottom = pass.top;
        for (const NSVGedge& e : pass.edges) {
            pass.top = std::min({pass.top, e.y0, e.y1});
            pass.bottom = std::max({pass.bottom, e.y0, e.y1});
        }
    }

    int rasterise(int y0, int rows, unsigned char* dst) override {
        const int w = width(), y1 = y0 + rows;
        const int top = std::max(0, y0 - 2), bottom = std::min(height(), y1 + 1), tall = bottom - top;
        const std::size_t pitch = std::size_t(w) * 4;
        band_.assign(std::size_t(tall) * pitch, 0);
        if (w > r_->cscanline) {
            r_->cscanline = w;
            r_->scanline = static_cast<unsigned char*>(std::realloc(r_->scanline, std::size_t(w)));
            if (!r_->scanline) r_->cscanline = 0;
        }
        r_->bitmap = band_.data();
        r_->width = w;
        r_->height = tall;
        r_->stride = int(pitch);
        // Sample lines are at y * 5 + 0.5 ... tall * 5 - 0.5 of the moved edges: an edge that
        // ends above the first or starts below the last is never reached.
        const float ty = -float(top), first = 0.0f, last = float(tall * NSVG__SUBSAMPLES);
        for (Pass& pass : passes_) {
            if (!r_->scanline || (ty + pass.bottom) * NSVG__SUBSAMPLES <= first ||
                (ty + pass.top) * NSVG__SUBSAMPLES >= last)
                continue;
            r_->nedges = 0;
            for (const NSVGedge& e : pass.edges) {
                NSVGedge moved = e;
                moved.x0 = 0.0f + e.x0;
                moved.y0 = (ty + e.y0) * NSVG__SUBSAMPLES;
                moved.x1 = 0.0f + e.x1;
                moved.y1 = (ty + e.y1) * NSVG__SUBSAMPLES;
                if (moved.y1 <= first || moved.y0 >= last) continue;
                if (r_->nedges + 1 > r_->cedges) {
                    r_->cedges = r_->cedges > 0 ? r_->cedges * 2 : 64;
                    r_->edges = static_cast<NSVGedge*>(std::realloc(r_->edges, sizeof(NSVGedge) * std::size_t(r_->cedges)));
                    if (!r_->edges) {
                        r_->cedges = r_->nedges = 0;
                        break;
                    }
                }
                r_->edges[r_->nedges++] = moved;
            }
            if (r_->nedges == 0) continue;
            nsvg__resetPool(r_);
            r_->freelist = nullptr;
            std::qsort(r_->edges, std::size_t(r_->nedges), sizeof(NSVGedge), nsvg__cmpEdge);
            nsvg__rasterizeSortedEdges(r_, 0.0f, ty, scale_, &pass.paint, pass.fillRule);
        }
        nsvg__unpremultiplyAlpha(band_.data(), w, tall, int(pitch));
        r_->bitmap = nullptr;
        std::memcpy(dst, band_.data() + std::size_t(y0 - top) * pitch, std::size_t(rows) * pitch);
        return rows;
    }

    NSVGimage* image_;
    NSVGrasterizer* r_;
    float scale_;
    std::vector<Pass> passes_;  // in the order they are drawn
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
