/*
 * Checks that the desktop host passes reward requests, and no other call, to whichever ad opener
 * is set at that moment, and that it serves the test-ad text given at construction under that one
 * field name.
 */
#include "app/DesktopHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdRequests.h"

namespace pw {
namespace {

using ::testing::ElementsAre;

TEST(DesktopHost, OpensTheFakeAdOnlyForARewardRequest) {
    DesktopHost host(std::nullopt);
    host.Call(kRewardMethod, "Reward");  // no window yet: nowhere to open it
    std::vector<std::string> opened;
    host.SetAdOpener([&](const std::string& award) { opened.push_back(award); });
    host.Call(kRewardMethod, "Reward");
    host.Call(kRewardMethod);  // no award: the ad opens with none
    host.Call("ADShowBanner");
    host.Call("ADShowNative", "Reward");
    // The request made before an opener was set is dropped, not kept for later: otherwise "Reward"
    // would stand here twice.
    EXPECT_THAT(opened, ElementsAre("Reward", ""));
    host.SetAdOpener(nullptr);
    host.Call(kRewardMethod, "Reward");
    EXPECT_THAT(opened, ElementsAre("Reward", ""));
}

TEST(DesktopHost, ServesTheTestAdFlagFromTheCommandLine) {
    EXPECT_EQ(DesktopHost(std::nullopt).ReadStaticText(kTestAdField), std::nullopt);
    DesktopHost host(std::string("true"));
    EXPECT_EQ(host.ReadStaticText(kTestAdField), "true");
    EXPECT_EQ(host.ReadStaticText("other"), std::nullopt);
}

}  // namespace
}  // namespace pw
