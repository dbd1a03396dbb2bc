/*
 * Checks that the host double logs calls in order, with their optional argument, and answers
 * static reads from a map the test fills.
 */
#include "platform/headless/RecordingHost.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace pw {
namespace {

using ::testing::ElementsAre;

TEST(RecordingHost, RecordsCallsAndServesStaticFields) {
    RecordingHost host;
    host.Call("showAd");
    host.Call("rewardAd", "Reward");
    EXPECT_THAT(host.calls, ElementsAre(RecordingHost::CallRecord{"showAd", std::nullopt},
                                        RecordingHost::CallRecord{"rewardAd", "Reward"}));
    EXPECT_EQ(host.ReadStaticText("isTestAd"), std::nullopt);
    host.staticFields["isTestAd"] = "true";
    EXPECT_EQ(host.ReadStaticText("isTestAd"), "true");
    // The read that found nothing counts too.
    EXPECT_EQ(host.staticReads, 2);
}

}  // namespace
}  // namespace pw
