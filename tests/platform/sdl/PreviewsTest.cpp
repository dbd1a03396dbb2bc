#include "platform/sdl/Previews.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/resource.h>  // setrlimit: a disk that is full for this process
#include <unistd.h>        // getpid

#include <chrono>
#include <cstdint>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/sdl/PngFile.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

const std::string kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="400" viewBox="0 0 2000 400">)"
    R"(<rect width="2000" height="400" fill="#204060"/></svg>)";

// A fresh folder for one test, gone after it.
struct TempTree {
    fs::path dir;
    explicit TempTree(const std::string& name)
        : dir(fs::path(::testing::TempDir()) / ("pw_previews_" + name + "_" + std::to_string(::getpid()))) {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TempTree() { fs::remove_all(dir); }
    fs::path put(const std::string& rel, const std::string& text) const {
        const fs::path p = dir / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
};

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A preview is named after its picture and the picture's bytes: edited art never meets the
// preview of what it was.
TEST(Previews, NamedAfterThePictureAndItsBytes) {
    const std::string a = PreviewPath("art/ui/menu_bg.svg", "<svg/>");
    EXPECT_TRUE(a.starts_with("previews/art/ui/menu_bg-")) << a;
    EXPECT_TRUE(a.ends_with(".png")) << a;
    EXPECT_EQ(a.size(), std::string("previews/art/ui/menu_bg-.png").size() + 16);
    EXPECT_NE(a, PreviewPath("art/ui/menu_bg.svg", "<svg />"));
    EXPECT_EQ(PreviewPath("art.v2/x", "s").substr(0, 18), "previews/art.v2/x-");
    EXPECT_TRUE(IsPreviewName(fs::path(a).filename().string()));
    for (const char* other : {"README", ".gitattributes", "menu_bg.png", "x-0123456789ABCDEF.png",
                              "x-0123456789abcdef.png.part", "-0123456789abcde.png"})
        EXPECT_FALSE(IsPreviewName(other)) << other;

    const std::pair<std::pair<int, int>, std::pair<int, int>> sizes[] = {
        {{2560, 1080}, {320, 135}},  // the longer side at most 320
        {{420, 120}, {105, 30}},     // a quarter
        {{2, 2}, {1, 1}},
        {{4000, 8}, {320, 1}},
        {{30000, 30000}, {320, 320}},
    };
    for (const auto& [picture, preview] : sizes)
        EXPECT_EQ(PreviewSize(picture.first, picture.second), preview) << picture.first << "x" << picture.second;
}

// The size is read from the root element as the rasteriser reads it, without drawing.
TEST(Previews, ReadsTheDeclaredSizeWithoutDrawing) {
    const std::pair<const char*, std::pair<double, double>> sizes[] = {
        {R"(<svg width="2560" height="1080" viewBox="0 0 10 10">)", {2560, 1080}},
        {R"(<?xml version="1.0"?><!-- <svgx> --><svg viewBox="0,0,420,120" xmlns="x">)", {420, 120}},
        {R"(<svg width='1in' height="72pt">)", {96, 96}},
        {R"(<svg width="50%" height="10px" viewBox="0 0 300 40">)", {300, 10}},
        {R"(<svg data-width="9" width = "30000" height="30000"/>)", {30000, 30000}},
    };
    for (const auto& [source, size] : sizes) {
        std::string why;
        const auto read = SvgSize(source, &why);
        ASSERT_TRUE(read) << source << ": " << why;
        EXPECT_NEAR(read->first, size.first, 1e-3) << source;
        EXPECT_NEAR(read->second, size.second, 1e-3) << source;
    }
    for (const char* source : {"<svg>", R"(<svg width="0" height="10">)", R"(<svg width="2em" height="1">)",
                               "not a picture", R"(<svg width="-5" height="5" viewBox="0 0 5 5">)"}) {
        std::string why;
        EXPECT_FALSE(SvgSize(source, &why)) << source;
        EXPECT_FALSE(why.empty()) << source;
    }
}

// The writer fills in what is missing and deletes the previews no picture has; the check says
// both and changes nothing. Files not named as previews are never touched; a preview that
// cannot be written is said to have failed.
TEST(Previews, WritesWhatIsMissingAndRemovesOnlyStalePreviews) {
    TempTree t("write");
    t.put("art/ui/wide.svg", kSquare);
    t.put("art/other/blocked.svg", kSquare);
    const fs::path old = t.put("previews/art/ui/gone-0000000000000000.png", "x");
    const fs::path readme = t.put("previews/README", "what these are");
    const fs::path attributes = t.put("previews/art/ui/.gitattributes", "*.png binary");
    t.put("previews/art/other", "a file where a folder must go");

    PreviewReport check = UpdatePreviews(t.dir.string(), false);
    EXPECT_EQ(check.refused, "");
    EXPECT_EQ(check.missing, (std::vector<std::string>{"art/other/blocked.svg", "art/ui/wide.svg"}));
    EXPECT_EQ(check.stale, (std::vector<std::string>{"previews/art/ui/gone-0000000000000000.png"}));
    EXPECT_TRUE(fs::exists(old)) << "a check writes nothing";

    PreviewReport wrote = UpdatePreviews(t.dir.string(), true);
    EXPECT_EQ(wrote.missing, check.missing);
    ASSERT_EQ(wrote.failed.size(), 1u);
    EXPECT_EQ(wrote.failed[0], "art/other/blocked.svg: previews/art/other is not a folder");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(Slurp(readme), "what these are");
    EXPECT_EQ(Slurp(attributes), "*.png binary");
    EXPECT_EQ(Slurp(t.dir / "previews/art/other"), "a file where a folder must go");
    const fs::path written = t.dir / PreviewPath("art/ui/wide.svg", kSquare);
    SDL_Surface* preview = IMG_Load(written.c_str());
    ASSERT_NE(preview, nullptr) << IMG_GetError();
    EXPECT_EQ(preview->w, 320);
    EXPECT_EQ(preview->h, 64);
    SDL_FreeSurface(preview);
    for (const auto& e : fs::recursive_directory_iterator(t.dir / "previews"))
        EXPECT_FALSE(e.path().string().ends_with(kPartialSuffix)) << "no half-written file left: " << e.path();

    PreviewReport again = UpdatePreviews(t.dir.string(), false);
    EXPECT_EQ(again.missing, (std::vector<std::string>{"art/other/blocked.svg"}));
    EXPECT_TRUE(again.stale.empty());
    EXPECT_EQ(again.current, 1u);
}

// A previews folder that is a link (a cloned repository or an unpacked asset pack can carry
// one) is refused whole: nothing below its target is deleted or written. A link further
// down is not followed either.
TEST(Previews, FollowsNoLink) {
    TempTree t("links");
    t.put("assets/art/wide.svg", kSquare);
    t.put("assets/art/ui/small.svg", kSquare);
    const fs::path elsewhere = t.dir / "elsewhere";
    const fs::path victim = t.put("elsewhere/art/x-0123456789abcdef.png", "precious");
    t.put("elsewhere/sub/y-0123456789abcdef.png", "precious too");
    fs::create_directory_symlink(elsewhere, t.dir / "assets/previews");
    for (bool write : {false, true}) {
        const PreviewReport r = UpdatePreviews((t.dir / "assets").string(), write);
        EXPECT_EQ(r.refused, "previews is a link; previews are written only into a real folder inside the asset folder");
        EXPECT_TRUE(r.missing.empty() && r.stale.empty() && r.failed.empty());
    }
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_EQ(Slurp(elsewhere / "sub/y-0123456789abcdef.png"), "precious too");
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(elsewhere), {}), 4);

    fs::remove(t.dir / "assets/previews");
    fs::create_directories(t.dir / "assets/previews/art");
    fs::create_directory_symlink(elsewhere, t.dir / "assets/previews/art/ui");
    // A link at a preview's own name: replaced by the preview, its target left alone.
    const fs::path wideName = t.dir / "assets" / PreviewPath("art/wide.svg", kSquare);
    fs::create_symlink(victim, wideName);
    const PreviewReport r = UpdatePreviews((t.dir / "assets").string(), true);
    EXPECT_EQ(r.damaged, (std::vector<std::string>{PreviewPath("art/wide.svg", kSquare) + ": a link, not a preview"}));
    ASSERT_EQ(r.failed.size(), 1u);
    EXPECT_EQ(r.failed[0], "art/ui/small.svg: previews/art/ui is a link; previews go only into real folders");
    EXPECT_EQ(Slurp(victim), "precious");
    EXPECT_FALSE(fs::is_symlink(wideName));
    EXPECT_TRUE(fs::is_regular_file(wideName));
    EXPECT_EQ(std::distance(fs::recursive_directory_iterator(elsewhere), {}), 4);
}

// A picture declaring 30000 x 30000 pixels in a few bytes gets its 320-pixel preview at once
// (it used to be rasterised whole, 3.5 GB, to learn its size); one whose drawing never ends
// is given up after the game's own deadline.
TEST(Previews, SizeIsReadAndDrawingHasADeadline) {
    TempTree t("huge");
    const std::string huge =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="30000" height="30000"><rect width="30000" height="30000" fill="red"/></svg>)";
    t.put("art/huge.svg", huge);
    // 20,000 full-screen layers: minutes of rasterising at any size.
    std::string heavy = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 2560 1080">)";
    for (int i = 0; i < 20000; ++i)
        heavy += R"(<rect width="2560" height="1080" fill="#)" + std::to_string(i % 10) + R"(0a0c0"/>)";
    heavy += "</svg>";
    t.put("art/heavy.svg", heavy);
    t.put("art/nosize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="9" height="9"/></svg>)");

    const auto start = std::chrono::steady_clock::now();
    const PreviewReport r = UpdatePreviews(t.dir.string(), true);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took, std::chrono::seconds(15)) << "the deadline is 3 s a picture";
    ASSERT_EQ(r.failed.size(), 2u);
    EXPECT_EQ(r.failed[0], "art/heavy.svg: rasterising took longer than 3 s; given up");
    EXPECT_TRUE(r.failed[1].starts_with("art/nosize.svg: its <svg> element declares no size")) << r.failed[1];
    SDL_Surface* preview = IMG_Load((t.dir / PreviewPath("art/huge.svg", huge)).c_str());
    ASSERT_NE(preview, nullptr) << IMG_GetError();
    EXPECT_EQ(preview->w, 320);
    EXPECT_EQ(preview->h, 320);
    SDL_FreeSurface(preview);
}

// A preview cut short (a full disk, a killed run) or of the wrong size is damaged: the check
// fails on it and the writer writes it again.
TEST(Previews, DamageIsSeenAndRewritten) {
    TempTree t("damage");
    t.put("art/a.svg", kSquare);
    const std::string other = kSquare + " ";
    t.put("art/b.svg", other);
    ASSERT_EQ(UpdatePreviews(t.dir.string(), true).failed, std::vector<std::string>{});
    const fs::path a = t.dir / PreviewPath("art/a.svg", kSquare);
    const fs::path b = t.dir / PreviewPath("art/b.svg", other);
    const std::string whole = Slurp(a);
    std::ofstream(a, std::ios::binary | std::ios::trunc) << whole.substr(0, whole.size() / 2);
    // A sound PNG of another picture's size.
    fs::copy_file(t.dir / PreviewPath("art/a.svg", kSquare), b, fs::copy_options::overwrite_existing);
    SDL_Surface* tiny = SDL_CreateRGBSurfaceWithFormat(0, 7, 7, 32, SDL_PIXELFORMAT_ABGR8888);
    std::string why;
    ASSERT_TRUE(WritePng(tiny, b.string(), why)) << why;
    SDL_FreeSurface(tiny);

    const PreviewReport check = UpdatePreviews(t.dir.string(), false);
    ASSERT_EQ(check.damaged.size(), 2u);
    EXPECT_TRUE(check.damaged[0].starts_with(PreviewPath("art/a.svg", kSquare) + ": ")) << check.damaged[0];
    EXPECT_EQ(check.damaged[1], PreviewPath("art/b.svg", other) + ": 7 x 7 pixels, not 320 x 64");
    EXPECT_EQ(check.current, 0u);
    EXPECT_EQ(Slurp(a).size(), whole.size() / 2) << "a check writes nothing";

    const PreviewReport wrote = UpdatePreviews(t.dir.string(), true);
    EXPECT_EQ(wrote.damaged, check.damaged);
    EXPECT_TRUE(wrote.failed.empty());
    EXPECT_EQ(Slurp(a), whole);
    EXPECT_EQ(UpdatePreviews(t.dir.string(), false).current, 2u);
}

// Runs at once each write through a temporary file of their own: none fails or finds a
// picture missing that another is writing.
TEST(Previews, RunsAtOnceDoNotCollide) {
    TempTree t("together");
    for (int i = 0; i < 6; ++i) t.put("art/p" + std::to_string(i) + ".svg", kSquare + std::string(i, ' '));
    std::vector<PreviewReport> reports(6);
    std::vector<std::thread> runs;
    for (auto& r : reports) runs.emplace_back([&] { r = UpdatePreviews(t.dir.string(), true); });
    for (auto& run : runs) run.join();
    for (const PreviewReport& r : reports) EXPECT_EQ(r.failed, std::vector<std::string>{});
    const PreviewReport after = UpdatePreviews(t.dir.string(), false);
    EXPECT_EQ(after.current, 6u);
    EXPECT_TRUE(after.missing.empty() && after.damaged.empty() && after.stale.empty());
}

// The one PNG writer: a disk that fills up is an error, never a file cut short, and whatever
// was at the path before stays.
TEST(PngFile, AFullDiskIsAnErrorAndLeavesTheOldFile) {
    TempTree t("full");
    const fs::path shot = t.put("shot.png", "the old picture");
    t.put("art/a.svg", kSquare);
    SDL_Surface* big = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(big, nullptr);
    // Noise, which no PNG compresses to fit the limit below.
    std::uint32_t seed = 12345;
    auto* pixels = static_cast<std::uint32_t*>(big->pixels);
    for (int i = 0; i < 256 * 256; ++i) pixels[i] = seed = seed * 1664525u + 1013904223u;
    std::string why;
    {
        // Writes past 64 bytes fail with EFBIG, as a full disk fails with ENOSPC.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit small = old;
        small.rlim_cur = 64;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool ok = WritePng(big, shot.string(), why);
        const PreviewReport r = UpdatePreviews(t.dir.string(), true);
        ::setrlimit(RLIMIT_FSIZE, &old);
        EXPECT_FALSE(ok);
        EXPECT_EQ(why, "File too large");
        ASSERT_EQ(r.failed.size(), 1u);
        EXPECT_EQ(r.failed[0], "art/a.svg: File too large");
    }
    EXPECT_EQ(Slurp(shot), "the old picture");
    EXPECT_FALSE(fs::exists(t.dir / PreviewPath("art/a.svg", kSquare)));
    for (const auto& e : fs::recursive_directory_iterator(t.dir))
        EXPECT_FALSE(e.path().string().ends_with(kPartialSuffix)) << e.path();

    EXPECT_FALSE(WritePng(big, "/dev/full", why));
    EXPECT_EQ(why, "No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_FALSE(WritePng(big, (t.dir / "nowhere/shot.png").string(), why));
    EXPECT_EQ(why, "No such file or directory");
    ASSERT_TRUE(WritePng(big, shot.string(), why)) << why;
    SDL_Surface* back = IMG_Load(shot.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    EXPECT_EQ(back->w, 256);
    SDL_FreeSurface(back);
    SDL_FreeSurface(big);
}

}  // namespace
}  // namespace pw
