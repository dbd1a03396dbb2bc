/*
 * Checks that a tree of scene objects turns into a flat, ordered list of pictures, and that a tap
 * finds the button which the same order puts on top. The tests load small scenes from JSON, change
 * objects in place and call BuildDrawList or HitTest again; both work from the tree as it stands,
 * so a list is stale after a change until it is rebuilt. Drawing and hit testing must be given the
 * same reach, or taps would miss anchored objects. Many checks pick items by index, so an object
 * added to a scene shifts the numbers they rely on.
 */
#include "engine/Draw.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/EngineTestKit.h"

namespace pw {
namespace {

using test::World;

// A backdrop, a panel with a button and its caption, a hidden subtree and three sounds.
constexpr const char* kScene = R"({"objects": [
  {"name": "Back", "size": [1920, 1080], "sprite": "art/back.svg"},
  {"name": "Panel", "position": [100, 50], "size": [400, 300], "color": "#102030",
   "children": [
     {"name": "Ok", "position": [10, -20], "size": [200, 80], "pivot": [0, 0],
      "sprite": "ui/button.svg", "components": [{"type": "Button"}],
      "children": [
        {"name": "Icon", "position": [5, 5], "size": [20, 20], "sprite": "ui/icon.svg"},
        {"name": "Label", "components": [
          {"type": "Text", "text": "好", "fontSize": 40, "align": "left", "color": "#FF8000"}]}]},
     {"name": "Hidden", "active": false, "size": [50, 50], "color": "#FFFFFF",
      "children": [{"name": "Inner", "size": [10, 10], "color": "#FFFFFF"}]}]},
  {"name": "Music", "components": [{"type": "AudioSource", "clip": "sounds/music.ogg", "loop": true}]},
  {"name": "Muted", "active": false,
   "components": [{"type": "AudioSource", "clip": "sounds/other.ogg", "loop": true}]},
  {"name": "Jingle", "components": [{"type": "AudioSource", "clip": "sounds/jingle.ogg"}]}
]})";

// Reduces a list to one word per item so that order can be compared at a glance: a text gives its
// string, a plain colour gives "fill", a picture its sprite. The views borrow their characters, so
// callers compare them at once and do not keep them across a rebuild.
std::vector<std::string_view> Pictures(const DrawList& list) {
    std::vector<std::string_view> out;
    for (const DrawItem& item : list.items)
        out.push_back(item.kind == DrawKind::Text ? item.text
                      : item.kind == DrawKind::Fill ? std::string_view("fill")
                                                    : item.sprite);
    return out;
}

TEST(DrawList, FollowsHierarchyOrderAndSkipsHiddenSubtrees) {
    World w{{"s", kScene}};
    w.Load("s");
    DrawList list;
    BuildDrawList(w.engine().roots(), nullptr, list);
    // Parents come before their children and siblings follow file order. Objects with neither
    // picture, colour nor text, such as the sound objects, add no item.
    EXPECT_EQ(Pictures(list), (std::vector<std::string_view>{"art/back.svg", "fill", "ui/button.svg",
                                                             "ui/icon.svg", "好"}));

    // Showing the hidden subtree puts it after its older sibling's subtree.
    w.At("Panel/Hidden").SetActive(true);
    BuildDrawList(w.engine().roots(), nullptr, list);
    // Five items plus Hidden and its child Inner. The same list is passed again and holds 7, not
    // 12, so a build replaces the old content.
    EXPECT_EQ(Pictures(list).size(), 7u);
    EXPECT_EQ(Pictures(list).back(), "fill");
}

TEST(DrawList, PlacesPicturesByWorldPositionAndPivot) {
    World w{{"s", kScene}};
    w.Load("s");
    DrawList list;
    BuildDrawList(w.engine().roots(), nullptr, list);
    ASSERT_EQ(list.items.size(), 5u);
    EXPECT_EQ(list.items[0].rect, (CanvasRect{-960.0f, -540.0f, 1920.0f, 1080.0f}));
    EXPECT_EQ(list.items[1].rect, (CanvasRect{-100.0f, -100.0f, 400.0f, 300.0f}));  // centred
    EXPECT_EQ(list.items[1].color, (Color{0x10, 0x20, 0x30, 255}));
    // Ok sits at 100+10, 50-20 with its pivot at the lower left corner.
    EXPECT_EQ(list.items[2].rect, (CanvasRect{110.0f, 30.0f, 200.0f, 80.0f}));
    // A child's position counts from its parent's pivot point, here Ok's lower left corner, not
    // from the parent's middle. The icon's own pivot is its centre: 110 + 5 - 10 = 105 and 30 + 5
    // - 10 = 25.
    EXPECT_EQ(list.items[3].rect, (CanvasRect{105.0f, 25.0f, 20.0f, 20.0f}));
    // A label without a size is anchored at its world position.
    const DrawItem& label = list.items[4];
    EXPECT_EQ(label.kind, DrawKind::Text);
    EXPECT_EQ(label.rect, (CanvasRect{110.0f, 30.0f, 0.0f, 0.0f}));
    EXPECT_EQ(label.align, TextAlign::Left);
    EXPECT_FLOAT_EQ(label.fontSize, 40.0f);
    EXPECT_EQ(label.color, (Color{255, 128, 0, 255}));
    // The key is the address of the label component itself, so it tells two labels with equal text
    // apart.
    EXPECT_EQ(label.textKey, w.At("Panel/Ok/Label").GetComponent<TextLabel>());

    // Moving a parent moves the subtree.
    w.At("Panel").localPosition = Vec3(0.0f, 0.0f);
    BuildDrawList(w.engine().roots(), nullptr, list);
    // Only the panel's local position was changed; Ok's place is worked out through its parents at
    // each build: 0 + 10 and 0 - 20.
    EXPECT_EQ(list.items[2].rect, (CanvasRect{10.0f, -20.0f, 200.0f, 80.0f}));
}

TEST(DrawList, DimsLockedButtonsAndDarkensTheHeldOne) {
    World w{{"s", kScene}};
    w.Load("s");
    DrawList list;
    GameObject& ok = w.At("Panel/Ok");

    BuildDrawList(w.engine().roots(), nullptr, list);
    EXPECT_EQ(list.items[2].color, (Color{255, 255, 255, 255}));

    // The second argument is the object of the button being held, or null for none. Its shade
    // multiplies the red, green and blue of that object and its subtree and leaves alpha alone; a
    // white sprite therefore shows the shade directly.
    BuildDrawList(w.engine().roots(), &ok, list);
    const auto held = std::uint8_t(std::lround(255 * kPressedShade));
    EXPECT_EQ(list.items[2].color, (Color{held, held, held, 255}));
    EXPECT_EQ(list.items[3].color, (Color{held, held, held, 255}));  // the icon on it too
    EXPECT_EQ(list.items[1].color, (Color{0x10, 0x20, 0x30, 255}));  // not the panel below

    ok.GetComponent<Button>()->interactable = false;
    // The same object is still passed as held, so this would catch the two shades being multiplied
    // together.
    BuildDrawList(w.engine().roots(), &ok, list);  // a locked button shows locked, held or not
    const auto dim = std::uint8_t(std::lround(255 * kDimmedShade));
    const auto dimAlpha = std::uint8_t(std::lround(255 * kDimmedAlpha));
    EXPECT_EQ(list.items[2].color, (Color{dim, dim, dim, dimAlpha}));
    // The label's own colour is kept and scaled channel by channel: 255 becomes dim, 128 is scaled
    // from 128, and 0 stays 0. Alpha drops as well, which holding does not do.
    EXPECT_EQ(list.items[4].color, (Color{dim,
                                          std::uint8_t(std::lround(128 * kDimmedShade)), 0,
                                          dimAlpha}));
}

TEST(DrawList, FingerprintChangesExactlyWhenTheFrameDoes) {
    World w{{"s", kScene}};
    w.Load("s");
    DrawList list;
    BuildDrawList(w.engine().roots(), nullptr, list);
    const std::uint64_t first = list.Fingerprint();
    BuildDrawList(w.engine().roots(), nullptr, list);
    // An unchanged tree must give the same value on a rebuild, otherwise equal frames would look
    // different.
    EXPECT_EQ(list.Fingerprint(), first);

    auto& label = *w.At("Panel/Ok/Label").GetComponent<TextLabel>();
    // Both characters take three bytes in UTF-8, so a fingerprint made from text lengths alone
    // would miss this change.
    label.text = "坏";
    BuildDrawList(w.engine().roots(), nullptr, list);
    const std::uint64_t relabelled = list.Fingerprint();
    EXPECT_NE(relabelled, first);

    w.At("Panel/Ok/Icon").localPosition.x += 1.0f;
    BuildDrawList(w.engine().roots(), nullptr, list);
    // Compared with the relabelled value, not the first, so that the icon's move by one unit is
    // the only difference between the two lists.
    EXPECT_NE(list.Fingerprint(), relabelled);
}

// A button's two looks: its usual icon while it can be tapped, its "not now" while it cannot.
// A panel fading in whole (opacity) dims its texts too, and while it is unseen its buttons
// take no tap, though it still shields what lies below.
TEST(DrawList, ButtonLooksFollowTheFlagAndAFadingPanelFadesWhole) {
    // Under spans -200 to 200 on both axes and lies below everything. Pause covers -50 to 50
    // around the middle, and Panel covers x 50 to 250 and y -100 to 100. A tap that wrongly fell
    // through either of them would therefore return Under instead of null.
    World w{{"s", R"({"objects": [
      {"name": "Under", "size": [400, 400], "components": [{"type": "Button"}]},
      {"name": "Pause", "size": [100, 100], "sprite": "round.svg",
       "components": [{"type": "Button"}], "children": [
         {"name": "Icon", "size": [60, 60], "sprite": "pause.svg", "showsWhile": "interactable"},
         {"name": "Wait", "size": [60, 60], "sprite": "wait.svg", "showsWhile": "notInteractable",
          "children": [{"name": "Dot", "size": [6, 6], "sprite": "dot.svg"}]}]},
      {"name": "Panel", "position": [150, 0], "size": [200, 200], "color": "#000000", "children": [
         {"name": "Ok", "size": [80, 40], "sprite": "button.svg", "components": [{"type": "Button"}]},
         {"name": "Title", "components": [{"type": "Text", "text": "好", "color": "#FFFFFF"}]}]}
    ]})"}};
    w.Load("s");
    using Names = std::vector<std::string_view>;
    DrawList list;
    BuildDrawList(w.engine().roots(), nullptr, list);
    EXPECT_EQ(Pictures(list), (Names{"round.svg", "pause.svg", "fill", "button.svg", "好"}));
    w.Get<Button>("Pause").interactable = false;
    BuildDrawList(w.engine().roots(), nullptr, list);
    // Wait brings its child Dot along, which has no showsWhile of its own: a look that is not
    // shown hides its whole subtree, as the first list proves.
    EXPECT_EQ(Pictures(list), (Names{"round.svg", "wait.svg", "dot.svg", "fill", "button.svg", "好"}));
    EXPECT_EQ(HitTest(w.engine().roots(), {0.0f, 0.0f}), nullptr) << "the locked button still shields";

    GameObject& panel = w.At("Panel");
    panel.visual.opacity = 0.5f;
    BuildDrawList(w.engine().roots(), nullptr, list);
    ASSERT_EQ(list.items.size(), 6u);
    // Half of 255 is 127.5, rounded up to 128. The children have no opacity set, so their value
    // comes from the panel.
    EXPECT_EQ(list.items[3].color.a, 128);
    EXPECT_EQ(list.items[4].color.a, 128) << "its button";
    EXPECT_EQ(list.items[5].color.a, 128) << "its text";
    ASSERT_NE(HitTest(w.engine().roots(), {150.0f, 0.0f}), nullptr);
    EXPECT_EQ(HitTest(w.engine().roots(), {150.0f, 0.0f})->gameObject().name(), "Ok");
    panel.visual.opacity = 0.0f;
    // Ok is still active and interactable; only its parent's opacity of zero keeps it from being
    // returned.
    EXPECT_EQ(HitTest(w.engine().roots(), {150.0f, 0.0f}), nullptr) << "nothing unseen is pressed";
    EXPECT_EQ(HitTest(w.engine().roots(), {80.0f, 80.0f}), nullptr) << "and it still shields";
    // This point is outside both Pause and Panel, which shows that the shielding ends at the
    // panel's edges.
    ASSERT_NE(HitTest(w.engine().roots(), {-190.0f, 0.0f}), nullptr);
    EXPECT_EQ(HitTest(w.engine().roots(), {-190.0f, 0.0f})->gameObject().name(), "Under");
}

// [SECTION] Hit testing

// Two overlapping buttons (B above A), a button below a hidden parent, a panel that covers a
// button, a caption and an empty container above a button, and a locked button above another.
constexpr const char* kTaps = R"({"objects": [
  {"name": "A", "position": [0, 0], "size": [200, 200], "sprite": "a.svg",
   "components": [{"type": "Button"}]},
  {"name": "B", "position": [100, 0], "size": [200, 200], "sprite": "b.svg",
   "components": [{"type": "Button"}],
   "children": [{"name": "Icon", "size": [50, 50], "sprite": "icon.svg"}]},
  {"name": "Under", "position": [-600, 0], "size": [200, 200], "color": "#336699",
   "components": [{"type": "Button"}]},
  {"name": "Closed", "active": false, "children": [
    {"name": "Over", "position": [-600, 0], "size": [200, 200], "sprite": "over.svg",
     "components": [{"type": "Button"}]}]},
  {"name": "Target", "position": [600, 0], "size": [200, 200], "sprite": "t.svg",
   "components": [{"type": "Button"}]},
  {"name": "Panel", "position": [600, 0], "size": [100, 100], "sprite": "panel.svg"},
  {"name": "Caption", "position": [600, 90], "size": [200, 20],
   "components": [{"type": "Text", "text": "字"}]},
  {"name": "Box", "position": [600, -90], "size": [200, 20]},
  {"name": "Low", "position": [0, 400], "size": [200, 100], "sprite": "low.svg",
   "components": [{"type": "Button"}]},
  {"name": "Locked", "position": [0, 400], "size": [200, 100], "sprite": "locked.svg",
   "components": [{"type": "Button", "interactable": false}]}
]})";

struct Tap {
    const char* what;
    Vec2 point;
    const char* expected;  // path of the button's object, or "" for none
};

class HitTesting : public ::testing::TestWithParam<Tap> {};

// Each case loads its own scene, so no tap depends on a state left by another. The path, not the
// bare name, is compared, which would also tell apart equal names under different parents.
TEST_P(HitTesting, FindsTheButtonATapGoesTo) {
    World w{{"s", kTaps}};
    w.Load("s");
    const Tap& t = GetParam();
    Button* hit = HitTest(w.engine().roots(), t.point);
    if (*t.expected == '\0') {
        // The message reads through hit, which is null when the check passes; googletest evaluates
        // the streamed part only on failure, when hit points at a button.
        EXPECT_EQ(hit, nullptr) << t.what << ": got " << hit->gameObject().path();
    } else {
        ASSERT_NE(hit, nullptr) << t.what;
        EXPECT_EQ(hit->gameObject().path(), t.expected) << t.what;
    }
}

// A spans x -100 to 100 and B 0 to 200, so they overlap at 50. Target spans 500 to 700 and Panel
// only 550 to 650, which leaves 680 free. An edge belongs to a rectangle on its left and bottom
// only: (-100, -100) hits A, while (-500, 100), the upper right corner of Under, hits nothing.
// Tests are named by index, so a case inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Scene, HitTesting,
    ::testing::Values(Tap{"only A there", {-50.0f, 0.0f}, "A"},
                      Tap{"overlap: the later, upper one wins", {50.0f, 0.0f}, "B"},
                      Tap{"a picture on a button taps the button", {100.0f, 0.0f}, "B"},
                      Tap{"a hidden parent hides its button", {-600.0f, 0.0f}, "Under"},
                      Tap{"a panel shields the button below", {600.0f, 0.0f}, ""},
                      Tap{"beside the panel the button is reachable", {680.0f, 60.0f}, "Target"},
                      Tap{"captions let taps through", {600.0f, 90.0f}, "Target"},
                      Tap{"empty containers let taps through", {600.0f, -90.0f}, "Target"},
                      Tap{"a locked button takes the tap and does nothing", {0.0f, 400.0f}, ""},
                      Tap{"left and bottom edges are inside", {-100.0f, -100.0f}, "A"},
                      Tap{"right and top edges are outside", {-600.0f + 100.0f, 100.0f}, ""},
                      Tap{"nothing there", {0.0f, -500.0f}, ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HitTesting, FollowsShowingAndLocking) {
    World w{{"s", kTaps}};
    w.Load("s");
    w.At("Closed").SetActive(true);
    // Over has the same rectangle as Under and comes later in the scene, so it takes the tap as
    // soon as its parent is shown.
    EXPECT_EQ(HitTest(w.engine().roots(), {-600.0f, 0.0f})->gameObject().name(), "Over");
    w.At("Locked").SetActive(false);
    EXPECT_EQ(HitTest(w.engine().roots(), {0.0f, 400.0f})->gameObject().name(), "Low");
    w.At("B").GetComponent<Button>()->interactable = false;
    // A is interactable and also covers this point, but a locked button on top ends the search
    // instead of passing the tap down.
    EXPECT_EQ(HitTest(w.engine().roots(), {50.0f, 0.0f}), nullptr);
}

// A corner HUD on a wide or tall view: anchored objects move out by the reach, their children
// with them, and taps find them where they are drawn; the rest stays where it was.
TEST(Anchors, MoveEdgeObjectsOutOnAWideOrTallViewForDrawingAndTaps) {
    // Hud has an anchor but no size or picture; it only carries Badge, which has no anchor of its
    // own. Badge must therefore move by the reach once, through its parent.
    World w{{"s", R"({"objects": [
      {"name": "Back", "size": [2560, 1080], "sprite": "back.svg"},
      {"name": "Hud", "anchor": "top left", "position": [-860, 480], "children": [
        {"name": "Badge", "size": [80, 80], "sprite": "badge.svg"}]},
      {"name": "Pause", "anchor": "right top", "position": [880, 470], "size": [110, 110],
       "sprite": "round.svg", "components": [{"type": "Button"}]},
      {"name": "Mid", "position": [0, 0], "size": [100, 100], "sprite": "mid.svg"},
      {"name": "Bar", "anchor": "bottom", "position": [0, -440], "size": [200, 200], "sprite": "bar.svg"}
    ]})"}};
    w.Load("s");
    // One loaded world serves all three views. The reach is an argument of each call and is not
    // written into the objects, or the shifts would add up from one round to the next.
    for (Vec2 reach : {Vec2{0.0f, 0.0f}, Vec2{240.0f, 0.0f}, Vec2{0.0f, 180.0f}}) {
        SCOPED_TRACE(testing::Message() << reach.x << " " << reach.y);
        DrawList list;
        BuildDrawList(w.engine().roots(), nullptr, list, reach);
        ASSERT_EQ(list.items.size(), 5u);
        EXPECT_FLOAT_EQ(list.items[0].rect.left, -1280.0f) << "the backdrop is centred";
        EXPECT_FLOAT_EQ(list.items[0].rect.bottom, -540.0f);
        // With a reach of 240 this is -860 - 240 - 40 = -1140, the last 40 being half of Badge's
        // width.
        EXPECT_FLOAT_EQ(list.items[1].rect.left, -860.0f - reach.x - 40.0f) << "a child of the HUD";
        EXPECT_FLOAT_EQ(list.items[1].rect.bottom, 480.0f + reach.y - 40.0f);
        EXPECT_FLOAT_EQ(list.items[2].rect.left, 880.0f + reach.x - 55.0f);
        EXPECT_FLOAT_EQ(list.items[2].rect.bottom, 470.0f + reach.y - 55.0f);
        EXPECT_FLOAT_EQ(list.items[3].rect.left, -50.0f);
        EXPECT_FLOAT_EQ(list.items[3].rect.bottom, -50.0f);
        EXPECT_FLOAT_EQ(list.items[4].rect.left, -100.0f) << "the bar keeps to the bottom only";
        // At no reach the bar's lower edge is -440 - 100 = -540, the edge of the reference canvas;
        // going down by the reach keeps it on the edge of a taller view.
        EXPECT_FLOAT_EQ(list.items[4].rect.bottom, -540.0f - reach.y);
        Button* hit = HitTest(w.engine().roots(), {880.0f + reach.x, 470.0f + reach.y}, reach);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->gameObject().name(), "Pause");
    }
    // Where the pause button was drawn before the view widened, a tap finds nothing.
    EXPECT_EQ(HitTest(w.engine().roots(), {880.0f - 50.0f, 470.0f}, {240.0f, 0.0f}), nullptr);
    EXPECT_EQ(HitTest(w.engine().roots(), {880.0f, 470.0f - 60.0f}, {0.0f, 180.0f}), nullptr);
}

// A corner is two edges of different axes; anything else is refused with the file's name.
TEST(Anchors, SceneFilesNameAnEdgeOrACorner) {
    // Builds a fresh world around one anchor value and returns whether its scene loaded. The
    // errors are collected but not looked at, since only acceptance is tested here.
    auto loads = [](const char* anchor) {
        World w{{"s", std::string(R"({"objects": [{"name": "A", "anchor": ")") + anchor + R"("}]})"}};
        std::vector<LoadError> errors;
        return w.engine().LoadSceneNow("s", &errors);
    };
    // The two edges of a corner may come in either order, and "center" is accepted on its own.
    for (const char* good : {"center", "left", "bottom", "top left", "left top", "bottom right"})
        EXPECT_TRUE(loads(good)) << good;
    // In turn: nothing, an unknown word, two edges of the same axis, the same edge twice, two
    // spaces between the words, "center" joined with an edge, and a third word. The doubled space
    // shows that the text is matched strictly and not tidied first.
    for (const char* bad : {"", "middle", "left right", "top top", "top  left", "center left",
                            "top left bottom"})
        EXPECT_FALSE(loads(bad)) << bad;
}

}  // namespace
}  // namespace pw
