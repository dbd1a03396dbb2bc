// Text between the game's UTF-8 and Java's UTF-16.

#include <string>

#include <gtest/gtest.h>

#include "engine/Utf16.h"

namespace pw::test {
namespace {

TEST(Utf16, WellFormedTextRoundTrips) {
    for (const std::string& text : {std::string(""), std::string("Reward"),
                                   std::string("是否观看广告增加30秒游戏时间"),
                                   std::string("😀 \xC2\xA9"), std::string("a\0b", 3)}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    EXPECT_EQ(Utf8ToUtf16("😀"), u"\xD83D\xDE00");
    // The ends of each length of UTF-8, the last code point of all among them.
    EXPECT_EQ(Utf8ToUtf16("\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"),
              u"\x7F\x80\x7FF\x800\xFFFF\xD800\xDC00\xDBFF\xDFFF");
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"a\x80" "b", u"a\xFFFD" "b"},            // stray continuation byte
        {"a\xE6\x98", u"a\xFFFD"},                // cut short at the end
        {"\xE6\x98" "b", u"\xFFFD" "b"},          // cut short, resumes at the next byte
        {"\xC0\xAF", u"\xFFFD"},                  // overlong "/"
        {"\xED\xA0\x80", u"\xFFFD"},              // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", u"\xFFFD"},          // past U+10FFFF
        {"\xFF", u"\xFFFD"},
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00x\xD800"), "\xEF\xBF\xBDx\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(u"\xDFFF\xD7FF\xE000"), "\xEF\xBF\xBD\xED\x9F\xBF\xEE\x80\x80")
        << "the last low surrogate alone, and the code points either side of the surrogates";
}

}  // namespace
}  // namespace pw::test
