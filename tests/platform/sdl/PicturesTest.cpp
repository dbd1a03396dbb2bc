#include "platform/sdl/Pictures.h"

#include "platform/sdl/Painter.h"
#include "platform/sdl/Previews.h"
#include "platform/sdl/SvgBands.h"
#include "tests/platform/sdl/PaintOne.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pw {
namespace {

// A PNG is measured before it is decoded: one with more pixels than a picture may have is
// refused by name (a 1.5 MB file of 20000 x 20000 pixels would decode to 1.6 GB), and so is a
// format that cannot be measured; a PNG within the limit is drawn.
TEST(Pictures, PicturesTooLargeToDecodeAreRefused) {
    const std::string dir = ::testing::TempDir() + "pw_pictures_png_" + std::to_string(::getpid());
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
        Pictures pictures(renderer, dir);
        Painter painter(renderer, pictures);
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
// Every picture is bounded, and so is their sum: forty tiny SVGs shown at 3000 x 3000 pixels
// would take 1.3 GiB. Past the budget a picture is rasterised smaller, then not at all; the
// pictures no longer drawn make room for the next scene's.
TEST(Pictures, AllPicturesTogetherKeepWithinTheSceneBudget) {
    const std::string dir = ::testing::TempDir() + "pw_pictures_budget_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    for (int i = 0; i < 41; ++i)
        std::ofstream(dir + "/p" + std::to_string(i) + ".svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="10" height="10" fill="#0f0"/></svg>)";
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    testing::internal::CaptureStderr();
    {
        Pictures pictures(renderer, dir);
        const auto widthOf = [&](const std::string& path) {
            int w = 0, h = 0;
            const Pictures::Shown shown = pictures.Get(path, 3000, 3000);
            if (shown.texture) SDL_QueryTexture(shown.texture, nullptr, nullptr, &w, &h);
            return w;
        };
        pictures.BeginFrame(1.0f);
        std::vector<int> widths;
        for (int i = 0; i < 40; ++i) {
            widths.push_back(widthOf("p" + std::to_string(i) + ".svg"));
            EXPECT_LE(pictures.decodedBytes(), Pictures::kSceneBudgetBytes) << i;
        }
        // 7 x 34.3 MiB fit in 256 MiB; the eighth gets what is left; the rest, the crumbs of
        // its rounding or nothing.
        EXPECT_EQ(std::count(widths.begin(), widths.end(), 3000), 7);
        EXPECT_GT(widths[7], 1000);
        EXPECT_LT(widths[7], 3000);
        for (std::size_t i = 8; i < widths.size(); ++i) EXPECT_LT(widths[i], 100) << i;
        EXPECT_GE(std::count(widths.begin(), widths.end(), 0), 28);

        pictures.BeginFrame(1.0f);
        EXPECT_EQ(widthOf("p40.svg"), 3000) << "those not drawn any more made room";
        EXPECT_LE(pictures.decodedBytes(), Pictures::kSceneBudgetBytes);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "partywalk: the pictures shown at once would take more than the 256 MiB they may decoded; "
              "p7.svg and those after it are drawn smaller, or as placeholders\n");
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    std::filesystem::remove_all(dir);
}

TEST(PicturesWorkers, CoarseFirstThenWhole) {
    const std::string dir = ::testing::TempDir() + "pw_pictures_workers_" + std::to_string(::getpid());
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
        Pictures pictures(renderer, dir);
        Painter painter(renderer, pictures);
        whole = frame(painter, target);
    });
    withTarget([&](SDL_Renderer* renderer, SDL_Surface* target) {
        Pictures pictures(renderer, dir, dir + "/cache");
        Painter painter(renderer, pictures);
        pictures.UseWorkers([] { return true; }, 2);
        coarse = frame(painter, target);
        EXPECT_FALSE(pictures.Collect()) << "nothing whole before refining starts";
        pictures.FinishPictures();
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
        Pictures pictures(renderer, dir, dir + "/cache");
        pictures.UseWorkers([] { return true; }, 2);
        pictures.BeginFrame(Letterbox(320, 180, 320, 180).scale());
        pictures.Prefetch("pic.svg", {960.0f, 480.0f});
        for (int i = 0; i < 2000 && !stored(); ++i) SDL_Delay(10);  // the worker's entry
    });
    withTarget([&](SDL_Renderer* renderer, SDL_Surface* target) {
        Pictures pictures(renderer, dir, dir + "/cache");
        Painter painter(renderer, pictures);
        pictures.UseWorkers([] { return true; }, 2);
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

class PicturesPreviews : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/cache");
        Picture(kPicture);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    void Picture(const std::string& svg) { std::ofstream(dir + "/pic.svg") << svg; }
    // A preview of one colour, so that a frame shows whether it was drawn.
    void PlantPreview(const std::string& forSvg, Uint32 argb, const std::string& path = "pic.svg") {
        const std::string file = dir + "/" + PreviewPath(path, forSvg);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 10, 5, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, argb);
        ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
        SDL_FreeSurface(s);
    }
    // Pictures made by `setUp` on a fresh target and an empty art cache; `then` gets them and
    // a function that paints a frame of the picture and returns its pixels.
    template <class SetUp, class Then>
    void Frames(SetUp&& setUp, Then&& then) {
        std::filesystem::remove_all(dir + "/cache");
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
        {
            Pictures pictures(renderer, dir, dir + "/cache");
            Painter painter(renderer, pictures);
            painter_ = &painter;
            setUp(pictures);
            const auto frame = [&] {
                test::PaintOne(painter, "pic.svg", {-480.0f, -240.0f, 960.0f, 480.0f});
                return Pixels(target);
            };
            then(pictures, frame);
            painter_ = nullptr;
        }
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    std::vector<std::uint32_t> Whole() {
        std::vector<std::uint32_t> whole;
        Frames([](Pictures&) {}, [&](Pictures&, auto frame) { whole = frame(); });
        return whole;
    }

    static constexpr const char* kPicture =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
        R"(<rect width="40" height="20" fill="#204060"/><circle cx="20" cy="10" r="8" fill="#f0c020"/></svg>)";
    static constexpr Uint32 kGreen = 0xFF00C000u;
    static constexpr std::size_t kCentre = 90 * 320 + 160;
    const std::string dir = ::testing::TempDir() + "pw_pictures_previews_" + std::to_string(::getpid());
    Painter* painter_ = nullptr;  // the one of Frames, while it runs
};

// A picture with a preview is drawn from it in the first frame, with workers or without, and
// is whole once refining is done.
TEST_F(PicturesPreviews, DrawnFirstThenWhole) {
    const std::vector<std::uint32_t> whole = Whole();
    PlantPreview(kPicture, kGreen);
    Frames([](Pictures& p) { p.UseWorkers([] { return true; }, 2); },
           [&](Pictures& pictures, auto frame) {
               EXPECT_EQ(frame()[kCentre], kGreen) << "the preview, not a coarse rasterising";
               pictures.FinishPictures();
               EXPECT_EQ(frame(), whole);
           });
    Frames([](Pictures& p) { p.PreviewFirst(); },
           [&](Pictures& pictures, auto frame) {
               EXPECT_EQ(frame()[kCentre], kGreen);
               EXPECT_FALSE(pictures.Collect()) << "nothing whole before refining starts";
               pictures.StartRefining();
               EXPECT_TRUE(pictures.Collect()) << "the picture on screen, made whole";
               EXPECT_EQ(frame(), whole);
               EXPECT_FALSE(pictures.Collect());
           });
}

// Without workers (a page), a picture that the next scene opens with is made whole in a frame
// with nothing on screen left to sharpen, so the scene's first frame shows it whole; one that
// would not fit in the budget beside what is held is left to be made when drawn.
TEST_F(PicturesPreviews, APrefetchedPictureIsWholeInItsFirstFrame) {
    const std::vector<std::uint32_t> whole = Whole();
    std::ofstream(dir + "/next.svg") << kPicture;
    PlantPreview(kPicture, kGreen);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    {
        Pictures pictures(renderer, dir);
        pictures.PreviewFirst();
        Painter painter(renderer, pictures);
        const CanvasRect rect{-480.0f, -240.0f, 960.0f, 480.0f};
        test::PaintOne(painter, "pic.svg", rect);
        EXPECT_EQ(Pixels(target)[kCentre], kGreen) << "the scene on screen, from its preview";
        pictures.Prefetch("next.svg", {960.0f, 480.0f});
        pictures.Prefetch("huge.svg", {1.0e6f, 1.0e6f});  // never made: it cannot fit
        pictures.StartRefining();
        EXPECT_TRUE(pictures.Collect()) << "the picture on screen is made whole first";
        test::PaintOne(painter, "pic.svg", rect);
        EXPECT_FALSE(pictures.Collect()) << "then the next scene's, off screen";
        EXPECT_FALSE(pictures.Collect());
        test::PaintOne(painter, "next.svg", rect);
        EXPECT_EQ(Pixels(target), whole) << "whole in its first frame";
        EXPECT_FALSE(pictures.Collect()) << "nothing left to sharpen";
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// The preview of what a picture was is never drawn for what it is; an unreadable preview
// says so once. Either way the picture comes as if it had none: coarse, then whole.
TEST_F(PicturesPreviews, AStaleOrBrokenPreviewIsPassedOver) {
    PlantPreview(kPicture, kGreen);
    const std::string edited = std::string(kPicture).replace(std::string(kPicture).find("#f0c020"), 7, "#c02020");
    Picture(edited);
    const std::vector<std::uint32_t> whole = Whole();
    const auto coarseThenWhole = [&](Pictures& pictures, auto frame) {
        const std::vector<std::uint32_t> first = frame();
        EXPECT_EQ(std::count(first.begin(), first.end(), kGreen), 0) << "no pixel of the preview";
        EXPECT_EQ(first[kCentre], whole[kCentre]) << "the circle's centre, coarse";
        EXPECT_NE(first, whole);
        pictures.StartRefining();
        EXPECT_TRUE(pictures.Collect());
        EXPECT_EQ(frame(), whole);
    };
    testing::internal::CaptureStderr();
    Frames([](Pictures& p) { p.PreviewFirst(); }, coarseThenWhole);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing preview is no fault";

    std::ofstream(dir + "/" + PreviewPath("pic.svg", edited)) << "not a PNG";
    testing::internal::CaptureStderr();
    Frames([](Pictures& p) { p.PreviewFirst(); }, coarseThenWhole);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "partywalk: cannot load " + PreviewPath("pic.svg", edited) +
                  ": not an SVG or PNG picture\n");
}

// A rasteriser of one colour for the tests of how a page makes its pictures: each band takes
// `perRow` seconds a row of its clock, and it knows which pictures (by size) are on their way.
class PaintBands final : public SvgBands {
public:
    static constexpr Uint32 kColour = 0xFF3050E0u;  // ARGB: what a whole picture shows
    double clock = 0.0;
    double perRow = 0.0005;
    std::vector<std::pair<int, int>> live;  // the sizes of the jobs on their way

    std::unique_ptr<Job> Start(std::string_view, int w, int h, std::string*) override {
        return std::make_unique<Bands>(this, w, h);
    }
    int liveOf(int w) const {
        return int(std::count_if(live.begin(), live.end(), [w](const auto& s) { return s.first == w; }));
    }

private:
    class Bands final : public Job {
    public:
        Bands(PaintBands* of, int w, int h) : Job(w, h), of_(of) { of_->live.emplace_back(w, h); }
        ~Bands() override { of_->live.erase(std::find(of_->live.begin(), of_->live.end(), std::pair{width(), height()})); }

    private:
        int rasterise(int, int rows, unsigned char* dst) override {
            of_->clock += of_->perRow * rows;
            const unsigned char rgba[4] = {0x30, 0x50, 0xE0, 0xFF};
            for (std::size_t i = 0; i < std::size_t(rows) * std::size_t(width()); ++i) std::memcpy(dst + i * 4, rgba, 4);
            return rows;
        }
        PaintBands* of_;
    };
};

// A page's picture on screen is made in bands over many frames, each within the budget, and
// is drawn from its preview until it is whole: never a picture half made.
TEST_F(PicturesPreviews, MadeInBandsOverFramesAndShownOnlyWhole) {
    PlantPreview(kPicture, kGreen);
    auto bands = std::make_shared<PaintBands>();
    Frames([&](Pictures& p) { p.PreviewFirst(bands, [&] { return bands->clock; }); },
           [&](Pictures& pictures, auto frame) {
               const std::vector<std::uint32_t> preview = frame();
               ASSERT_EQ(preview[kCentre], kGreen);
               pictures.StartRefining();
               int frames = 0;
               std::vector<std::uint32_t> shown = preview;
               for (; shown == preview && frames < 1000; ++frames) {
                   const double start = bands->clock;
                   pictures.Collect();
                   EXPECT_LE(bands->clock - start, Pictures::kFrameBudget + 1e-9);
                   shown = frame();
                   EXPECT_EQ(pictures.Coming(), shown == preview);
               }
               EXPECT_EQ(std::count(shown.begin(), shown.end(), PaintBands::kColour), 160 * 80)
                   << "whole, not half made";
               EXPECT_GT(frames, 3) << "made over frames, not in one";
               EXPECT_TRUE(bands->live.empty());
               EXPECT_FALSE(pictures.Collect());
           });
}

// A picture that is let go of before it is whole lets go of the work on it: when the next
// scene no longer draws it, when every picture is forgotten (a lost device), and when the
// budget of what is held trims it.
TEST_F(PicturesPreviews, APictureLetGoMidwayLetsGoOfItsWork) {
    PlantPreview(kPicture, kGreen);
    std::ofstream(dir + "/other.svg") << kPicture;
    const std::string huge = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"/>)";
    std::ofstream(dir + "/huge.svg") << huge;
    PlantPreview(huge, kGreen, "huge.svg");
    const CanvasRect otherRect{-480.0f, -240.0f, 966.0f, 480.0f};  // 161 pixels wide
    const CanvasRect hugeRect{-12288.0f, -12288.0f, 24576.0f, 24576.0f};  // 4096 x 4096, 64 MiB
    const struct {
        const char* name;
        std::function<void(Pictures&)> letGo;
    } ways[] = {
        {"the next scene draws another picture",
         [&](Pictures& p) { test::PaintOne(*painter_, "other.svg", otherRect); p.Collect(); }},
        {"forgotten", [](Pictures& p) { p.Forget(); }},
        {"trimmed by the budget", [&](Pictures& p) { test::PaintOne(*painter_, "huge.svg", hugeRect); p.Trim(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto bands = std::make_shared<PaintBands>();
        Frames([&](Pictures& p) { p.PreviewFirst(bands, [&] { return bands->clock; }); },
               [&](Pictures& pictures, auto frame) {
                   frame();
                   pictures.StartRefining();
                   pictures.Collect();
                   ASSERT_EQ(bands->liveOf(160), 1) << "pic.svg on its way";
                   way.letGo(pictures);
                   EXPECT_EQ(bands->liveOf(160), 0) << "let go";
               });
    }
}

}  // namespace
}  // namespace pw
