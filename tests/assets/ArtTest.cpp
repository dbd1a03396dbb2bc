// The art as the game will load it: every sprite a scene names is there, is drawn by
// SDL2_image's SVG rasteriser at its documented size, and keeps to what that rasteriser reads.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

namespace pw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PW_ASSETS_DIR;

void spritesOf(const nlohmann::json& node, std::set<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items()) {
            if (key == "sprite" && value.is_string() && !value.get<std::string>().empty())
                out.insert(value.get<std::string>());
            else
                spritesOf(value, out);
        }
    } else if (node.is_array()) {
        for (const auto& v : node) spritesOf(v, out);
    }
}

std::set<std::string> sceneSprites() {
    std::set<std::string> sprites;
    for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto scene = nlohmann::json::parse(in, nullptr, false);
        if (!scene.is_discarded()) spritesOf(scene, sprites);
    }
    return sprites;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Documented sizes (width x height, also the viewBox) by file name pattern.
std::pair<int, int> documentedSize(const std::string& rel) {
    const std::string name = fs::path(rel).filename().string();
    // Backgrounds are as wide as the widest view, so no screen shape shows past them.
    if (rel.starts_with("art/level") || name == "menu_bg.svg" || name == "transition.svg" || name == "ad.svg")
        return {2560, 1080};
    if (rel.starts_with("art/characters/")) return name.ends_with("_icon.svg") ? std::pair{150, 150} : std::pair{240, 320};
    static const std::pair<const char*, std::pair<int, int>> kUi[] = {
        {"title.svg", {1100, 300}}, {"button.svg", {420, 120}}, {"round.svg", {110, 110}},
        {"bar.svg", {2560, 200}},   {"slot.svg", {170, 170}},   {"stage.svg", {56, 56}},
        {"panel.svg", {960, 640}},  {"dialog.svg", {1000, 560}}, {"timer.svg", {420, 90}},
        {"find_ring.svg", {260, 320}}, {"hand.svg", {120, 140}}, {"bubble.svg", {150, 150}},
        {"badge.svg", {110, 110}},  {"check.svg", {48, 48}},    {"star.svg", {48, 48}},
        {"not_yet.svg", {150, 150}}, {"zzz.svg", {100, 100}}};
    for (const auto& [n, size] : kUi)
        if (name == n) return size;
    return {64, 64};  // the icons drawn on round.svg
}

TEST(Art, EverySpriteOfTheScenesRasterisesAtItsDocumentedSize) {
    const auto sprites = sceneSprites();
    ASSERT_GE(sprites.size(), 40u) << "the scenes name the characters, icons, UI and 30 scene pictures";
    for (const auto& rel : sprites) {
        const fs::path file = kAssets / rel;
        ASSERT_TRUE(fs::exists(file)) << rel << " is named by a scene but missing (run scripts/make_art.py)";
        SDL_Surface* s = IMG_Load(file.c_str());
        ASSERT_NE(s, nullptr) << rel << ": " << IMG_GetError();
        const auto [w, h] = documentedSize(rel);
        EXPECT_EQ(s->w, w) << rel;
        EXPECT_EQ(s->h, h) << rel;
        SDL_FreeSurface(s);
    }
}

// nanosvg ignores these silently: the picture would come out wrong, not fail to load.
TEST(Art, SvgsUseOnlyWhatTheRasteriserDraws) {
    const char* kUnsupported[] = {"<filter", "<mask", "<clipPath", "<text", "<style", "style=", "<image",
                                  "href=", "<use", "<pattern"};
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kAssets / "art")) {
        if (entry.path().extension() != ".svg") continue;
        ++files;
        const std::string svg = readAll(entry.path());
        for (const char* bad : kUnsupported)
            EXPECT_EQ(svg.find(bad), std::string::npos) << entry.path().lexically_relative(kAssets) << " uses " << bad;
    }
    EXPECT_GE(files, 60);
}

}  // namespace
}  // namespace pw::test
