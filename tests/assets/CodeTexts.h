#pragma once
// Every text the code shows on screen itself, by the file that shows it. scripts/make_font.sh
// reads the quoted strings of this file and every non-ASCII literal of the code, so the font
// subset and the glyph test agree: a new on-screen text in the code goes here.

#include <array>
#include <string_view>

#include "platform/sdl/Texts.h"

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
    // The desktop's simulated rewarded ad and quit confirm, from their own constants.
    CodeText{"platform/sdl/Texts.h", kAdTitleText},
    CodeText{"platform/sdl/Texts.h", kAdCountdownSuffix},
    CodeText{"platform/sdl/Texts.h", kAdCloseText},
    CodeText{"platform/sdl/Texts.h", kAdNoRewardText},
    CodeText{"platform/sdl/Texts.h", kQuitTitleText},
    CodeText{"platform/sdl/Texts.h", kQuitQuestionText},
    CodeText{"platform/sdl/Texts.h", kQuitYesText},
    CodeText{"platform/sdl/Texts.h", kQuitNoText},
    CodeText{"platform/sdl/Texts.h", kTurnPhoneText},
};

}  // namespace pw::test
