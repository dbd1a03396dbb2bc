#pragma once
// The reference canvas and its letterbox fit into a window.
//
// Scenes are laid out on a 1920x1080 canvas, origin at the centre, y up. A window of any shape
// from 4:3 to 21:9 is filled: a window wider than 16:9 (a phone held sideways) shows more of the
// canvas at the left and right, up to kMaxCanvasWidth, one narrower (a tablet) more above and
// below, up to kMaxCanvasHeight; the scenes' backgrounds cover both. Only past those, or on a
// portrait screen, are there bars on the two spare sides. Three spaces meet here: canvas
// units, window points (what mouse and touch events report) and output pixels (what the
// renderer draws; more than points on high-density screens).

#include "engine/Math.h"

namespace pw {

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;
// The widest view: 2560x1080 is wider than any phone (20:9 is 2400x1080).
inline constexpr float kMaxCanvasWidth = 2560.0f;
// The tallest: 1920x1440 is 4:3, the squarest tablet.
inline constexpr float kMaxCanvasHeight = 1440.0f;

// A canvas rectangle: its lower left corner and its size, y up.
struct CanvasRect {
    float left = 0.0f;
    float bottom = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    bool Contains(Vec2 p) const {
        return p.x >= left && p.x < left + width && p.y >= bottom && p.y < bottom + height;
    }
    bool empty() const { return width <= 0.0f || height <= 0.0f; }
    friend constexpr bool operator==(CanvasRect, CanvasRect) = default;
};

// An output rectangle: its top left corner and its size in pixels, y down.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    friend constexpr bool operator==(PixelRect, PixelRect) = default;
};

class Letterbox {
public:
    Letterbox() = default;
    // `window` in points, `output` in pixels; sizes below 1 count as 1.
    Letterbox(int windowWidth, int windowHeight, int outputWidth, int outputHeight);

    float scale() const { return scale_; }  // output pixels per canvas unit
    // The canvas's place in the output: the area inside the bars.
    PixelRect view() const { return view_; }
    // How far the view reaches past the reference canvas, in canvas units: x on each side (0
    // up to 16:9, 240 at 20:9), y above and below (0 from 16:9 on, 180 at 4:3). Objects
    // anchored to an edge move out by it (Visual::anchor).
    Vec2 reach() const { return reach_; }
    int outputWidth() const { return outputW_; }
    int outputHeight() const { return outputH_; }

    Vec2 CanvasToOutput(Vec2 canvas) const;
    Vec2 OutputToCanvas(Vec2 pixel) const;
    Vec2 WindowToCanvas(Vec2 point) const;  // a pointer position; may fall in the bars
    Vec2 CanvasToWindow(Vec2 canvas) const;
    PixelRect CanvasToOutput(const CanvasRect& rect) const;

    friend bool operator==(const Letterbox&, const Letterbox&) = default;

private:
    int outputW_ = 1;
    int outputH_ = 1;
    float densityX_ = 1.0f;  // output pixels per window point
    float densityY_ = 1.0f;
    float scale_ = 1.0f;
    Vec2 reach_;
    PixelRect view_;
};

}  // namespace pw
