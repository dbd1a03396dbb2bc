#include "platform/sdl/Previews.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <string>

namespace pw {
namespace {

namespace fs = std::filesystem;

const std::string kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="400" viewBox="0 0 2000 400">)"
    R"(<rect width="2000" height="400" fill="#204060"/></svg>)";

// A preview is named after its picture and the picture's bytes: edited art never meets the
// preview of what it was.
TEST(Previews, NamedAfterThePictureAndItsBytes) {
    const std::string a = PreviewPath("art/ui/menu_bg.svg", "<svg/>");
    EXPECT_TRUE(a.starts_with("previews/art/ui/menu_bg-")) << a;
    EXPECT_TRUE(a.ends_with(".png")) << a;
    EXPECT_EQ(a.size(), std::string("previews/art/ui/menu_bg-.png").size() + 16);
    EXPECT_NE(a, PreviewPath("art/ui/menu_bg.svg", "<svg />"));
    EXPECT_EQ(PreviewPath("art.v2/x", "s").substr(0, 18), "previews/art.v2/x-");

    const std::pair<std::pair<int, int>, std::pair<int, int>> sizes[] = {
        {{2560, 1080}, {320, 135}},  // the longer side at most 320
        {{420, 120}, {105, 30}},     // a quarter
        {{2, 2}, {1, 1}},
        {{4000, 8}, {320, 1}},
    };
    for (const auto& [picture, preview] : sizes)
        EXPECT_EQ(PreviewSize(picture.first, picture.second), preview) << picture.first << "x" << picture.second;
}

// The writer fills in what is missing and deletes what no picture has; the check says both and
// changes nothing. A preview that cannot be written is said to have failed.
TEST(Previews, WritesWhatIsMissingAndRemovesWhatIsStale) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("pw_previews_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "art/ui");
    fs::create_directories(dir / "art/other");
    std::ofstream(dir / "art/ui/wide.svg") << kSquare;
    std::ofstream(dir / "art/other/blocked.svg") << kSquare;
    const fs::path old = dir / "previews/art/ui/gone-0000000000000000.png";
    fs::create_directories(old.parent_path());
    std::ofstream(old) << "x";
    std::ofstream(dir / "previews/art/other") << "a file where a folder must go";

    PreviewReport check = UpdatePreviews(dir.string(), false);
    EXPECT_EQ(check.missing, (std::vector<std::string>{"art/other/blocked.svg", "art/ui/wide.svg"}));
    EXPECT_EQ(check.stale, (std::vector<std::string>{"previews/art/other",
                                                     "previews/art/ui/gone-0000000000000000.png"}));
    EXPECT_TRUE(fs::exists(old)) << "a check writes nothing";

    PreviewReport wrote = UpdatePreviews(dir.string(), true);
    EXPECT_EQ(wrote.missing, check.missing);
    ASSERT_EQ(wrote.failed.size(), 1u);
    EXPECT_TRUE(wrote.failed[0].starts_with("art/other/blocked.svg: ")) << wrote.failed[0];
    EXPECT_FALSE(fs::exists(old));
    const fs::path written = dir / PreviewPath("art/ui/wide.svg", kSquare);
    SDL_Surface* preview = IMG_Load(written.c_str());
    ASSERT_NE(preview, nullptr) << IMG_GetError();
    EXPECT_EQ(preview->w, 320);
    EXPECT_EQ(preview->h, 64);
    SDL_FreeSurface(preview);
    for (const auto& e : fs::recursive_directory_iterator(dir / "previews"))
        EXPECT_NE(e.path().extension(), ".part") << "no half-written file left: " << e.path();

    PreviewReport again = UpdatePreviews(dir.string(), false);
    EXPECT_EQ(again.missing, (std::vector<std::string>{"art/other/blocked.svg"}));
    EXPECT_TRUE(again.stale.empty());
    EXPECT_EQ(again.current, 1u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pw
