#include "platform/sdl/Overlays.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pw {
namespace {

constexpr Vec2 kCloseButton{793.0f, 474.0f};  // inside the ad's close button

// The callback keeps this object's address, so an AdRun must stay where it was built: a copy would
// still write to the first one's answers. The list is declared before the ad so that it is built
// first and destroyed last.
struct AdRun {
    explicit AdRun(FakeAd::Outcome outcome)
        : ad(outcome, [this](const std::string& m) { answers.push_back(m); }) {}
    std::vector<std::string> answers;
    FakeAd ad;
};

TEST(FakeAd, CountsDownInRealSecondsThenPaysTheAward) {
    AdRun run(FakeAd::Outcome::Reward);
    run.ad.Show("Reward", 100.0);
    EXPECT_TRUE(run.ad.shown());
    EXPECT_EQ(run.ad.countdownText(), "3秒后获得奖励");
    // The seconds left are rounded up: at 100.9 there are 2.1 left and it reads 3, at 101.2 there
    // are 1.8 and it reads 2, at 102.99 it still reads 1. The answer comes at exactly 103.0.
    for (auto [t, text] : {std::pair{100.9, "3秒后获得奖励"}, std::pair{101.2, "2秒后获得奖励"},
                           std::pair{102.99, "1秒后获得奖励"}}) {
        run.ad.Update(t);
        EXPECT_EQ(run.ad.countdownText(), text) << t;
    }
    EXPECT_TRUE(run.answers.empty());
    run.ad.Update(103.0);
    EXPECT_FALSE(run.ad.shown());
    EXPECT_EQ(run.answers, std::vector<std::string>{"Reward"});
    run.ad.Update(104.0);  // answered once only
    EXPECT_EQ(run.answers.size(), 1u);
}

// The views are returned after the local items are gone, so they hold only while the characters
// belong to something that outlives the draw items.
std::vector<std::string_view> TextsOf(const FakeAd& ad) {
    std::vector<DrawItem> items;
    ad.AppendItems(items);
    std::vector<std::string_view> texts;
    for (const DrawItem& i : items)
        if (i.kind == DrawKind::Text) texts.push_back(i.text);
    return texts;
}

TEST(FakeAd, ClosedEarlyItFailsAndSaysSoForTwoSeconds) {
    AdRun run(FakeAd::Outcome::Reward);
    run.ad.Show("Reward", 0.0);
    run.ad.Update(1.0);
    EXPECT_FALSE(run.ad.Tap({0.0f, 0.0f}, 1.0));  // a tap beside the close button
    EXPECT_TRUE(run.ad.shown());
    EXPECT_FALSE(run.ad.noticeShown());
    EXPECT_TRUE(run.ad.Tap(kCloseButton, 1.5));
    EXPECT_FALSE(run.ad.shown());
    EXPECT_EQ(run.answers, std::vector<std::string>{"Rewardfail"});
    EXPECT_EQ(TextsOf(run.ad), std::vector<std::string_view>{"广告没看完，没有奖励"});
    // The notice runs from the close at 1.5, not from Show at 0.0, so it is still up at 3.49 and
    // gone at 3.5.
    run.ad.Update(3.49);
    EXPECT_TRUE(run.ad.noticeShown());
    run.ad.Update(3.5);
    EXPECT_FALSE(run.ad.noticeShown());
    EXPECT_TRUE(TextsOf(run.ad).empty());
    EXPECT_EQ(run.answers.size(), 1u);
    // Esc closes it the same way; an ad that runs its course says nothing.
    run.ad.Show("Reward", 10.0);
    run.ad.Close(11.0);
    EXPECT_TRUE(run.ad.noticeShown());
    AdRun full(FakeAd::Outcome::Reward);
    full.ad.Show("Reward", 0.0);
    full.ad.Update(3.0);
    EXPECT_EQ(full.answers, std::vector<std::string>{"Reward"});
    EXPECT_FALSE(full.ad.noticeShown());
}

TEST(FakeAd, OutcomesChosenForTests) {
    AdRun fail(FakeAd::Outcome::Fail);
    fail.ad.Show("Reward", 0.0);
    fail.ad.Update(3.5);
    EXPECT_EQ(fail.answers, std::vector<std::string>{"Rewardfail"});

    // None: the ad goes away but the host never answers, early or late.
    AdRun none(FakeAd::Outcome::None);
    none.ad.Show("Reward", 0.0);
    none.ad.Update(3.5);
    EXPECT_FALSE(none.ad.shown());
    none.ad.Show("Reward", 10.0);
    none.ad.Close(11.0);
    EXPECT_FALSE(none.ad.shown());
    EXPECT_TRUE(none.answers.empty());
}

TEST(FakeAd, ASecondRequestWhileShownDoesNotRestartIt) {
    AdRun run(FakeAd::Outcome::Reward);
    run.ad.Show("Reward", 0.0);
    run.ad.Show("Reward", 2.5);
    // The first Show ends at 3.0. Had the second restarted the count at 2.5, the end would move to
    // 5.5 and no answer would be here yet.
    run.ad.Update(3.0);
    EXPECT_EQ(run.answers, std::vector<std::string>{"Reward"});
}

TEST(FakeAd, DrawsBackdropCountdownAndCloseButtonOnlyWhileShown) {
    AdRun run(FakeAd::Outcome::Reward);
    std::vector<DrawItem> items;
    run.ad.AppendItems(items);
    EXPECT_TRUE(items.empty());
    run.ad.Show("Reward", 0.0);
    run.ad.AppendItems(items);
    ASSERT_FALSE(items.empty());
    ASSERT_GE(items.size(), 3u);
    // As wide as the widest view and, with its colour above and below, as tall as the
    // tallest: no screen shape shows the scene beside it.
    EXPECT_EQ(items[0].rect, (CanvasRect{-1280.0f, 540.0f, 2560.0f, 180.0f}));
    EXPECT_EQ(items[1].rect, (CanvasRect{-1280.0f, -720.0f, 2560.0f, 180.0f}));
    EXPECT_EQ(items[2].sprite, "art/ui/ad.svg");
    EXPECT_EQ(items[2].rect, (CanvasRect{-1280.0f, -540.0f, 2560.0f, 1080.0f}));
    EXPECT_EQ(TextsOf(run.ad), (std::vector<std::string_view>{"广告", "3秒后获得奖励", "关闭"}));
}

TEST(QuitConfirm, TapsQuitCancelOrMiss) {
    QuitConfirm confirm;
    EXPECT_EQ(confirm.Tap({-170.0f, -117.0f}), QuitConfirm::Tapped::Nothing);  // not shown
    confirm.Show();
    EXPECT_EQ(confirm.Tap({0.0f, 100.0f}), QuitConfirm::Tapped::Nothing);  // on the panel
    EXPECT_TRUE(confirm.shown());
    EXPECT_EQ(confirm.Tap({-170.0f, -117.0f}), QuitConfirm::Tapped::Quit);  // "退出"
    // Quit leaves the question up: this tap follows without another Show and still gets Cancel,
    // where a hidden question would answer Nothing. Cancel does hide it.
    EXPECT_EQ(confirm.Tap({170.0f, -117.0f}), QuitConfirm::Tapped::Cancel);  // "取消"
    EXPECT_FALSE(confirm.shown());
    confirm.Show();
    EXPECT_EQ(confirm.Tap({800.0f, 400.0f}), QuitConfirm::Tapped::Cancel);  // beside the panel
    EXPECT_FALSE(confirm.shown());
}

// The title sits on the panel art's red ribbon, white, above the question on the paper.
TEST(QuitConfirm, TitleOnTheRibbonQuestionBelow) {
    QuitConfirm confirm;
    confirm.Show();
    std::vector<DrawItem> items;
    confirm.AppendItems(items);
    const DrawItem* panel = nullptr;
    std::vector<const DrawItem*> texts;
    // Pointers into items are taken only once the list is complete, since a later append could
    // move its elements.
    for (const DrawItem& i : items) {
        if (i.sprite == "art/ui/panel.svg") panel = &i;
        if (i.kind == DrawKind::Text) texts.push_back(&i);
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "退出游戏");
    EXPECT_EQ(texts[1]->text, "确定要退出吗？");
    // The ribbon: 6 to 96 of the art's 640 from its top.
    const float top = panel->rect.bottom + panel->rect.height;
    // The ribbon's middle is (6 + 96) / 2 = 51 art units below the top, scaled by the panel's
    // drawn height over 640. Canvas y grows upwards, hence the subtraction.
    const float ribbonMid = top - 51.0f * panel->rect.height / 640.0f;
    const CanvasRect& title = texts[0]->rect;
    EXPECT_NEAR(title.bottom + title.height * 0.5f, ribbonMid, 2.0f);
    EXPECT_LE(texts[0]->fontSize, title.height);
    EXPECT_EQ(texts[0]->color, (Color{255, 255, 255, 255}));
    EXPECT_LT(texts[1]->rect.bottom + texts[1]->rect.height, title.bottom);
}

}  // namespace
}  // namespace pw
