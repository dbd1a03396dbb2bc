// The two small users of the ad manager: the OPPO-only object and the game-over panel.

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
using Platform = AdEmpty::platformName;

TEST(Plat, ShownOnlyInTheOppoFlavour) {
    struct Case {
        Platform platform;
        bool shown;
    };
    for (const Case c : {Case{Platform::VIVO, false}, Case{Platform::MI, false},
                         Case{Platform::OPPO, true}}) {
        RecordingHost host;
        AdRig rig(host);
        rig.Load("menu");
        // The platform goes in after the load and before the frame, because the visibility checked
        // below is settled by the time that one frame has run.
        AdEmptyTestAccess::SetPlatform(c.platform);
        rig.Frame();
        const char* what = AdEmpty::PlatformText(c.platform).data();
        EXPECT_EQ(rig.Object("OppoOnly").activeSelf(), c.shown) << what;
        // A hidden one stays as the scene made it.
        EXPECT_FALSE(rig.Object("OppoOnlyHidden").activeSelf()) << what;
    }
}

TEST(Plat, LogsOnlyWhileTheLogIsOn) {
    RecordingHost host;
    AdRig rig(host, {{"menu", kAdMenuScene}, {"more", R"({"objects": [
        {"name": "MoreOppoOnly", "components": [{"type": "plat"}]}]})"}});
    rig.Load("menu");
    rig.Frame();  // the kept manager comes last in the frame: the shown object logs first
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "成功设置"), 1);
    rig.Load("more");
    rig.Frame();
    // Being hidden shows that the component ran in this frame, so a count still at 1 means the log
    // was off, not that the object never got its turn.
    EXPECT_FALSE(rig.Object("MoreOppoOnly").activeSelf());
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "成功设置"), 1);
}

TEST(Plat, WithoutAnAdManagerTheObjectIsHidden) {
    RecordingHost host;
    // This menu takes the place of the usual scene and holds nothing but the object, so no manager
    // is there to name a platform.
    AdRig rig(host, {{"menu", R"({"objects": [
        {"name": "OppoOnly", "components": [{"type": "plat"}]}]})"}});
    rig.Load("menu");
    rig.Frame();
    EXPECT_FALSE(rig.Object("OppoOnly").activeSelf());
}

class GameOverPanel : public testing::Test {
protected:
    // Brings the manager in with the menu and carries it into the level. The flag has to be in the
    // host before the first load, so that the manager finds it whenever it reads it. Log and calls
    // are emptied last, so the tests see only what the panel causes.
    void Boot(bool testAds) {
        if (testAds) host.staticFields["isTestAd"] = "true";
        rig.Load("menu");
        rig.Load("level");  // still no frame: the log is on
        rig.log.clear();
        host.calls.clear();
    }
    GameObject& panel() { return rig.Object("Canvas/GameOver"); }

    // Must stay declared before the rig, which is built on it: members are constructed in this
    // order and destroyed in reverse.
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
    // Two showings give two requests, while the log stays at the two lines of the first: switching
    // the log off silences the text, not the ad.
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
        // The block ends this rig before the next is built on the same host. Its calls are still
        // empty then, so the single request expected at the end can only come from the second rig.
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
