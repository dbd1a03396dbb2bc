#pragma once
// The reference canvas and its letterbox fit into a window.
//
// Scenes are laid out on a 1920x1080 canvas, origin at the centre, y up. A window of any shape
// shows the whole canvas as large as it fits, centred. A window wider than 16:9 (a phone held
// sideways) is filled: the height fixes the scale and more of the canvas shows at the left and
// right, up to kMaxCanvasWidth, which the backgrounds are drawn to cover; only past that, or on
// a window narrower than 16:9, are there bars on the two spare sides. Three spaces meet here:
// canvas units, window points (what mouse and touch events report) and output pixels (what the
// renderer draws; more than points on high-density screens).

#include "engine/Math.h"

namespace pw {

inline constexpr float kCanvasWidth = 1920.0f;
inline constexpr float kCanvasHeight = 1080.0f;
// The widest view: 2560x1080 is wider than any phone (20:9 is 2400x1080).
inline constexpr float kMaxCanvasWidth = 2560.0f;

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
    // How far the view reaches past the reference canvas on each side, in canvas units: 0 up
    // to 16:9, 240 at 20:9. Objects anchored to a side move out by it (Visual::anchor).
    float sideReach() const { return sideReach_; }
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
    float sideReach_ = 0.0f;
    PixelRect view_;
};

}  // namespace pw
