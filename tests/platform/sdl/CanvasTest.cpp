/*
 * Checks how a 1920x1080 canvas is fitted into outputs of other shapes, and how points and
 * rectangles travel between window, output pixels and canvas. A Letterbox is built from the window
 * size in points and the output size in pixels; the smaller axis ratio gives the scale, spare room
 * first shows more canvas (the reach), and only what is left over becomes bars. The Fit rows feed
 * two parameterised tests, one for placement and one for the round trip; the single tests after
 * them cover density, bars, rectangles and a zero-sized window.
 */
#include "engine/Canvas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <string>

namespace pw {
namespace {

// The scale is output pixels per canvas unit, not per window point: 844x390 points at triple
// density are 2532x1170 pixels, which gives 1170/1080.
struct Fit {
    const char* what;
    int windowW, windowH, outputW, outputH;
    float scale;
    PixelRect view;  // the canvas's place in the output
    Vec2 reach = {};  // canvas units shown past the reference canvas: on each side, above and below
};

class LetterboxFit : public ::testing::TestWithParam<Fit> {};

TEST_P(LetterboxFit, PlacesTheCanvasCentredAndAsLargeAsFits) {
    const Fit& f = GetParam();
    const Letterbox box(f.windowW, f.windowH, f.outputW, f.outputH);
    EXPECT_FLOAT_EQ(box.scale(), f.scale);
    EXPECT_NEAR(box.view().x, f.view.x, 1e-3f);
    EXPECT_NEAR(box.view().y, f.view.y, 1e-3f);
    EXPECT_NEAR(box.view().w, f.view.w, 1e-3f);
    EXPECT_NEAR(box.view().h, f.view.h, 1e-3f);
    EXPECT_NEAR(box.reach().x, f.reach.x, 1e-2f);
    EXPECT_NEAR(box.reach().y, f.reach.y, 1e-2f);

    // The visible canvas's corners land on the view's corners, the origin in its middle.
    const float halfW = 960.0f + f.reach.x, halfH = 540.0f + f.reach.y;
    // For the square row halfH is 540 + 180 = 720, and 500 - 720 * 1000/1920 puts the view's top
    // at 125.
    const Vec2 topLeft = box.CanvasToOutput(Vec2{-halfW, halfH});
    const Vec2 bottomRight = box.CanvasToOutput(Vec2{halfW, -halfH});
    const Vec2 centre = box.CanvasToOutput(Vec2{0.0f, 0.0f});
    EXPECT_NEAR(topLeft.x, f.view.x, 1e-3f);
    EXPECT_NEAR(topLeft.y, f.view.y, 1e-3f);
    EXPECT_NEAR(bottomRight.x, f.view.x + f.view.w, 1e-3f);
    EXPECT_NEAR(bottomRight.y, f.view.y + f.view.h, 1e-3f);
    EXPECT_NEAR(centre.x, f.outputW * 0.5f, 1e-3f);
    EXPECT_NEAR(centre.y, f.outputH * 0.5f, 1e-3f);
}

TEST_P(LetterboxFit, WindowPointsAndCanvasRoundTrip) {
    const Fit& f = GetParam();
    const Letterbox box(f.windowW, f.windowH, f.outputW, f.outputH);
    for (Vec2 p : {Vec2{0.0f, 0.0f}, Vec2{-960.0f, 540.0f}, Vec2{959.0f, -539.0f},
                   Vec2{-300.0f, -440.0f}, Vec2{123.25f, 77.5f}}) {
        const Vec2 window = box.CanvasToWindow(p);
        EXPECT_LE(window.x, float(f.windowW) + 1e-3f);
        EXPECT_LE(window.y, float(f.windowH) + 1e-3f);
        const Vec2 back = box.WindowToCanvas(window);
        EXPECT_NEAR(back.x, p.x, 1e-2f);
        EXPECT_NEAR(back.y, p.y, 1e-2f);
    }
}

// At 1024x768 the scale is 1024/1920, so the height shows 1440 units, a reach of 180, and fills
// the output. At 1000x1000 filling would take a reach of 420; it stops at 180, so the view is 750
// high with bars of 125. Sideways the limit is 320: 2400x720 would take 840 and gets bars instead.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LetterboxFit,
    ::testing::Values(
        Fit{"reference", 1920, 1080, 1920, 1080, 1.0f, {0.0f, 0.0f, 1920.0f, 1080.0f}},
        Fit{"default window", 1280, 720, 1280, 720, 2.0f / 3.0f, {0.0f, 0.0f, 1280.0f, 720.0f}},
        Fit{"tablet 4 by 3: filled, no bars", 1024, 768, 1024, 768, 1024.0f / 1920.0f,
            {0.0f, 0.0f, 1024.0f, 768.0f}, {0.0f, 180.0f}},
        Fit{"square: taller than the tallest art, bars above and below", 1000, 1000, 1000, 1000,
            1000.0f / 1920.0f, {0.0f, 125.0f, 1000.0f, 750.0f}, {0.0f, 180.0f}},
        Fit{"phone 20 by 9: filled, no bars", 2400, 1080, 2400, 1080, 1.0f,
            {0.0f, 0.0f, 2400.0f, 1080.0f}, {240.0f, 0.0f}},
        Fit{"a little wider than 16 by 9", 1300, 720, 1300, 720, 720.0f / 1080.0f,
            {0.0f, 0.0f, 1300.0f, 720.0f}, {15.0f, 0.0f}},
        Fit{"wider than the widest art: bars left and right", 2400, 720, 2400, 720,
            720.0f / 1080.0f, {346.6667f, 0.0f, 1706.6667f, 720.0f}, {320.0f, 0.0f}},
        Fit{"phone at triple density", 844, 390, 2532, 1170, 1170.0f / 1080.0f,
            {0.0f, 0.0f, 2532.0f, 1170.0f}, {208.6154f, 0.0f}},
        Fit{"portrait phone", 720, 1600, 720, 1600, 720.0f / 1920.0f,
            {0.0f, 530.0f, 720.0f, 540.0f}, {0.0f, 180.0f}},
        Fit{"double density", 1280, 720, 2560, 1440, 4.0f / 3.0f, {0.0f, 0.0f, 2560.0f, 1440.0f}},
        Fit{"1.5 density, a little taller than 16 by 9", 1000, 700, 1500, 1050, 1500.0f / 1920.0f,
            {0.0f, 0.0f, 1500.0f, 1050.0f}, {0.0f, 132.0f}}),
    [](const auto& info) {
        // googletest allows only letters, digits and underscores here and needs unique names, so
        // two descriptions must still differ once their punctuation has become underscores.
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(Letterbox, DensityScalesPointerPositions) {
    // A 2x screen: window point (640, 360) is output pixel (1280, 720), the canvas centre.
    const Letterbox box(1280, 720, 2560, 1440);
    const Vec2 centre = box.WindowToCanvas({640.0f, 360.0f});
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    // y goes up on the canvas, down in the window.
    const Vec2 top = box.WindowToCanvas({640.0f, 0.0f});
    EXPECT_NEAR(top.y, 540.0f, 1e-3f);
}

// A screen whose pixels are not square (or a window scaled on one axis only): each axis of a
// pointer position goes by its own density, so the window's corners stay the view's corners.
TEST(Letterbox, EachAxisOfAPointerGoesByItsOwnDensity) {
    struct Case {
        int windowW, windowH, outputW, outputH;
    };
    const Case cases[] = {{1280, 720, 2560, 1080}, {1280, 720, 1280, 1440}, {844, 390, 2532, 780}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowW << "x" << c.windowH << " shown as " << c.outputW
                                        << "x" << c.outputH);
        const Letterbox box(c.windowW, c.windowH, c.outputW, c.outputH);
        const PixelRect v = box.view();
        // In the second case the view starts at pixel row 240, which is window y 240 * 720/1440 =
        // 120; the horizontal density of 1 would wrongly give 240.
        const Vec2 topLeft = box.WindowToCanvas(
            {v.x * float(c.windowW) / float(c.outputW), v.y * float(c.windowH) / float(c.outputH)});
        const Vec2 bottomRight = box.WindowToCanvas({(v.x + v.w) * float(c.windowW) / float(c.outputW),
                                                     (v.y + v.h) * float(c.windowH) / float(c.outputH)});
        const float half = kCanvasWidth * 0.5f + box.reach().x;
        const float halfH = kCanvasHeight * 0.5f + box.reach().y;
        EXPECT_NEAR(topLeft.x, -half, 1e-2f);
        EXPECT_NEAR(topLeft.y, halfH, 1e-2f);
        EXPECT_NEAR(bottomRight.x, half, 1e-2f);
        EXPECT_NEAR(bottomRight.y, -halfH, 1e-2f);
        const Vec2 back = box.CanvasToWindow({300.0f, -200.0f});
        const Vec2 again = box.WindowToCanvas(back);
        EXPECT_NEAR(again.x, 300.0f, 1e-2f);
        EXPECT_NEAR(again.y, -200.0f, 1e-2f);
    }
}

TEST(Letterbox, PointsInTheBarsFallOutsideTheCanvas) {
    // The view covers pixel rows 125 to 875, so rows 100 and 900 lie in the bars. They map to
    // canvas y of about 768 and -768, past even the 720 that the reach shows: positions are not
    // clamped to the edge.
    const Letterbox box(1000, 1000, 1000, 1000);
    const Vec2 above = box.WindowToCanvas({500.0f, 100.0f});
    EXPECT_GT(above.y, 540.0f);
    const Vec2 below = box.WindowToCanvas({500.0f, 900.0f});
    EXPECT_LT(below.y, -540.0f);
}

TEST(Letterbox, RectanglesFlipToTopLeftOrigin) {
    const Letterbox box(1280, 720, 1280, 720);
    // The bar: 1920x200 along the bottom edge.
    const PixelRect bar = box.CanvasToOutput(CanvasRect{-960.0f, -540.0f, 1920.0f, 200.0f});
    EXPECT_NEAR(bar.x, 0.0f, 1e-3f);
    // A CanvasRect starts at its lower left corner, a PixelRect at its upper left, so y comes from
    // the bar's top edge: canvas -340 lies 340 * 2/3 below the middle, at 586.67.
    EXPECT_NEAR(bar.y, 720.0f - 200.0f * 2.0f / 3.0f, 1e-3f);
    EXPECT_NEAR(bar.w, 1280.0f, 1e-3f);
    EXPECT_NEAR(bar.h, 200.0f * 2.0f / 3.0f, 1e-3f);
}

TEST(Letterbox, AnEmptyWindowStaysFinite) {
    // Minimised windows can report 0x0; nothing may divide by it.
    const Letterbox box(0, 0, 0, 0);
    // Going back to the canvas has to undo the scale, so a scale of zero would make the point
    // below infinite or NaN.
    EXPECT_GT(box.scale(), 0.0f);
    const Vec2 p = box.WindowToCanvas({0.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

}  // namespace
}  // namespace pw
