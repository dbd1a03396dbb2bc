#include "platform/sdl/Painter.h"

#include "platform/sdl/Previews.h"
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

// A painter on SDL's software renderer over a plain surface: no window needed.
struct Canvas {
    Canvas() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 360, 32, SDL_PIXELFORMAT_RGB888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        painter = std::make_unique<Painter>(renderer, PW_ASSETS_DIR);
        painter->LoadFont("fonts/partywalk-cjk.otf");
    }
    ~Canvas() {
        painter.reset();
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

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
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

// A PNG is measured before it is decoded: one with more pixels than a picture may have is
// refused by name (a 1.5 MB file of 20000 x 20000 pixels would decode to 1.6 GB), and so is a
// format that cannot be measured; a PNG within the limit is drawn.
TEST(PainterPictures, PicturesTooLargeToDecodeAreRefused) {
    const std::string dir = ::testing::TempDir() + "pw_painter_png_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    {
        std::ofstream huge(dir + "/huge.png", std::ios::binary);
        huge << std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)
             << std::string("\0\0\x4e\x20\0\0\x4e\x20\x08\x06\0\0\0", 13)  // 20000 x 20000, RGBA
             << std::string(64, '\0');
        std::ofstream(dir + "/pic.bmp", std::ios::binary) << "BM" << std::string(64, '\0');
    }
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(small, nullptr, 0xFF20A040u);
    ASSERT_EQ(IMG_SavePNG(small, (dir + "/small.png").c_str()), 0);
    SDL_FreeSurface(small);

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    testing::internal::CaptureStderr();
    {
        Painter painter(renderer, dir);
        std::vector<DrawItem> items(3);
        const char* sprites[] = {"huge.png", "pic.bmp", "small.png"};
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i].kind = DrawKind::Sprite;
            items[i].rect = {-960.0f + 600.0f * float(i), -100.0f, 300.0f, 200.0f};
            items[i].sprite = sprites[i];
        }
        painter.Begin(Letterbox(320, 180, 320, 180));
        painter.Draw(items);
        painter.End();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    // The small picture's middle, at canvas (390, 0): pixel (225, 90).
    EXPECT_EQ(static_cast<const Uint32*>(target->pixels)[90 * 320 + 225], 0xFF20A040u);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(err,
              "partywalk: cannot load huge.png: 20000 x 20000 pixels, more than the 16.8 megapixels a "
              "picture may have\n"
              "partywalk: cannot load pic.bmp: not an SVG or PNG picture\n");
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// With workers the first frame shows the picture coarse, and once refining starts the whole
// picture replaces it: pixel for pixel what a painter without workers draws, and stored in
// the art cache by the worker.
TEST(PainterWorkers, CoarseFirstThenWhole) {
    const std::string dir = ::testing::TempDir() + "pw_painter_workers_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir + "/cache");
    std::ofstream(dir + "/pic.svg")
        << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
        << R"(<rect width="40" height="20" fill="#204060"/><circle cx="20" cy="10" r="8" fill="#f0c020"/></svg>)";
    const auto frame = [&](Painter& painter, SDL_Surface* target) {
        // 160 x 80 pixels, the picture's shape
        test::PaintOne(painter, "pic.svg", {-480.0f, -240.0f, 960.0f, 480.0f});
        const auto* p = static_cast<const std::uint32_t*>(target->pixels);
        return std::vector<std::uint32_t>(p, p + 320 * 180);
    };
    const auto withTarget = [&](auto&& use) {
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        use(renderer, target);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    };

    std::vector<std::uint32_t> whole, coarse, refined;
    withTarget([&](SDL_Renderer* renderer, SDL_Surface* target) {
        Painter painter(renderer, dir);
        whole = frame(painter, target);
    });
    withTarget([&](SDL_Renderer* renderer, SDL_Surface* target) {
        Painter painter(renderer, dir, dir + "/cache");
        painter.UseWorkers([] { return true; }, 2);
        coarse = frame(painter, target);
        EXPECT_FALSE(painter.Collect()) << "nothing whole before refining starts";
        painter.FinishPictures();
        refined = frame(painter, target);
    });
    EXPECT_EQ(coarse[90 * 320 + 160], whole[90 * 320 + 160]) << "the circle's centre, coarse";
    EXPECT_NE(coarse, whole) << "a quarter of the size, stretched";
    EXPECT_EQ(refined, whole);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir + "/cache")) ++entries;
    EXPECT_EQ(entries, 1u) << "the whole picture, stored by its worker";

    // Prefetched for a scene about to be shown, a picture is drawn whole in its first frame.
    std::filesystem::remove_all(dir + "/cache");
    std::vector<std::uint32_t> prefetched;
    const auto stored = [&] {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dir + "/cache", ec))
            if (e.path().extension() == ".art") return true;
        return false;
    };
    withTarget([&](SDL_Renderer* renderer, SDL_Surface*) {
        Painter painter(renderer, dir, dir + "/cache");
        painter.UseWorkers([] { return true; }, 2);
        painter.Begin(Letterbox(320, 180, 320, 180));
        painter.Prefetch("pic.svg", {960.0f, 480.0f});
        for (int i = 0; i < 2000 && !stored(); ++i) SDL_Delay(10);  // the worker's entry
    });
    withTarget([&](SDL_Renderer* renderer, SDL_Surface* target) {
        Painter painter(renderer, dir, dir + "/cache");
        painter.UseWorkers([] { return true; }, 2);
        prefetched = frame(painter, target);
    });
    EXPECT_EQ(prefetched, whole);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

std::vector<std::uint32_t> Pixels(SDL_Surface* s) {
    const auto* p = static_cast<const std::uint32_t*>(s->pixels);
    return std::vector<std::uint32_t>(p, p + std::size_t(s->pitch / 4) * std::size_t(s->h));
}

// The largest difference of one colour channel between two pictures of the same size.
int Farthest(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            worst = std::max(worst, std::abs(int(a[i] >> shift & 0xFF) - int(b[i] >> shift & 0xFF)));
    return worst;
}

class PainterPreviews : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/cache");
        Picture(kPicture);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Picture(const std::string& svg) { std::ofstream(dir + "/pic.svg") << svg; }
    // A preview of one colour, so that a frame shows whether it was drawn.
    void PlantPreview(const std::string& forSvg, Uint32 argb) {
        const std::string file = dir + "/" + PreviewPath("pic.svg", forSvg);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 5, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    // A painter made by `setUp` on a fresh target and an empty art cache; `then` gets it and
    // a function that paints a frame of the picture and returns its pixels.
    template <class SetUp, class Then>
    void Frames(SetUp&& setUp, Then&& then) {
        std::filesystem::remove_all(dir + "/cache");
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            Painter painter(renderer, dir, dir + "/cache");
            setUp(painter);
            const auto frame = [&] {
                test::PaintOne(painter, "pic.svg", {-480.0f, -240.0f, 960.0f, 480.0f});
                return Pixels(target);
            };
            then(painter, frame);
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    std::vector<std::uint32_t> Whole() {
        std::vector<std::uint32_t> whole;
        Frames([](Painter&) {}, [&](Painter&, auto frame) { whole = frame(); });
        return whole;
    }

    static constexpr const char* kPicture =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
        R"(<rect width="40" height="20" fill="#204060"/><circle cx="20" cy="10" r="8" fill="#f0c020"/></svg>)";
    static constexpr Uint32 kGreen = 0xFF00C000u;
    static constexpr std::size_t kCentre = 90 * 320 + 160;
    const std::string dir = ::testing::TempDir() + "pw_painter_previews_" + std::to_string(::getpid());
};

// A picture with a preview is drawn from it in the first frame, with workers or without, and
// is whole once refining is done.
TEST_F(PainterPreviews, DrawnFirstThenWhole) {
    const std::vector<std::uint32_t> whole = Whole();
    PlantPreview(kPicture, kGreen);
    Frames([](Painter& p) { p.UseWorkers([] { return true; }, 2); },
           [&](Painter& painter, auto frame) {
               EXPECT_EQ(frame()[kCentre], kGreen) << "the preview, not a coarse rasterising";
               painter.FinishPictures();
               EXPECT_EQ(frame(), whole);
           });
    Frames([](Painter& p) { p.PreviewFirst(); },
           [&](Painter& painter, auto frame) {
               EXPECT_EQ(frame()[kCentre], kGreen);
               EXPECT_FALSE(painter.Collect()) << "nothing whole before refining starts";
               painter.StartRefining();
               EXPECT_TRUE(painter.Collect()) << "the picture on screen, made whole";
               EXPECT_EQ(frame(), whole);
               EXPECT_FALSE(painter.Collect());
           });
}

// The preview of what a picture was is never drawn for what it is; an unreadable preview
// says so once. Either way the picture comes as if it had none: coarse, then whole.
TEST_F(PainterPreviews, AStaleOrBrokenPreviewIsPassedOver) {
    PlantPreview(kPicture, kGreen);
    const std::string edited = std::string(kPicture).replace(std::string(kPicture).find("#f0c020"), 7, "#c02020");
    Picture(edited);
    const std::vector<std::uint32_t> whole = Whole();
    const auto coarseThenWhole = [&](Painter& painter, auto frame) {
        const std::vector<std::uint32_t> first = frame();
        EXPECT_EQ(std::count(first.begin(), first.end(), kGreen), 0) << "no pixel of the preview";
        EXPECT_EQ(first[kCentre], whole[kCentre]) << "the circle's centre, coarse";
        EXPECT_NE(first, whole);
        painter.StartRefining();
        EXPECT_TRUE(painter.Collect());
        EXPECT_EQ(frame(), whole);
    };
    testing::internal::CaptureStderr();
    Frames([](Painter& p) { p.PreviewFirst(); }, coarseThenWhole);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing preview is no fault";

    std::ofstream(dir + "/" + PreviewPath("pic.svg", edited)) << "not a PNG";
    testing::internal::CaptureStderr();
    Frames([](Painter& p) { p.PreviewFirst(); }, coarseThenWhole);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "partywalk: cannot load " + PreviewPath("pic.svg", edited) +
                  ": not an SVG or PNG picture\n");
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
        Painter painter(renderer, dir);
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
