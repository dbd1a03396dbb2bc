// The time-extension reward end to end: the real scenes driven by `partywalk sim`'s interpreter,
// from a level's time-out through the ad dialog and the host's answer.

#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "app/HeadlessBoot.h"
#include "tools/Sim.h"

namespace pw::test {
namespace {

class RewardFlow : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        BootOptions options;
        options.assets = PW_ASSETS_DIR;
        boot = BootHeadless(options, &error);
        ASSERT_NE(boot, nullptr) << error;
        sim = std::make_unique<Sim>(*boot->engine, out, err);
        ASSERT_EQ(sim->Launch(), SimStatus::Ok) << err.str();
        // The first level, played until its 40 seconds are up.
        EXPECT_EQ(Run("click /Canvas/Level1\n"
                      "dt 0.5\n"
                      "trace on\n"
                      "frame 81\n"
                      "trace off\n"
                      "print scene Timer GameOver.active buttonPaused.active timescale\n"),
                  "event host ADShowNative\n"
                  "scene youxi\nTimer 0\nGameOver.active true\nbuttonPaused.active false\n"
                  "timescale 1\n");
    }

    // Feeds the script's lines; returns what they printed.
    std::string Run(const std::string& script) {
        out.str("");
        std::istringstream lines(script);
        const SimStatus status = sim->Run(lines);
        EXPECT_EQ(status, SimStatus::Ok) << err.str();
        return out.str();
    }

    // Offers the ad and accepts it.
    void TakeTheAd() {
        EXPECT_EQ(Run("click GameOver/AD\n"
                      "print RewardDialog.active RewardDialog/Text_Dialog.text\n"
                      "trace on\n"
                      "click RewardDialog/Button_Yes\n"
                      "trace off\n"
                      "print RewardDialog.active timescale\n"),
                  "RewardDialog.active true\n"
                  "RewardDialog/Text_Dialog.text 是否观看广告增加30秒游戏时间\n"
                  "event timescale 0\nevent host ADShowReward Reward\n"
                  "RewardDialog.active false\ntimescale 0\n");
    }

    std::ostringstream out, err;
    std::unique_ptr<Boot> boot;
    std::unique_ptr<Sim> sim;
};

TEST_F(RewardFlow, AWatchedAdAddsThirtySecondsAndTheLevelGoesOn) {
    TakeTheAd();
    // The level stands still while the ad plays.
    EXPECT_EQ(Run("frame 4\nprint Timer GameOver.active\n"), "Timer 0\nGameOver.active true\n");

    EXPECT_EQ(Run("host Reward\n"
                  "print Timer GameOver.active buttonPaused.active timescale\n"
                  "frame 1\n"
                  "print Timer\n"),
              "Timer 30\nGameOver.active false\nbuttonPaused.active true\ntimescale 1\n"
              "Timer 29.5\n");

    // Another report pays nothing more; the countdown runs on to the next time-out.
    EXPECT_EQ(Run("host Reward\nprint Timer\ntrace on\nframe 60\ntrace off\n"
                  "print Timer GameOver.active\n"),
              "Timer 29.5\nevent host ADShowNative\nTimer 0\nGameOver.active true\n");
}

TEST_F(RewardFlow, DeclinedOfferLeavesTheLevelOver) {
    EXPECT_EQ(Run("click GameOver/AD\n"
                  "trace on\n"
                  "click RewardDialog/Button_No\n"
                  "frame 4\n"
                  "trace off\n"
                  "print RewardDialog.active Timer GameOver.active timescale\n"),
              "RewardDialog.active false\nTimer 0\nGameOver.active true\ntimescale 1\n");
}

TEST_F(RewardFlow, TwoOffersAndOneAdPayOnce) {
    EXPECT_EQ(Run("click GameOver/AD\nclick RewardDialog/Button_No\n"), "");
    TakeTheAd();
    EXPECT_EQ(Run("host Reward\nhost Reward\nprint Timer\n"), "Timer 30\n");
}

TEST_F(RewardFlow, FailedOrMisspeltReportsPayNothing) {
    for (const char* message : {"fail", "Rewardfail", "reward", "Reward "}) {
        TakeTheAd();
        EXPECT_EQ(Run("host " + std::string(message) + "\nprint Timer GameOver.active timescale\n"),
                  "Timer 0\nGameOver.active true\ntimescale 1\n")
            << '"' << message << '"';
    }
}

TEST_F(RewardFlow, ARewardAfterReturningToTheMenuPaysNothing) {
    TakeTheAd();
    EXPECT_EQ(Run("click GameOver/Home\nprint scene\nhost Reward\nprint scene timescale\n"),
              "scene play\nscene play\ntimescale 1\n");
}

TEST_F(RewardFlow, ALateRewardDoesNotReachTheNextLevel) {
    TakeTheAd();
    // Back to the menu and into the level again while the ad is still out.
    EXPECT_EQ(Run("click GameOver/Home\nclick /Canvas/Level1\nframe 2\nprint scene Timer\n"),
              "scene youxi\nTimer 40\n");
    EXPECT_EQ(Run("host Reward\nprint Timer timescale\nframe 2\nprint Timer\n"),
              "Timer 40\ntimescale 1\nTimer 39\n");

    // The manager kept from the first visit serves this level's offer.
    EXPECT_EQ(Run("frame 79\nprint Timer GameOver.active\n"), "Timer 0\nGameOver.active true\n");
    TakeTheAd();
    EXPECT_EQ(Run("host Reward\nprint Timer GameOver.active\n"), "Timer 30\nGameOver.active false\n");
}

}  // namespace
}  // namespace pw::test
