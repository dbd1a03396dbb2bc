#pragma once
// SVG pictures rasterised a band of rows at a time. A page has one thread, and a whole picture
// at a phone's pixels takes seconds there: made a few bands a frame, within a budget, the page
// keeps answering the player while it sharpens (Pictures::PreviewFirst). The page's rasteriser
// is nanosvg's over bands (platform/web/NanoSvgBands.h); WholeSvgBands is SDL_image's, which
// cannot be interrupted and makes the whole picture in its first band.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

class SvgBands {
public:
    // One picture on its way, made top to bottom.
    class Job {
    public:
        Job(int w, int h);
        virtual ~Job() = default;
        int width() const { return w_; }
        int height() const { return h_; }
        int rowsMade() const { return made_; }
        bool whole() const { return made_ >= h_; }
        // Makes the next `rows` rows (at least one, fewer at the bottom); the rows made by now.
        int Rows(int rows);
        // width x height pixels, RGBA bytes with straight alpha (SDL_PIXELFORMAT_ABGR8888 on
        // this byte order), as SDL_image makes them; rows below rowsMade() are not made yet.
        const std::vector<unsigned char>& pixels() const { return pixels_; }
        // Every pixel made so far is opaque.
        bool opaque() const { return opaque_; }

    protected:
        // Rasterises rows [y0, y0 + rows) into `dst` (rows of width * 4 bytes, from row y0);
        // the rows made, at least one.
        virtual int rasterise(int y0, int rows, unsigned char* dst) = 0;

    private:
        int w_, h_, made_ = 0;
        bool opaque_ = true;
        std::vector<unsigned char> pixels_;
    };

    virtual ~SvgBands() = default;
    // A rasterising of the SVG `source` fitted into w x h pixels with its proportions kept, as
    // SDL_image's IMG_LoadSizedSVG_RW fits it (so its size is that one's: a side may be a pixel
    // off); null, with the reason in `why`, for a picture that cannot be parsed.
    virtual std::unique_ptr<Job> Start(std::string_view source, int w, int h, std::string* why) = 0;
};

// SDL_image's rasteriser: the whole picture at once, in the first band.
std::shared_ptr<SvgBands> WholeSvgBands();

// How tall a job's bands are, from how long its last one took a row: as tall as fills
// `frameSeconds` (growing or shrinking by at most half at a time), and no taller than fits in
// what is left before a deadline. So a frame's bands take about as long on a slow phone as
// on a fast machine, there in fewer rows.
class BandPace {
public:
    explicit BandPace(double frameSeconds) : target_(frameSeconds) {}
    // Makes bands of `job` until it is whole or the deadline (seconds of `clock`) is reached;
    // always at least one band. True when whole.
    bool Step(SvgBands::Job& job, double deadline, const std::function<double()>& clock);
    int rows() const { return rows_; }
    static constexpr int kFirstRows = 8;  // before anything is known of the job's speed

private:
    double target_;
    double perRow_ = 0.0;  // seconds a row of the last whole band took, its own costs shared out
    int rows_ = kFirstRows;
};

}  // namespace pw
