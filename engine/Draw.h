#pragma once
// What a back end draws and where a tap lands, worked out from the scene alone (no SDL), so
// benchmarks and headless tests run the same code as the window.
//
// Drawing order is hierarchy order: a parent before its children, siblings in order, roots in
// the engine's order; later items cover earlier ones. Only objects active in the hierarchy are
// drawn, each subtree at its object's opacity. An object gives at most two items: its picture
// (the sprite, tinted by its colour, or a solid fill of its colour) and then its text label.
// The subtree of a button that is not interactable is drawn dimmed, that of the button being
// held down darker; below a button, an object that shows only while it is (or is not)
// interactable is left out, with its subtree, while that is not so.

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
        ShowsWhile button;  // Interactable, NotInteractable or (no button above) Always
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
// `reach`: how far the view reaches past the reference canvas (Letterbox::reach), which
// objects anchored to an edge move out by.
// Items point into the scene: use them before the scene changes.
void BuildDrawList(std::span<const std::unique_ptr<GameObject>> roots, const GameObject* pressed,
                   DrawList& out, Vec2 reach = {});

// The button a tap at `point` (canvas units) goes to, or null. The topmost object under the
// point that shows a picture (sprite or colour) or carries a button takes the tap, so panels
// shield what lies below them; the tap then goes to the nearest button on that object or its
// parents, and to none if that button is not interactable. Text labels and pictureless
// containers let taps through; so does a look that is left out (showsWhile). A tap on a
// subtree drawn fully transparent (opacity 0) is shielded but reaches no button: nothing
// unseen is pressed. `reach` as for BuildDrawList.
Button* HitTest(std::span<const std::unique_ptr<GameObject>> roots, Vec2 point, Vec2 reach = {});

// An object's own world offset from its anchor: 0, or the reach out to its edges.
inline Vec2 AnchorShift(const Visual& visual, Vec2 reach) {
    const Anchor a = visual.anchor;
    return {HasEdge(a, Anchor::Left) ? -reach.x : HasEdge(a, Anchor::Right) ? reach.x : 0.0f,
            HasEdge(a, Anchor::Bottom) ? -reach.y : HasEdge(a, Anchor::Top) ? reach.y : 0.0f};
}

// The canvas rectangle an object covers, placed by its pivot at `world`.
CanvasRect VisualRect(const Visual& visual, Vec2 world);

}  // namespace pw
