// The back key over the ad manager's dialogs in a level: it answers "no", as a tap there
// would, and the level behind stays as it was.

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "tests/level/LevelRig.h"

namespace pw::test {
namespace {

TEST(DialogBackKey, DeclinesTheOfferAndLeavesTheLevelAlone) {
    LevelRig rig;
    rig.Load("play");
    rig.Load("youxi");
    AdEmpty* ads = AdEmpty::Instance;
    ASSERT_NE(ads, nullptr);
    int rewards = 0;
    ads->ShowRewardPanel("是否观看广告增加30秒游戏时间", [&] { ++rewards; });
    GameObject* reward = ads->RewardDialog();
    ASSERT_NE(reward, nullptr);
    ASSERT_TRUE(reward->activeSelf());

    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_FALSE(reward->activeSelf());
    EXPECT_TRUE(rig.Shown("buttonPaused")) << "the key went to the dialog, not the level";
    EXPECT_EQ(rig.engine().timeScale(), 1.0f);
    EXPECT_TRUE(rig.host().calls.empty()) << "no ad asked for";
    EXPECT_EQ(rewards, 0);

    GameObject* loop = ads->LoopDialog();
    ASSERT_NE(loop, nullptr);
    loop->SetActive(true);
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_FALSE(loop->activeSelf());
    EXPECT_TRUE(rig.Shown("buttonPaused"));

    // With no dialog up the key is the level's again.
    EXPECT_TRUE(rig.engine().PressBack());
    EXPECT_TRUE(rig.Shown("buttonStop"));
}

}  // namespace
}  // namespace pw::test
