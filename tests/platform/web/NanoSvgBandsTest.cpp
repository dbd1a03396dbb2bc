// The page's band rasteriser (platform/web/NanoSvgBands.h), built with the page's toolchain and
// run under node by scripts/web_test.sh (nanosvg's headers come with the page's libraries):
// a picture made in bands is the picture made whole, whatever the bands' height; it is sized
// as SDL_image sizes it; a budget that has run out still makes a band, and the next goes on.
// The whole picture is nanosvg's rasterising in one call, which is what SDL_image's
// IMG_LoadSizedSVG_RW does.
// Usage: node nanosvg_bands_test.js

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/web/NanoSvgBands.h"

namespace pw {
namespace {

int failures = 0;

void Check(bool ok, const std::string& what) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "nanosvg_bands_test: FAILED: %s\n", what.c_str());
}

// The pixels of `svg` fitted into w x h, made in bands of `bandRows`; `madeW`: their width.
std::vector<unsigned char> Made(SvgBands& bands, const std::string& svg, int w, int h, int bandRows,
                                int* madeW = nullptr) {
    std::string why;
    const std::unique_ptr<SvgBands::Job> job = bands.Start(svg, w, h, &why);
    if (!job) return {};
    while (!job->whole()) job->Rows(bandRows);
    if (madeW) *madeW = job->width();
    return job->pixels();
}

// How a band's pixels differ from the whole picture's.
struct Difference {
    std::size_t pixels = 0, differ = 0, far = 0;  // far: a channel more than 64 apart
    int most = 0;         // the most a channel of a pixel visible in either is apart, premultiplied
    // A pixel transparent in both has another colour though its neighbours' coverage, which
    // nanosvg takes the colour of a transparent pixel from, is the same in both.
    bool hidden = false;
};

Difference Compare(const std::vector<unsigned char>& whole, const std::vector<unsigned char>& banded, int w) {
    Difference d;
    d.pixels = whole.size() / 4;
    const auto sameAlpha = [&](std::ptrdiff_t i) {
        return i < 0 || std::size_t(i) >= whole.size() || std::size_t(i) >= banded.size() || whole[std::size_t(i)] == banded[std::size_t(i)];
    };
    const std::ptrdiff_t row = std::ptrdiff_t(w) * 4;
    for (std::size_t i = 0; i + 3 < whole.size() && i + 3 < banded.size(); i += 4) {
        const unsigned char *a = &whole[i], *b = &banded[i];
        int most = std::abs(int(a[3]) - int(b[3]));
        const std::ptrdiff_t alpha = std::ptrdiff_t(i) + 3;
        const bool neighbours = sameAlpha(alpha - 4) && sameAlpha(alpha + 4) && sameAlpha(alpha - row) && sameAlpha(alpha + row);
        for (std::size_t c = 0; c < 3; ++c) {
            most = std::max(most, std::abs(int(a[c]) - int(b[c])) * std::max(a[3], b[3]) / 255);
            d.hidden = d.hidden || (a[3] == 0 && b[3] == 0 && a[c] != b[c] && neighbours);
        }
        d.differ += std::equal(a, a + 4, b) ? 0 : 1;
        d.far += most > 64;
        d.most = std::max(d.most, most);
    }
    return d;
}

// Edges across and down, where nanosvg's fixed-point walk down an edge has no slope to drift
// by: fills at fractions of a pixel, a translucent one, gradients across and down, a stroke
// whose miters reach past its path, a shape inside one band, and transparent gaps, whose
// colour nanosvg takes from the opaque pixels beside them, above and below too. A band gives
// the whole picture's pixels but where an edge lies on the centre of one of nanosvg's five
// sample lines a row (at a tenth of a pixel, 62.1 say): moved up by the band's top, it may
// round to the other side of it, and the pixel takes a fifth of a row's coverage (51 of 255)
// more or less.
const std::string kSquare =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="41" height="29" viewBox="0 0 41 29">)svg"
    R"svg(<defs><linearGradient id="down" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f00"/>)svg"
    R"svg(<stop offset="1" stop-color="#00f" stop-opacity="0.3"/></linearGradient>)svg"
    R"svg(<radialGradient id="round"><stop offset="0" stop-color="#ff0"/><stop offset="1" stop-color="#0a0"/></radialGradient></defs>)svg"
    R"svg(<rect x="1.3" y="0.7" width="17.4" height="12.2" fill="url(#down)"/>)svg"
    R"svg(<rect x="20.5" y="3.25" width="19" height="24.5" fill="url(#round)"/>)svg"
    R"svg(<rect x="4" y="16.6" width="12" height="9" fill="none" stroke="#123456" stroke-width="3.3" stroke-opacity="0.8"/>)svg"
    R"svg(<rect x="8.2" y="20.1" width="3.1" height="0.6" fill="#fff"/>)svg"
    R"svg(<rect x="0" y="14.2" width="41" height="0.5" fill="#808080" fill-opacity="0.5"/></svg>)svg";

// A square picture's pixels, at sizes odd and even and a band of one row, bands of odd
// heights, one a row short of the picture, as tall as it and taller.
void BandsAreTheWholePicture(SvgBands& bands) {
    const struct {
        int w, h;
    } sizes[] = {{41, 29}, {123, 87}, {7, 5}, {300, 212}};
    for (const auto& size : sizes) {
        int w = 0;
        const std::vector<unsigned char> whole = Made(bands, kSquare, size.w, size.h, INT_MAX, &w);
        Check(!whole.empty(), "the picture is made");
        for (const int rows : {1, 2, 3, 7, 64, size.h - 1, size.h, size.h + 5}) {
            if (rows < 1) continue;
            const std::vector<unsigned char> banded = Made(bands, kSquare, size.w, size.h, rows);
            const Difference d = Compare(whole, banded, w);
            Check(banded.size() == whole.size() && d.most <= 52 && !d.hidden && d.differ * 50 <= d.pixels,
                  std::to_string(size.w) + "x" + std::to_string(size.h) + " in bands of " + std::to_string(rows) +
                      " rows: " + std::to_string(d.differ) + " pixels differ, by up to " + std::to_string(d.most) +
                      (d.hidden ? ", transparent ones too" : ""));
        }
    }
}

// The game's art, with sloped edges: nanosvg walks down an edge in fixed-point steps rounded
// towards zero, so that a long edge of a whole picture drifts by up to 1/1024 pixel each fifth
// of a row; a band starts each edge afresh at its top. So pixels along sloped edges differ
// from the whole picture's (up to a fiftieth of them, a few by much: there the band's edge is
// the nearer to the drawing), and so may the colour of transparent pixels beside them.
void BandsOfTheGamesArtDifferOnlyAtEdges(SvgBands& bands) {
    const char* art[] = {"art/ui/menu_bg.svg", "art/ui/title.svg", "art/level1/scene1.svg", "art/characters/swk.svg"};
    for (const char* file : art) {
        std::ifstream in(std::string(PW_ASSETS_DIR) + "/" + file, std::ios::binary);
        std::stringstream svg;
        svg << in.rdbuf();
        int w = 0;
        const std::vector<unsigned char> whole = Made(bands, svg.str(), 844, 390, INT_MAX, &w);
        Check(!whole.empty(), std::string(file) + " is made");
        for (const int rows : {1, 16, 97}) {
            const std::vector<unsigned char> banded = Made(bands, svg.str(), 844, 390, rows);
            if (banded.size() != whole.size()) {
                Check(false, std::string(file) + ": bands of another size");
                continue;
            }
            const Difference d = Compare(whole, banded, w);
            std::printf("%s in bands of %d rows: %zu of %zu pixels differ, %zu by more than 64\n", file, rows,
                        d.differ, d.pixels, d.far);
            Check(d.differ * 25 <= d.pixels && d.far * 2000 <= d.pixels,
                  std::string(file) + " in bands of " + std::to_string(rows) + " rows: " + std::to_string(d.differ) +
                      " pixels differ, " + std::to_string(d.far) + " by more than 64");
        }
    }
}

// Fitted into the size asked for with its proportions kept, rounded up as SDL_image rounds.
void SizedAsSdlImageSizesIt(SvgBands& bands) {
    const std::string wide = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20"/>)";
    const struct {
        int w, h, madeW, madeH;
    } cases[] = {{80, 40, 80, 40}, {33, 33, 33, 17}, {40, 100, 40, 20}, {1, 1, 1, 1}};
    for (const auto& c : cases) {
        std::string why;
        const std::unique_ptr<SvgBands::Job> job = bands.Start(wide, c.w, c.h, &why);
        Check(job && job->width() == c.madeW && job->height() == c.madeH,
              "40x20 asked at " + std::to_string(c.w) + "x" + std::to_string(c.h) + " is made at " +
                  std::to_string(c.madeW) + "x" + std::to_string(c.madeH));
    }
    std::string why;
    Check(!bands.Start("not a picture", 10, 10, &why) && why == "Couldn't parse SVG image",
          "what is no SVG is refused as SDL_image refuses it, not \"" + why + "\"");
}

// With its budget spent before it began, a frame still makes one band, and the next frame goes
// on from there; the picture comes out whole and the same.
void ABudgetSpentStillMakesABandAndTheNextGoesOn(SvgBands& bands) {
    const std::vector<unsigned char> whole = Made(bands, kSquare, 123, 87, INT_MAX);
    std::string why;
    const std::unique_ptr<SvgBands::Job> job = bands.Start(kSquare, 123, 87, &why);
    BandPace pace(0.006);
    const auto clock = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    int frames = 0;
    for (int before = 0; !pace.Step(*job, 0.0, clock) && frames < 1000; ++frames) {
        Check(job->rowsMade() > before, "each frame makes a band");
        Check(frames > 0 || job->rowsMade() == BandPace::kFirstRows, "the first band is the first rows only");
        before = job->rowsMade();
    }
    Check(frames > 1, "made over several frames");
    const Difference d = Compare(whole, job->pixels(), job->width());
    Check(job->whole() && d.most <= 52 && !d.hidden, "whole, the whole picture");
}

}  // namespace
}  // namespace pw

int main() {
    const std::shared_ptr<pw::SvgBands> bands = pw::NanoSvgBands();
    pw::BandsAreTheWholePicture(*bands);
    pw::BandsOfTheGamesArtDifferOnlyAtEdges(*bands);
    pw::SizedAsSdlImageSizesIt(*bands);
    pw::ABudgetSpentStillMakesABandAndTheNextGoesOn(*bands);
    if (pw::failures) return 1;
    std::printf("nanosvg_bands_test: passed\n");
    return 0;
}
