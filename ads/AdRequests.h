#pragma once
// The requests the ad manager sends to the host activity: for each, the log line written first
// and the host method called. Three send a method of another name (ChaPing's instance form asks
// for the native ad, MoreExciting and CloseNativeAd are renamed on the host's side).

#include <array>
#include <cstddef>
#include <string_view>

namespace pw {

enum class HostRequest {
    KaiPing,
    Banner,
    Native,
    IntervalTime,
    IntervalNumber,
    ChaPing,  // the _Static form; the instance form sends Native
    Quit,
    MoreExciting,
    MobileType,
    YinSiZhengCe,
    EnableShowBanner,
    DisableShowBanner,
    CloseNativeAd,
    SignOutOnlyAccount,
    Count
};

struct HostRequestRow {
    HostRequest id;
    std::string_view logLine;  // empty: no log line
    std::string_view method;   // host method, called without arguments
};

inline constexpr std::array<HostRequestRow, std::size_t(HostRequest::Count)> kHostRequests{{
    {HostRequest::KaiPing, "ADShowKaiPing", "ADShowKaiPing"},
    {HostRequest::Banner, "ADShowBanner", "ADShowBanner"},
    {HostRequest::Native, "ADShowNative", "ADShowNative"},
    {HostRequest::IntervalTime, "ADShowNative_IntervalTime", "ADShowNative_IntervalTime"},
    {HostRequest::IntervalNumber, "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber"},
    {HostRequest::ChaPing, "ADShowChaPing", "ADShowChaPing"},
    {HostRequest::Quit, "", "ADShowQuit"},
    {HostRequest::MoreExciting, "ADShowMoreExciting", "MoreExciting"},
    {HostRequest::MobileType, "ADShowMobileType", "ADShowMobileType"},
    {HostRequest::YinSiZhengCe, "YinSiZhengCe", "YinSiZhengCe"},
    {HostRequest::EnableShowBanner, "EnableShowBanner", "EnableShowBanner"},
    {HostRequest::DisableShowBanner, "DisableShowBanner", "DisableShowBanner"},
    {HostRequest::CloseNativeAd, "CloseNativeAd", "DestroyNativeAd"},
    {HostRequest::SignOutOnlyAccount, "", "SignOutOnlyAccount"},
}};

constexpr const HostRequestRow& RowOf(HostRequest id) { return kHostRequests[std::size_t(id)]; }

constexpr bool RowsInEnumOrder() {
    for (std::size_t i = 0; i < kHostRequests.size(); ++i)
        if (kHostRequests[i].id != HostRequest(i)) return false;
    return true;
}
static_assert(RowsInEnumOrder(), "kHostRequests rows must follow HostRequest's order");

// The rewarded ad: log line "ADShowReward:" directly followed by the award.
inline constexpr std::string_view kRewardMethod = "ADShowReward";
inline constexpr std::string_view kRewardLogPrefix = "ADShowReward:";

// Log lines of the gates.
inline constexpr std::string_view kTestAdBlocked = "正式广告不被调用!";
inline constexpr std::string_view kNativeDisabled = "非小米平台，原生已禁用";

// The host's static field read once at creation; exactly this text turns test ads on.
inline constexpr std::string_view kTestAdField = "isTestAd";
inline constexpr std::string_view kTestAdOn = "true";

// Rewards named by the one-argument reward panel's built-in action, in the order it checks.
// None has an effect attached in this game.
inline constexpr std::array<std::string_view, 8> kRewardPhrases{
    "观看广告增加金币", "观看广告增加生命值", "观看广告增加钻石", "观看广告解锁皮肤",
    "观看广告免费复活", "观看广告解锁格子", "观看广告解锁角色", "观看广告解锁地图",
};

}  // namespace pw
