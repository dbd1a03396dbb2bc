#pragma once
// UTF-8 <-> UTF-16 for the hosts, whose strings are UTF-16 (Java's, a page's script's). JNI's
// own "UTF" functions use modified UTF-8, which differs from the game's UTF-8 for NUL and
// characters outside the BMP, so the bridges convert themselves. Malformed input becomes
// U+FFFD instead of being passed on.

#include <string>
#include <string_view>

namespace pw {

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

}  // namespace pw
