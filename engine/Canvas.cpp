/*
 * Fits the canvas to an output once, in the constructor; the conversions are then plain arithmetic
 * on the stored scale, view and densities. Window points become pixels by the density of their
 * axis, and pixels become canvas units around the centre of the view; the way back runs in
 * reverse. Canvas y points up while pixel y points down, so y changes sign in between.
 */
#include "engine/Canvas.h"

#include <algorithm>

namespace pw {

Letterbox::Letterbox(int windowWidth, int windowHeight, int outputWidth, int outputHeight)
    : outputW_(std::max(outputWidth, 1)), outputH_(std::max(outputHeight, 1)) {
    densityX_ = float(outputW_) / float(std::max(windowWidth, 1));
    densityY_ = float(outputH_) / float(std::max(windowHeight, 1));
    const float byWidth = float(outputW_) / kCanvasWidth;
    const float byHeight = float(outputH_) / kCanvasHeight;
    scale_ = std::min(byWidth, byHeight);
    // The side that limits the fit is covered exactly, without a rounding seam; the other
    // shows more canvas, up to the most the backgrounds cover.
    if (byWidth <= byHeight) {
        const float visible = std::min(float(outputH_) / scale_, kMaxCanvasHeight);
        view_.w = float(outputW_);
        view_.h = visible >= kMaxCanvasHeight ? kMaxCanvasHeight * scale_ : float(outputH_);
        reach_.y = (visible - kCanvasHeight) * 0.5f;
    } else {
        // An output of 3000x1080 has a scale of 1 and would show 3000 units; the limit cuts that
        // to 2560, so view_.w is 2560, reach_.x is 320 and each bar is 220 pixels wide.
        const float visible = std::min(float(outputW_) / scale_, kMaxCanvasWidth);
        view_.w = visible >= kMaxCanvasWidth ? kMaxCanvasWidth * scale_ : float(outputW_);
        view_.h = float(outputH_);
        reach_.x = (visible - kCanvasWidth) * 0.5f;
    }
    view_.x = (float(outputW_) - view_.w) * 0.5f;
    view_.y = (float(outputH_) - view_.h) * 0.5f;
}

Vec2 Letterbox::CanvasToOutput(Vec2 canvas) const {
    return {view_.x + view_.w * 0.5f + canvas.x * scale_,
            view_.y + view_.h * 0.5f - canvas.y * scale_};
}

Vec2 Letterbox::OutputToCanvas(Vec2 pixel) const {
    return {(pixel.x - view_.x - view_.w * 0.5f) / scale_,
            (view_.y + view_.h * 0.5f - pixel.y) / scale_};
}

Vec2 Letterbox::WindowToCanvas(Vec2 point) const {
    return OutputToCanvas({point.x * densityX_, point.y * densityY_});
}

Vec2 Letterbox::CanvasToWindow(Vec2 canvas) const {
    const Vec2 p = CanvasToOutput(canvas);
    return {p.x / densityX_, p.y / densityY_};
}

PixelRect Letterbox::CanvasToOutput(const CanvasRect& rect) const {
    // With y up the top edge is bottom + height, and it becomes the smallest pixel y.
    const Vec2 topLeft = CanvasToOutput(Vec2{rect.left, rect.bottom + rect.height});
    return {topLeft.x, topLeft.y, rect.width * scale_, rect.height * scale_};
}

}  // namespace pw
