// Text between the game's UTF-8 and Java's UTF-16.

#include <string>

#include <gtest/gtest.h>

#include "platform/android/Utf16.h"

namespace pw::test {
namespace {

TEST(Utf16, WellFormedTextRoundTrips) {
    for (const std::string& text : {std::string(""), std::string("Reward"),
                                   std::string("是否观看广告增加30秒游戏时间"),
                                   std::string("😀 \xC2\xA9"), std::string("a\0b", 3)}) {
        EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
    }
    EXPECT_EQ(Utf8ToUtf16("😀"), u"\xD83D\xDE00");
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
}

}  // namespace
}  // namespace pw::test
