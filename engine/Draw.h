#pragma once
// What a back end draws and where a tap lands, worked out from the scene alone (no SDL), so
// benchmarks and headless tests run the same code as the window.
//
// Drawing order is hierarchy order: a parent before its children, siblings in order, roots in
// the engine's order; later items cover earlier ones. Only objects active in the hierarchy are
// drawn. An object gives at most two items: its picture (the sprite, tinted by its colour, or a
// solid fill of its colour) and then its text label. The subtree of a button that is not
// interactable is drawn dimmed, that of the button being held down darker.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/Canvas.h"
#include "engine/Object.h"

namespace pw {

class Button;

enum class DrawKind { Fill, Sprite, Text, Count };
enum class TextAlign { Left, Center, Right, Count };

// "left", "center" or "right"; anything else centres.
TextAlign ParseAlign(std::string_view align);

struct DrawItem {
    DrawKind kind = DrawKind::Fill;
    // Fill and Sprite: the area covered. Text: the label's box, in which the text is aligned
    // horizontally and centred vertically; a box of size 0 is the anchor point (left, bottom).
    CanvasRect rect;
    Color color;               // fill colour, sprite tint (white: none) or text colour
    std::string_view sprite;   // Sprite: asset path
    std::string_view text;     // Text: UTF-8
    float fontSize = 0.0f;     // Text: canvas units
    TextAlign align = TextAlign::Center;
    const void* textKey = nullptr;  // Text: stable identity of the label, for caching its image
};

struct DrawList {
    std::vector<DrawItem> items;

    void clear() {
        items.clear();
    }
    // Equal lists give equal values: a back end skips redrawing an unchanged frame.
    std::uint64_t Fingerprint() const;

    // Scratch space of the hierarchy walk, kept so a steady frame allocates nothing.
    struct WalkEntry {
        const GameObject* object;
        Vec2 parentWorld;
        float shade;
        float alpha;
    };
    std::vector<WalkEntry> walk;
};

// Equal items give equal values: a back end redraws only where items changed.
std::uint64_t ItemFingerprint(const DrawItem& item);

// Colour factors, per channel, for the dimmed and pressed states.
inline constexpr float kDimmedShade = 0.55f;
inline constexpr float kDimmedAlpha = 0.85f;
inline constexpr float kPressedShade = 0.75f;

// Rebuilds `out` (its storage is reused). `pressed`: the object of the button held down, or null.
// `sideReach`: how far the view reaches past the reference canvas on each side
// (Letterbox::sideReach), which objects anchored to a side move out by.
// Items point into the scene: use them before the scene changes.
void BuildDrawList(std::span<const std::unique_ptr<GameObject>> roots, const GameObject* pressed,
                   DrawList& out, float sideReach = 0.0f);

// The button a tap at `point` (canvas units) goes to, or null. The topmost object under the
// point that shows a picture (sprite or colour) or carries a button takes the tap, so panels
// shield what lies below them; the tap then goes to the nearest button on that object or its
// parents, and to none if that button is not interactable. Text labels and pictureless
// containers let taps through. `sideReach` as for BuildDrawList.
Button* HitTest(std::span<const std::unique_ptr<GameObject>> roots, Vec2 point,
                float sideReach = 0.0f);

// An object's own world offset from its anchor: 0, or the side reach to the left or right.
inline float AnchorShift(const Visual& visual, float sideReach) {
    return visual.anchor == Anchor::Left ? -sideReach : visual.anchor == Anchor::Right ? sideReach : 0.0f;
}

// The canvas rectangle an object covers, placed by its pivot at `world`.
CanvasRect VisualRect(const Visual& visual, Vec2 world);

}  // namespace pw
