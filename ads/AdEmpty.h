#pragma once
// The ad manager. (Declaration grows with the ads work; the level relies on the part below.)

#include <functional>
#include <string>
#include <string_view>

#include "engine/Object.h"

namespace pw {

// The host addresses the ad manager's scene object by this name.
inline constexpr std::string_view kAdManagerObject = "AdEmpty";
inline constexpr std::string_view kRewardOperation = "ReceiveRewardFromAndroid";

class AdEmpty : public Component {
public:
    static AdEmpty* Instance;  // the single live ad manager; null until the first is created

    // Offers a rewarded ad with the caller's question; `action` runs at most once, when the
    // host reports "Reward".
    void ShowRewardPanel(const std::string& dialog, std::function<void()> action);
};

}  // namespace pw
