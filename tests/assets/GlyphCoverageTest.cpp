// The font subset must hold a glyph for every character the game can show: the texts of the
// scene files and the code's own texts (tests/assets/CodeTexts.h). Asked through SDL_ttf, the
// library that draws them, so "covered" means what the game will actually find.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/assets/CodeTexts.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = PW_ASSETS_DIR;
const fs::path kFont = kAssets / "fonts" / "partywalk-cjk.otf";

// UTF-8 to code points; a malformed sequence yields U+FFFD, which the font does not hold, so a
// broken text fails loudly instead of slipping through.
std::vector<char32_t> codePoints(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            ok = ok && (c >> 6) == 0x2;
            cp = (cp << 6) | (c & 0x3F);
        }
        out.push_back(ok ? cp : 0xFFFD);
        i += ok ? len : 1;
    }
    return out;
}

// Every string held by a "text" field anywhere in a scene, with the path of its object.
void sceneTexts(const nlohmann::json& node, const std::string& where,
                std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        std::string here = where;
        if (node.contains("name") && node["name"].is_string())
            here += (here.empty() ? "" : "/") + node["name"].get<std::string>();
        for (const auto& [key, value] : node.items()) {
            if (key == "text" && value.is_string())
                out.emplace_back(here, value.get<std::string>());
            else
                sceneTexts(value, here, out);
        }
    } else if (node.is_array()) {
        for (const auto& v : node) sceneTexts(v, where, out);
    }
}

class GlyphCoverage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (TTF_Init() == 0) font = TTF_OpenFont(kFont.c_str(), 32);
        if (!font) openError = TTF_GetError();
    }
    void SetUp() override { ASSERT_NE(font, nullptr) << kFont << ": " << openError << " (run scripts/make_font.sh)"; }
    static void TearDownTestSuite() {
        if (font) TTF_CloseFont(font);
        font = nullptr;
        TTF_Quit();
    }

    // The characters of text that the font lacks, as "'X' U+XXXX" items; empty when covered.
    static std::string missing(std::string_view text) {
        std::string out;
        for (char32_t cp : codePoints(text)) {
            if (cp == U'\n' || TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) continue;
            std::ostringstream item;
            item << " U+" << std::hex << std::uppercase << static_cast<uint32_t>(cp);
            out += item.str();
        }
        return out;
    }

    static std::vector<std::pair<std::string, std::string>> textsOf(const nlohmann::json& scene) {
        std::vector<std::pair<std::string, std::string>> texts;
        sceneTexts(scene, "", texts);
        return texts;
    }

    static inline TTF_Font* font = nullptr;
    static inline std::string openError;
};

TEST_F(GlyphCoverage, EveryTextOfEverySceneFile) {
    int files = 0;
    size_t texts = 0;
    for (const auto& entry : fs::directory_iterator(kAssets / "scenes")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        const auto scene = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(scene.is_discarded()) << entry.path() << " is not valid JSON";
        ++files;
        for (const auto& [where, text] : textsOf(scene)) {
            ++texts;
            EXPECT_EQ(missing(text), "") << "scenes/" << entry.path().filename().string() << ": " << where
                                         << ": text \"" << text << "\" has characters the font lacks;"
                                         << " rerun scripts/make_font.sh";
        }
    }
    EXPECT_GE(files, 4) << "the menu and the three levels";
    EXPECT_GT(texts, 0u);
}

TEST_F(GlyphCoverage, EveryTextTheCodeShows) {
    for (const auto& [file, text] : kCodeTexts)
        EXPECT_EQ(missing(text), "") << file << ": \"" << text << "\" has characters the font lacks;"
                                     << " rerun scripts/make_font.sh";
    // The countdown writes any whole number of seconds and the ad its seconds left.
    EXPECT_EQ(missing("倒计时-17秒!"), "");
}

// The check itself: a scene that gains a text outside the subset is caught, by character.
TEST_F(GlyphCoverage, FindsTheCharacterASceneTextLacks) {
    const auto scene = nlohmann::json::parse(R"({ "objects": [ { "name": "Canvas", "children": [
        { "name": "Title", "components": [ { "type": "Text", "text": "倒计时龘" } ] } ] } ] })");
    const auto texts = textsOf(scene);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].first, "Canvas/Title");
    EXPECT_EQ(missing(texts[0].second), " U+9F98");  // 龘, and nothing of 倒计时
    EXPECT_NE(missing("\xE5\x80").find("U+FFFD"), std::string::npos) << "a cut-off UTF-8 sequence counts as missing";
}

}  // namespace
}  // namespace pw::test
