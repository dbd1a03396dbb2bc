/*
 * Turns the object tree into a flat list of items to draw, and finds the button under a point.
 * BuildDrawList and HitTest walk the tree in the same order, each with an explicit stack, and skip
 * inactive, destroyed and left-out objects by the same tests, so a change to one walk belongs in
 * the other too. World position and button state pass from parent to child in the stack entries,
 * as do shade and opacity when drawing. The fingerprints hash finished items.
 */
#include "engine/Draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>  // std::memcpy

#include "engine/Hash.h"
#include "engine/Widgets.h"

namespace pw {

namespace {

// Rounds to the nearest value: 255 at 0.55 is 140.25 and gives 140. The factor must lie between 0
// and 1 or the result may not fit the byte; the shade constants and the clamped opacity keep it
// there.
std::uint8_t Shaded(std::uint8_t channel, float factor) {
    return std::uint8_t(std::lround(float(channel) * factor));
}

Color Shade(Color c, float shade, float alpha) {
    return {Shaded(c.r, shade), Shaded(c.g, shade), Shaded(c.b, shade), Shaded(c.a, alpha)};
}

class Hasher {
public:
    void Bytes(const void* data, std::size_t n) { h_ = Fnv1a(data, n, h_); }
    // Hashes the value's bytes as they lie in memory, so T must have no padding. HashItem
    // therefore passes an item member by member and not whole.
    template <class T>
    void Plain(const T& value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        Bytes(bytes, sizeof(T));
    }
    void Text(std::string_view s) {
        // The length goes in first, so that "ab" then "c" and "a" then "bc" feed different bytes.
        Plain(s.size());
        Bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = kFnvOffset;
};

bool ShowsPicture(const GameObject& o) {
    return !o.visual.sprite.empty() || o.visual.color.has_value();
}

ShowsWhile ButtonState(const Button& button) {
    return button.interactable ? ShowsWhile::Interactable : ShowsWhile::NotInteractable;
}

// Whether an object with this look is drawn below a button in `state` (Always: no button).
bool LookShown(const Visual& visual, ShowsWhile state) {
    return visual.showsWhile == ShowsWhile::Always || state == ShowsWhile::Always ||
           visual.showsWhile == state;
}

void HashItem(Hasher& h, const DrawItem& item) {
    h.Plain(item.kind);
    h.Plain(item.rect.left);
    h.Plain(item.rect.bottom);
    h.Plain(item.rect.width);
    h.Plain(item.rect.height);
    h.Plain(item.color.r);
    h.Plain(item.color.g);
    h.Plain(item.color.b);
    h.Plain(item.color.a);
    h.Text(item.sprite);
    h.Text(item.text);
    h.Plain(item.fontSize);
    h.Plain(item.align);
    // This is the label's address, not its content, so fingerprints can be compared only within
    // one run.
    h.Plain(item.textKey);
}

}  // namespace

TextAlign ParseAlign(std::string_view align) {
    if (align == "left") return TextAlign::Left;
    if (align == "right") return TextAlign::Right;
    return TextAlign::Center;
}

CanvasRect VisualRect(const Visual& visual, Vec2 world) {
    // The pivot is a fraction of the size: 200x100 with pivot (0.5, 0.25) at (0, 0) gives left
    // -100 and bottom -25.
    return {world.x - visual.pivot.x * visual.size.x, world.y - visual.pivot.y * visual.size.y,
            visual.size.x, visual.size.y};
}

std::uint64_t ItemFingerprint(const DrawItem& item) {
    Hasher h;
    HashItem(h, item);
    return h.value();
}

std::uint64_t DrawList::Fingerprint() const {
    Hasher h;
    for (const DrawItem& item : items) HashItem(h, item);
    return h.value();
}

void BuildDrawList(std::span<const std::unique_ptr<GameObject>> roots, const GameObject* pressed,
                   DrawList& out, Vec2 reach) {
    out.clear();
    auto& walk = out.walk;
    walk.clear();
    // The stack gives back its last entry first, so roots here and children below are pushed in
    // reverse to come out in order. All below an object comes out before its next sibling.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        walk.push_back({it->get(), Vec2{}, 1.0f, 1.0f, ShowsWhile::Always});

    while (!walk.empty()) {
        const DrawList::WalkEntry at = walk.back();
        walk.pop_back();
        const GameObject& o = *at.object;
        if (!o.activeSelf() || o.destroyed()) continue;
        // Tested against the button above, before the object's own components are looked at: a
        // button's own look does not follow its own state.
        if (!LookShown(o.visual, at.button)) continue;

        const Vec2 world = at.parentWorld + o.localPosition.xy() + AnchorShift(o.visual, reach);
        float shade = at.shade;
        float alpha = at.alpha * std::clamp(o.visual.opacity, 0.0f, 1.0f);
        ShowsWhile buttonState = at.button;
        const TextLabel* label = nullptr;
        for (const auto& c : o.components()) {
            if (auto* button = dynamic_cast<const Button*>(c.get())) {
                buttonState = ButtonState(*button);
                if (!button->interactable) {
                    // Multiplied, not set, so nested states add up: a dimmed button inside a
                    // dimmed one gets a shade of 0.55 * 0.55 = 0.3025.
                    shade *= kDimmedShade;
                    alpha *= kDimmedAlpha;
                } else if (&o == pressed) {
                    shade *= kPressedShade;
                }
            } else if (auto* text = dynamic_cast<const TextLabel*>(c.get())) {
                if (!label) label = text;
            }
        }

        const CanvasRect rect = VisualRect(o.visual, world);
        if (!rect.empty() && ShowsPicture(o)) {
            DrawItem item;
            item.rect = rect;
            item.color = Shade(o.visual.color.value_or(Color{}), shade, alpha);
            if (!o.visual.sprite.empty()) {
                item.kind = DrawKind::Sprite;
                item.sprite = o.visual.sprite;
            }
            out.items.push_back(item);
        }
        if (label && !label->text.empty()) {
            DrawItem item;
            item.kind = DrawKind::Text;
            item.rect = rect.empty() ? CanvasRect{world.x, world.y, 0.0f, 0.0f} : rect;
            item.color = Shade(label->color, shade, alpha);
            item.text = label->text;
            item.fontSize = label->fontSize;
            item.align = ParseAlign(label->align);
            item.textKey = label;
            out.items.push_back(item);
        }

        const auto children = o.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            walk.push_back({it->get(), world, shade, alpha, buttonState});
    }
}

Button* HitTest(std::span<const std::unique_ptr<GameObject>> roots, Vec2 point, Vec2 reach) {
    struct Entry {
        const GameObject* object;
        Vec2 parentWorld;
        bool seen;  // drawn at an opacity above 0
        ShowsWhile button;
    };
    std::vector<Entry> walk;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        walk.push_back({it->get(), Vec2{}, true, ShowsWhile::Always});

    const GameObject* top = nullptr;
    bool topSeen = true;
    while (!walk.empty()) {
        const Entry at = walk.back();
        walk.pop_back();
        const GameObject& o = *at.object;
        if (!o.activeSelf() || o.destroyed() || !LookShown(o.visual, at.button)) continue;
        const Vec2 world = at.parentWorld + o.localPosition.xy() + AnchorShift(o.visual, reach);
        const bool seen = at.seen && o.visual.opacity > 0.0f;
        const Button* button = o.GetComponent<Button>();
        // Each hit replaces the one before, and later objects are drawn on top, so the last one
        // left is the topmost.
        if ((ShowsPicture(o) || button) && VisualRect(o.visual, world).Contains(point)) {
            top = &o;
            topSeen = seen;
        }
        const ShowsWhile state = button ? ButtonState(*button) : at.button;
        const auto children = o.children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            walk.push_back({it->get(), world, seen, state});
    }

    // A transparent object on top ends the search here; the tap does not fall through to what lies
    // below it.
    if (!topSeen) return nullptr;
    // The climb ends at the nearest button even if it cannot be pressed, so a tap on a disabled
    // button does not press a larger one around it.
    for (const GameObject* o = top; o; o = o->parent())
        if (auto* button = o->GetComponent<Button>()) return button->interactable ? button : nullptr;
    return nullptr;
}

}  // namespace pw
