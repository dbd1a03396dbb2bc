#include "platform/sdl/Painter.h"

#include "tests/platform/sdl/PaintOne.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <algorithm>
#include <cstdlib>  // std::abs
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pw {
namespace {

// A painter on SDL's software renderer over a plain surface: no window needed. With
// `straight`, cached art is drawn straight into the surface, as into a window's; with
// `mustLock`, the surface is one that must be locked before its pixels are touched.
struct Canvas {
    explicit Canvas(Uint32 format = SDL_PIXELFORMAT_RGB888, const std::string& artCache = {}, bool straight = false,
                    bool mustLock = false) {
        if (mustLock) {
            // RLE-encoded over pixels of its own, so that the renderer's drawing, which takes no
            // lock, still lands in them.
            own.resize(640 * 360);
            surface = SDL_CreateRGBSurfaceWithFormatFrom(own.data(), 640, 360, 32, 640 * 4, format);
            SDL_SetColorKey(surface, SDL_TRUE, 0x00FF00FF);
            SDL_SetSurfaceRLE(surface, 1);
            SDL_Surface* once = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, format);
            SDL_BlitSurface(surface, nullptr, once, nullptr);  // which encodes it
            SDL_FreeSurface(once);
        } else {
            surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, format);
        }
        renderer = SDL_CreateSoftwareRenderer(surface);
        pictures = std::make_unique<Pictures>(renderer, PW_ASSETS_DIR, artCache);
        painter = std::make_unique<Painter>(renderer, *pictures);
        painter->LoadFont("fonts/partywalk-cjk.otf");
        if (straight) painter->DrawStraightInto([s = surface] { return s; });
    }
    ~Canvas() {
        painter.reset();
        pictures.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    Uint32& pixel(int x, int y) {
        return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    }
    bool SameAs(const Canvas& other) const {
        return std::memcmp(surface->pixels, other.surface->pixels,
                           std::size_t(surface->pitch) * surface->h) == 0;
    }

    std::vector<Uint32> own;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Pictures> pictures;
    std::unique_ptr<Painter> painter;
};

class PainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() { TTF_Quit(); }

    // A scene, a walker at `walkerX`, a countdown label and a translucent panel.
    std::vector<DrawItem> Frame(float walkerX, std::string_view countdown) {
        const auto item = [](DrawKind kind, CanvasRect rect, Color color = {}) {
            DrawItem i;
            i.kind = kind;
            i.rect = rect;
            i.color = color;
            return i;
        };
        DrawItem scene = item(DrawKind::Sprite, {-1280.0f, -540.0f, 2560.0f, 1080.0f});
        scene.sprite = "art/level1/scene2.svg";
        DrawItem walker = item(DrawKind::Sprite, {walkerX - 120.0f, -330.0f, 240.0f, 320.0f});
        walker.sprite = "art/characters/swk.svg";
        DrawItem label = item(DrawKind::Text, {-210.0f, 435.0f, 420.0f, 90.0f});
        label.text = countdown;
        label.fontSize = 48.0f;
        label.textKey = &labelKey;
        const DrawItem panel = item(DrawKind::Fill, {300.0f, -100.0f, 300.0f, 200.0f}, {0, 0, 0, 120});
        return {scene, walker, label, panel};
    }

    const Letterbox box{640, 360, 640, 360};
    int labelKey = 0;
};

TEST_F(PainterTest, PatchingAKeptFrameGivesTheSamePixelsAsPaintingItWhole) {
    struct Change {
        const char* what;
        float walkerX;
        std::string_view label;
    };
    for (const Change& c : {Change{"the walker walks far", 300.0f, "倒计时40秒!"},
                            Change{"the label ticks", -700.0f, "倒计时9秒!"},
                            Change{"both", -450.0f, "倒计时39秒!"}}) {
        Canvas patched, whole;
        patched.painter->Paint(box, Frame(-700.0f, "倒计时40秒!"), true);
        // Far from anything that changes: a patch must leave it alone, a whole frame would not.
        patched.pixel(620, 200) = 0x00123456;

        const std::vector<DrawItem> next = Frame(c.walkerX, c.label);
        patched.painter->Paint(box, next, true);
        whole.painter->Paint(box, next, false);
        EXPECT_EQ(patched.pixel(620, 200), 0x00123456u) << c.what << ": repainted everything";
        patched.pixel(620, 200) = whole.pixel(620, 200);
        EXPECT_TRUE(patched.SameAs(whole)) << c.what;
    }
}

TEST_F(PainterTest, AnInvalidatedFrameIsPaintedWhole) {
    Canvas patched, whole;
    patched.painter->Paint(box, Frame(-700.0f, "倒计时40秒!"), true);
    SDL_FillRect(patched.surface, nullptr, 0);  // someone else drew over it
    patched.painter->Invalidate();
    const std::vector<DrawItem> next = Frame(-700.0f, "倒计时40秒!");
    patched.painter->Paint(box, next, true);
    whole.painter->Paint(box, next, false);
    EXPECT_TRUE(patched.SameAs(whole));
}

// Cached art drawn straight from its runs gives the pixels its texture gives: whole frames and
// patched ones, a background cut by the view, a translucent walker, the background tinted; on
// a surface that must be locked, too (its edge rows are blended once it is let go).
TEST_F(PainterTest, ArtDrawnStraightFromTheCacheLooksAsFromATexture) {
    const std::string cache = ::testing::TempDir() + "pw_painter_straight_" + std::to_string(::getpid());
    std::filesystem::remove_all(cache);
    Canvas(SDL_PIXELFORMAT_RGB888, cache).painter->Paint(box, Frame(-700.0f, "倒计时40秒!"), false);
    std::vector<DrawItem> tinted = Frame(-450.0f, "倒计时39秒!");
    tinted[0].color = {200, 220, 255, 255};
    const std::pair<Uint32, bool> layouts[] = {{SDL_PIXELFORMAT_RGB888, false},
                                               {SDL_PIXELFORMAT_ARGB8888, false},
                                               {SDL_PIXELFORMAT_ABGR8888, false},
                                               {SDL_PIXELFORMAT_RGB888, true}};
    for (const auto& [format, mustLock] : layouts) {
        const std::string name = std::string(SDL_GetPixelFormatName(format)) + (mustLock ? ", must be locked" : "");
        Canvas straight(format, cache, true, mustLock), textured(format, cache);
        ASSERT_EQ(SDL_MUSTLOCK(straight.surface), mustLock) << name;
        for (Canvas* c : {&straight, &textured}) c->painter->Paint(box, Frame(-700.0f, "倒计时40秒!"), true);
        EXPECT_TRUE(straight.SameAs(textured)) << name << ", the first frame";
        // 853 x 360 pixels shown: a texture would hold 1.2 MB.
        EXPECT_LT(straight.pictures->decodedBytes(), textured.pictures->decodedBytes() / 3) << name;
        for (Canvas* c : {&straight, &textured}) c->painter->Paint(box, Frame(300.0f, "倒计时39秒!"), true);
        EXPECT_TRUE(straight.SameAs(textured)) << name << ", patched";
        for (Canvas* c : {&straight, &textured}) c->painter->Paint(box, tinted, false);
        EXPECT_TRUE(straight.SameAs(textured)) << name << ", tinted";
        EXPECT_EQ(SDL_MUSTLOCK(straight.surface), mustLock) << name << ", at the end";
    }
    std::filesystem::remove_all(cache);
}

TEST_F(PainterTest, ItemsComingAndGoingRepaintWhole) {
    Canvas patched, whole;
    patched.painter->Paint(box, Frame(-700.0f, "倒计时40秒!"), true);
    std::vector<DrawItem> next = Frame(-700.0f, "倒计时40秒!");
    next.pop_back();  // the panel hidden
    patched.painter->Paint(box, next, true);
    whole.painter->Paint(box, next, false);
    EXPECT_TRUE(patched.SameAs(whole));
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// The largest difference of one colour channel between two pictures of the same size.
int Farthest(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return worst;
}

// A small picture stretched past the edge of the view is drawn as SDL would draw it whole: only
// the part that shows is stretched.
TEST(PainterStretch, APictureCutByTheViewLooksAsIfDrawnWhole) {
    const std::string dir = ::testing::TempDir() + "pw_painter_stretch_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            static_cast<Uint32*>(ramp->pixels)[y * ramp->pitch / 4 + x] =
                0xFF000000u | Uint32(x * 16) << 16 | Uint32(y * 32) << 8 | Uint32(255 - x * 16);
    ASSERT_EQ(IMG_SavePNG(ramp, (dir + "/ramp.png").c_str()), 0);

    // 320 x 160 pixels at (-100, 10): a third of it left of the view.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        Pictures pictures(renderer, dir);
        Painter painter(renderer, pictures);
        test::PaintOne(painter, "ramp.png", {-1560.0f, -480.0f, 1920.0f, 960.0f});
    }
    SDL_Surface* reference = SDL_CreateRGBSurfaceWithFormat(0, 420, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* plain = SDL_CreateSoftwareRenderer(reference);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(plain, ramp);
    const SDL_Rect whole{0, 10, 320, 160};
    SDL_RenderCopy(plain, texture, nullptr, &whole);
    std::vector<std::uint32_t> got, want;
    for (int y = 10; y < 170; ++y)
        for (int x = 0; x < 220; ++x) {
            got.push_back(static_cast<const Uint32*>(target->pixels)[y * target->pitch / 4 + x]);
            want.push_back(static_cast<const Uint32*>(reference->pixels)[y * reference->pitch / 4 + x + 100]);
        }
    EXPECT_LE(Farthest(got, want), 12) << "a ramp of 16 steps: within one step";
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(plain);
    SDL_FreeSurface(reference);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    SDL_FreeSurface(ramp);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pw
