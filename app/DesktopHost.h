#pragma once
// The desktop's host activity. It shows no ads of its own: a request for a rewarded ad opens
// the window's fake one, and every other request does nothing. Its one static field,
// "isTestAd", comes from the command line. (Another platform's host sits beside it.)

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/HostBridge.h"

namespace pw {

class DesktopHost : public HostBridge {
public:
    // Opens the fake ad with the award the game asked for.
    using AdOpener = std::function<void(const std::string& award)>;

    explicit DesktopHost(std::optional<std::string> isTestAd) : isTestAd_(std::move(isTestAd)) {}

    // Until set, and once cleared (before the window goes), a reward request goes nowhere.
    void SetAdOpener(AdOpener open) { openAd_ = std::move(open); }

    void Call(std::string_view method) override { Call(method, ""); }
    void Call(std::string_view method, std::string_view arg) override;
    std::optional<std::string> ReadStaticText(std::string_view field) override;

private:
    std::optional<std::string> isTestAd_;
    AdOpener openAd_;
};

}  // namespace pw
