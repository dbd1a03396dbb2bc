// The game-over panel, a small user of the ad manager: it asks the host for the native ad each
// time it is shown, unless the host runs test ads.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "tests/ads/AdRig.h"
#include "platform/headless/RecordingHost.h"

namespace pw::test {
namespace {

using Call = RecordingHost::CallRecord;

class GameOverPanel : public testing::Test {
protected:
    void Boot(bool testAds) {
        if (testAds) host.staticFields["isTestAd"] = "true";
        rig.Load("menu");
        rig.Load("level");  // still no frame: the log is on
        rig.log.clear();
        host.calls.clear();
    }
    GameObject& panel() { return rig.At("Canvas/GameOver"); }

    RecordingHost host;
    AdRig rig{host};
};

TEST_F(GameOverPanel, AsksForTheNativeAdEachTimeItIsShown) {
    Boot(false);
    panel().SetActive(true);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"游戏结束", "ADShowNative"}));
    panel().SetActive(false);
    rig.Frame();  // the log goes off
    panel().SetActive(true);
    EXPECT_EQ(host.calls, (std::vector<Call>{{"ADShowNative", std::nullopt},
                                             {"ADShowNative", std::nullopt}}));
    EXPECT_EQ(rig.log.size(), 2u);
}

TEST_F(GameOverPanel, WithTestAdsSendsNothing) {
    Boot(true);
    panel().SetActive(true);
    EXPECT_EQ(rig.log, (std::vector<std::string>{"游戏结束", "正式广告不被调用!"}));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(GameOverPanel, ShownAtLoadAsksOnceAndWithoutAManagerNothing) {
    RecordingHost other;
    const char* shown = R"({"objects": [
        {"name": "GameOver", "components": [{"type": "GameOver"}]}]})";
    {
        AdRig alone(other, {{"level", shown}});
        alone.Load("level");
        EXPECT_EQ(alone.log, std::vector<std::string>{"游戏结束"});
        EXPECT_TRUE(other.calls.empty());
    }
    AdRig both(other, {{"menu", kAdMenuScene}, {"level", shown}});
    both.Load("menu");
    both.Load("level");
    both.Frame();
    EXPECT_EQ(other.calls, (std::vector<Call>{{"ADShowNative", std::nullopt}}));
}

}  // namespace
}  // namespace pw::test
