#pragma once
// Every text the desktop back end shows itself (the simulated ad, the quit confirm, the
// request to turn a portrait phone). The font
// subset must hold their glyphs, digits included.

#include <string_view>

namespace pw {

inline constexpr std::string_view kAdTitleText = "广告";
inline constexpr std::string_view kAdCountdownSuffix = "秒后获得奖励";  // after the seconds left
inline constexpr std::string_view kAdCloseText = "关闭";
inline constexpr std::string_view kAdNoRewardText = "广告没看完，没有奖励";  // closed early
inline constexpr std::string_view kQuitTitleText = "退出游戏";
inline constexpr std::string_view kQuitQuestionText = "确定要退出吗？";
inline constexpr std::string_view kQuitYesText = "退出";
inline constexpr std::string_view kQuitNoText = "取消";
inline constexpr std::string_view kTurnPhoneText = "请把手机横过来玩";

}  // namespace pw
