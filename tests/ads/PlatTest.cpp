// A small user of the ad manager: the OPPO-only object (the game-over panel: tests/shell/).

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "tests/ads/AdRig.h"
#include "platform/headless/RecordingHost.h"

namespace pw::test {
namespace {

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
        AdEmptyTestAccess::SetPlatform(c.platform);
        rig.Frame();
        const char* what = AdEmpty::PlatformText(c.platform).data();
        EXPECT_EQ(rig.At("OppoOnly").activeSelf(), c.shown) << what;
        // A hidden one stays as the scene made it.
        EXPECT_FALSE(rig.At("OppoOnlyHidden").activeSelf()) << what;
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
    EXPECT_FALSE(rig.At("MoreOppoOnly").activeSelf());
    EXPECT_EQ(std::count(rig.log.begin(), rig.log.end(), "成功设置"), 1);
}

TEST(Plat, WithoutAnAdManagerTheObjectIsHidden) {
    RecordingHost host;
    AdRig rig(host, {{"menu", R"({"objects": [
        {"name": "OppoOnly", "components": [{"type": "plat"}]}]})"}});
    rig.Load("menu");
    rig.Frame();
    EXPECT_FALSE(rig.At("OppoOnly").activeSelf());
}

}  // namespace
}  // namespace pw::test
