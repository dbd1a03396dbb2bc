/*
 * Compares each name with a constant from ads/AdRequests.h: an unmatched method is dropped, an
 * unmatched field reads as nullopt.
 */
#include "app/DesktopHost.h"

#include "ads/AdRequests.h"  // kRewardMethod, kTestAdField

namespace pw {

void DesktopHost::Call(std::string_view method, std::string_view arg) {
    if (method == kRewardMethod && openAd_) openAd_(std::string(arg));
}

std::optional<std::string> DesktopHost::ReadStaticText(std::string_view field) {
    if (field == kTestAdField) return isTestAd_;
    return std::nullopt;
}

}  // namespace pw
