#pragma once
// Every text the code shows on screen itself, by the file that shows it. scripts/make_font.sh
// reads the quoted strings of this file, so the font subset and the glyph test share one list:
// a new on-screen text in the code goes here.

#include <array>
#include <string_view>

namespace pw::test {

struct CodeText {
    std::string_view file;  // where the text is shown
    std::string_view text;
};

inline constexpr std::array kCodeTexts{
    // The countdown label: "倒计时" + seconds, possibly negative, + "秒!".
    CodeText{"level/Buttonevents.cpp", "倒计时"},
    CodeText{"level/Buttonevents.cpp", "-0123456789"},
    CodeText{"level/Buttonevents.cpp", "秒!"},
    CodeText{"level/Buttonevents.cpp", "是否观看广告增加30秒游戏时间"},
    // The desktop's simulated rewarded ad and quit confirm.
    CodeText{"platform/sdl/Texts.h", "广告"},
    CodeText{"platform/sdl/Texts.h", "秒后获得奖励"},
    CodeText{"platform/sdl/Texts.h", "关闭"},
    CodeText{"platform/sdl/Texts.h", "奖励已发放"},
    CodeText{"platform/sdl/Texts.h", "要退出游戏吗？"},
    CodeText{"platform/sdl/Texts.h", "退出"},
    CodeText{"platform/sdl/Texts.h", "取消"},
};

}  // namespace pw::test
