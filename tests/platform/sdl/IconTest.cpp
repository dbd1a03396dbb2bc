#include "platform/sdl/Icon.h"

#include <gtest/gtest.h>
#include <unistd.h>  // getpid

#include <array>
#include <filesystem>
#include <string>

namespace pw {
namespace {

// A red field with a green square in its middle.
const std::string kPicture =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
    R"(<rect width="100" height="100" fill="#ff0000"/><rect x="25" y="25" width="50" height="50" fill="#00ff00"/></svg>)";

using Rgba = std::array<int, 4>;
Rgba At(const IconPixels& icon, int x, int y) {
    const auto* p = reinterpret_cast<const unsigned char*>(icon.rgba.data()) + (y * icon.size + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

IconPixels Render(const std::string& svg, const IconShape& shape) {
    std::string why;
    const auto icon = RenderIcon(svg, shape, &why);
    EXPECT_TRUE(icon) << why;
    return icon.value_or(IconPixels{});
}

// The margin is the background (or nothing), the picture fills the square inside it, and a
// rounded corner cuts the picture, softly along its edge, showing the background behind.
TEST(Icon, PictureInsideItsMarginWithRoundedCorners) {
    constexpr Rgba kClear{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255};
    // 40 pixels, a margin of 4, the picture 32 wide from 4 to 36, its corners a circle.
    const IconPixels plain = Render(kPicture, {40, 0.1, 0.5, std::nullopt, false});
    ASSERT_EQ(plain.size, 40);
    ASSERT_EQ(plain.rgba.size(), 40u * 40 * 4);
    EXPECT_EQ(At(plain, 0, 0), kClear);
    EXPECT_EQ(At(plain, 3, 20), kClear) << "margin";
    EXPECT_EQ(At(plain, 5, 5), kClear) << "cut off by the round corner";
    EXPECT_EQ(At(plain, 6, 20), kRed) << "inside the circle";
    EXPECT_EQ(At(plain, 20, 20), kGreen);
    EXPECT_EQ(At(plain, 33, 20), kRed);
    EXPECT_EQ(At(plain, 36, 20), kClear);
    const int edge = At(plain, 8, 8)[3];  // on the circle at 45 degrees
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    const IconPixels filled = Render(kPicture, {40, 0.1, 0.5, 0x0000ff, false});
    EXPECT_EQ(At(filled, 0, 0), kBlue);
    EXPECT_EQ(At(filled, 5, 5), kBlue);
    EXPECT_EQ(At(filled, 20, 20), kGreen);
    const Rgba soft = At(filled, 8, 8);
    EXPECT_EQ(soft[3], 255) << "over an opaque background the icon stays opaque";
    EXPECT_EQ(soft[0] + soft[2], 255) << "red over blue, in proportion";

    // A full-bleed icon whose margin takes the picture's own edge colour: seamless.
    const IconPixels bleed = Render(kPicture, {30, 1.0 / 6, 0, std::nullopt, true});
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 15}, {29, 29}, {5, 5}})
        EXPECT_EQ(At(bleed, x, y), kRed) << x << "," << y;
    EXPECT_EQ(At(bleed, 15, 15), kGreen);

    // Sharp corners and no margin: the picture alone, at the size asked for.
    const IconPixels whole = Render(kPicture, {7, 0, 0, std::nullopt, false});
    EXPECT_EQ(At(whole, 0, 0), kRed);
    EXPECT_EQ(At(whole, 6, 6), kRed);
    EXPECT_EQ(At(whole, 3, 3), kGreen);
}

TEST(Icon, RefusesWhatIsNoSquarePictureOrShape) {
    const std::string wide =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100"><rect width="200" height="100"/></svg>)";
    const std::pair<std::string, IconShape> cases[] = {
        {wide, {48, 0, 0, std::nullopt, false}},
        {kPicture, {0, 0, 0, std::nullopt, false}},
        {kPicture, {48, 0.5, 0, std::nullopt, false}},
        {kPicture, {48, 0, 0.6, std::nullopt, false}},
    };
    for (const auto& [svg, shape] : cases) {
        std::string why;
        EXPECT_FALSE(RenderIcon(svg, shape, &why)) << svg.substr(0, 20);
        EXPECT_FALSE(why.empty());
    }
    std::string why;
    EXPECT_FALSE(RenderIcon(wide, {48, 0, 0, std::nullopt, false}, &why));
    EXPECT_EQ(why, "the picture is 200x100, not square");
}

// What is written reads back pixel for pixel: the check of the kept icons compares that way.
TEST(Icon, WrittenPngReadsBackTheSame) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(::testing::TempDir()) / ("pw_icon_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const IconPixels icon = Render(kPicture, {24, 0.1, 0.3, std::nullopt, false});
    const std::string file = (dir / "icon.png").string();
    ASSERT_EQ(WriteIconPng(icon, file), "");
    EXPECT_FALSE(fs::exists(file + ".part"));
    std::string why;
    const auto back = ReadIconPng(file, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->size, 24);
    EXPECT_TRUE(back->rgba == icon.rgba);
    EXPECT_NE(WriteIconPng(icon, (dir / "no/such/folder/icon.png").string()), "");
    EXPECT_FALSE(ReadIconPng((dir / "missing.png").string(), &why));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace pw
