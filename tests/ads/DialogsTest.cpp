// The reward and loop dialogs, the stored reward action and the host's reward message.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "tests/ads/AdRig.h"
#include "platform/headless/RecordingHost.h"

namespace pw::test {
namespace {

using Call = RecordingHost::CallRecord;
// Expected whenever the manager asks for a rewarded ad. The award text is the same word that the
// host must send back before anything is paid.
const Call kRewardRequest{"ADShowReward", "Reward"};

// Each test gets its own host, engine and manager. Tests reach the dialogs by path and the manager
// through Instance, so they see the current objects and not stored copies.
class Dialogs : public testing::Test {
protected:
    void SetUp() override {
        rig.Load("menu");
        // Runs the manager's Start, so the tests begin from a manager that has been through Init.
        rig.Frame();
        ASSERT_NE(AdEmpty::Instance, nullptr);
    }

    AdEmpty& ad() { return *AdEmpty::Instance; }
    GameObject& reward() { return rig.At(kRewardDialog); }
    GameObject& loop() { return rig.At(kLoopDialog); }
    Button& button(std::string_view dialog, std::string_view name) {
        return rig.Get<Button>(std::string(dialog) + "/" + std::string(name));
    }
    // The host's answer, as it arrives: queued, then delivered at the next frame.
    void Answer(std::string message) {
        rig.engine().inbox().Post("AdEmpty", "ReceiveRewardFromAndroid", std::move(message));
        rig.Frame();
    }
    float timeScale() { return rig.engine().timeScale(); }

    RecordingHost host;
    // Declared after host because it is built with a reference to it. Members are destroyed in
    // reverse order, so the engine is gone before the host it calls.
    AdRig rig{host};
    int paid = 0;
};

// Follows an accepted offer from start to end: the question opens the dialog, Yes hides it, stops
// time and asks the host, and the answer runs the action, clears it and starts time again.
TEST_F(Dialogs, AcceptedOfferPaysOnceWhenTheHostReportsReward) {
    ad().ShowRewardPanel("是否观看广告增加30秒游戏时间", [this] { ++paid; });
    EXPECT_TRUE(reward().activeSelf());
    EXPECT_EQ(rig.Get<TextLabel>(std::string(kRewardDialog) + "/Text_Dialog").text,
              "是否观看广告增加30秒游戏时间");
    EXPECT_TRUE(host.calls.empty()) << "nothing is asked before the player answers";
    EXPECT_EQ(timeScale(), 1.0f);

    ASSERT_TRUE(button(kRewardDialog, "Button_Yes").Click());
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_FALSE(reward().activeSelf());
    EXPECT_EQ(host.calls, std::vector<Call>{kRewardRequest});

    Answer("Reward");
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(ad().onReward);
    EXPECT_EQ(timeScale(), 1.0f);

    // A second report finds nothing stored.
    rig.engine().SetTimeScale(0.0f);
    // Time was stopped by hand just before, so the check below shows that a report resumes the
    // game even when there is no action to run.
    Answer("Reward");
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Dialogs, AnythingButExactlyRewardPaysNothingAndStillResumesTime) {
    // Time has to resume after a failed ad as well, or the game would stay frozen at scale 0. The
    // near misses cover case, surrounding spaces and extra text on either side.
    for (const char* message : {"fail", "Rewardfail", "Reward_fail", "failReward", "reward",
                                "Reward ", " Reward", "REWARD", ""}) {
        // Each round replaces the action that the previous one left stored, so nothing piles up
        // between the messages.
        ad().ShowRewardPanel("q", [this] { ++paid; });
        button(kRewardDialog, "Button_Yes").Click();
        ASSERT_EQ(timeScale(), 0.0f);
        Answer(message);
        EXPECT_EQ(paid, 0) << '"' << message << '"';
        EXPECT_TRUE(ad().onReward) << "still stored after \"" << message << '"';
        EXPECT_EQ(timeScale(), 1.0f) << '"' << message << '"';
    }
}

TEST_F(Dialogs, DeclinedOfferKeepsItsActionForALaterReward) {
    ad().ShowRewardPanel("q", [this] { ++paid; });
    // A scale of neither 0 nor 1 shows that No leaves time alone; stopping or resuming it would
    // change the 0.5.
    rig.engine().SetTimeScale(0.5f);
    ASSERT_TRUE(button(kRewardDialog, "Button_No").Click());
    EXPECT_FALSE(reward().activeSelf());
    EXPECT_EQ(timeScale(), 0.5f);
    EXPECT_TRUE(host.calls.empty());
    // No only hides the dialog. The action stays stored until a reward runs it or a later offer
    // replaces it.
    EXPECT_TRUE(ad().onReward);

    Answer("Reward");
    EXPECT_EQ(paid, 1);
}

TEST_F(Dialogs, ALaterOfferReplacesTheEarlierOne) {
    int first = 0;
    ad().ShowRewardPanel("q", [&] { ++first; });
    ad().ShowRewardPanel("q", [this] { ++paid; });
    button(kRewardDialog, "Button_Yes").Click();
    Answer("Reward");
    // The second report would run the first offer if actions were queued, but there is room for
    // only one.
    Answer("Reward");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(paid, 1);
}

TEST_F(Dialogs, AnActionThatOffersAgainKeepsItsNewOffer) {
    // The action stores a new one while it is itself running. Clearing the stored action after the
    // call would wipe out the new offer, so it has to be released before. The first report pays 1
    // and the second adds 10, which gives 11.
    ad().ShowRewardPanel("q", [this] {
        ++paid;
        ad().ShowRewardPanel("again", [this] { paid += 10; });
    });
    Answer("Reward");
    EXPECT_EQ(paid, 1);
    Answer("Reward");
    EXPECT_EQ(paid, 11);
}

TEST_F(Dialogs, EmptyQuestionAsksForTheAdAtOnceWithoutADialog) {
    ad().ShowRewardPanel("", [this] { ++paid; });
    EXPECT_FALSE(reward().activeSelf());
    EXPECT_EQ(host.calls, std::vector<Call>{kRewardRequest});
    // Time stops only on the Yes path; asking without a dialog leaves the scale at 1.
    EXPECT_EQ(timeScale(), 1.0f);
    Answer("Reward");
    EXPECT_EQ(paid, 1);
}

// This form takes no action from the caller. It opens the dialog and sends the request in the same
// call, without waiting for an answer.
TEST_F(Dialogs, OneArgumentOfferAsksAtOnceAndLeavesTheDialogUp) {
    ad().ShowRewardPanel("观看广告增加金币");
    EXPECT_TRUE(reward().activeSelf());
    EXPECT_EQ(host.calls, std::vector<Call>{kRewardRequest});
    EXPECT_EQ(timeScale(), 1.0f);
    Answer("Reward");
    EXPECT_TRUE(reward().activeSelf());
    EXPECT_FALSE(ad().onReward);

    button(kRewardDialog, "Button_Yes").Click();
    // The dialog that was left up still works, so Yes sends a second request.
    EXPECT_EQ(host.calls, (std::vector<Call>{kRewardRequest, kRewardRequest}));
}

TEST_F(Dialogs, ListenersAreAttachedOncePerLookup) {
    // Repeated showing and hiding must reuse the dialogs already found. Attaching listeners at
    // each showing would leave five on every button and send five requests for one tap.
    for (int i = 0; i < 5; ++i) {
        ad().ShowRewardPanel("q", [] {});
        ad().Btn_No();
        AdEmptyTestAccess::ShowLoopDialog(ad());
        ad().Btn_NoLoop();
    }
    for (std::string_view dialog : {kRewardDialog, kLoopDialog})
        for (std::string_view name : {"Button_No", "Button_Yes"}) {
            EXPECT_EQ(button(dialog, name).listenerCount(), 1u) << dialog << "/" << name;
            EXPECT_TRUE(button(dialog, name).onClick.empty()) << "a binding would run twice";
        }
    // One tap, one request.
    ad().ShowRewardPanel("q", [] {});
    button(kRewardDialog, "Button_Yes").Click();
    EXPECT_EQ(host.calls, std::vector<Call>{kRewardRequest});
}

TEST_F(Dialogs, ADestroyedDialogIsLookedUpAgain) {
    GameObject* before = ad().RewardDialog();
    ASSERT_EQ(before, &reward());
    rig.engine().Destroy(*before);
    rig.engine().FlushDestroyed();
    // The manager must notice that the dialog it had found is gone and not return the old pointer.
    // A new search finds no other dialog, hence null.
    EXPECT_EQ(ad().RewardDialog(), nullptr);
    EXPECT_EQ(ad().DialogText(), nullptr);
    // Showing and answering without a dialog neither crashes nor loses the offer.
    ad().ShowRewardPanel("q", [this] { ++paid; });
    ad().Btn_Yes();
    Answer("Reward");
    EXPECT_EQ(paid, 1);
}

TEST_F(Dialogs, LoopDialogOffersAnAdThatPaysNothing) {
    AdEmptyTestAccess::ShowLoopDialog(ad());
    // The menu is the first scene of the build, and there the call neither shows the dialog nor
    // asks for an ad.
    EXPECT_FALSE(loop().activeSelf()) << "never over the first scene";
    EXPECT_TRUE(host.calls.empty());

    rig.Load("level");
    AdEmptyTestAccess::ShowLoopDialog(ad());
    EXPECT_TRUE(loop().activeSelf());
    // Showing the loop dialog itself requests a native ad, before the player has answered.
    EXPECT_EQ(host.calls, (std::vector<Call>{{"ADShowNative", std::nullopt}}));

    button(kLoopDialog, "Button_Yes").Click();
    EXPECT_FALSE(loop().activeSelf());
    EXPECT_EQ(timeScale(), 0.0f);
    // Yes stores an action here too, although no caller supplied one. The reward consumes it like
    // any other, and paid is not involved.
    EXPECT_TRUE(ad().onReward);
    EXPECT_EQ(host.calls.back(), kRewardRequest);
    Answer("Reward");
    EXPECT_FALSE(ad().onReward);
    EXPECT_EQ(timeScale(), 1.0f);

    AdEmptyTestAccess::ShowLoopDialog(ad());
    button(kLoopDialog, "Button_No").Click();
    EXPECT_FALSE(loop().activeSelf());
    EXPECT_EQ(timeScale(), 1.0f);
}

TEST_F(Dialogs, CanvasIsTheChildOrElseTheTaggedObject) {
    GameObject& own = rig.At("AdEmpty/CustomCanvas");
    EXPECT_EQ(ad().m_Canvas(), &own);

    // A manager without the child falls back to the first object tagged "CustomCanvas".
    RecordingHost otherHost;
    AdRig other(otherHost, {{"menu", R"({"objects": [
        {"name": "Hud", "tag": "CustomCanvas"},
        {"name": "AdEmpty", "components": [{"type": "AdEmpty"}]}]})"}});
    // Instance is shared by both rigs. While the first manager lives, the second would take itself
    // for a copy and destroy itself, so the first engine has to go before this load.
    rig.Shutdown();
    other.Load("menu");
    EXPECT_EQ(AdEmpty::Instance->m_Canvas(), &other.At("Hud"));
    EXPECT_EQ(AdEmpty::Instance->RewardDialog(), nullptr);
}

TEST_F(Dialogs, InputShowsThePanelForTwoSecondsOfGameTime) {
    GameObject& panel = *ad().Loading1;
    ad().Input(&panel);
    EXPECT_TRUE(panel.activeSelf());
    // Frame takes seconds, so 1.9 s have passed after these two and the panel is still due to be
    // shown.
    rig.Frame(1.0f);
    rig.Frame(0.9f);
    EXPECT_TRUE(panel.activeSelf());
    rig.Frame(0.1f);  // 2 s counted: the next frame hides it
    EXPECT_TRUE(panel.activeSelf());
    rig.Frame(0.02f);
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(Dialogs, InputAtTimeScaleZeroWaitsForGameTime) {
    GameObject& panel = *ad().Loading1;
    rig.engine().SetTimeScale(0.0f);
    ad().Input(&panel);
    // Ten seconds pass here, but at scale 0 they add nothing to the panel's two seconds.
    for (int i = 0; i < 10; ++i) rig.Frame(1.0f);
    EXPECT_TRUE(panel.activeSelf());
    rig.engine().SetTimeScale(1.0f);
    // Two full seconds of game time are counted from here; the short frame after them hides the
    // panel.
    rig.Frame(1.0f);
    rig.Frame(1.0f);
    EXPECT_TRUE(panel.activeSelf());
    rig.Frame(0.02f);
    EXPECT_FALSE(panel.activeSelf());
}

// [SECTION] The host's reach

TEST_F(Dialogs, HostReachesOnlyTheRewardReceiverAndOnlyBetweenFrames) {
    ad().ShowRewardPanel("q", [this] { ++paid; });
    // Each pair is wrong in one respect: an operation not open to the host, a different object, or
    // the name in another case.
    for (const auto& [receiver, op] : std::vector<std::pair<std::string, std::string>>{
             {"AdEmpty", "Btn_Yes"},
             {"AdEmpty", "ADShowReward"},
             {"RewardDialog", "ReceiveRewardFromAndroid"},
             {"adempty", "ReceiveRewardFromAndroid"}}) {
        rig.engine().inbox().Post(receiver, op, "Reward");
    }
    // Any delivered reward report sets the scale back to 1, so a scale still at 0 shows that none
    // of the four got through.
    rig.engine().SetTimeScale(0.0f);
    rig.Frame();
    EXPECT_EQ(paid, 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(timeScale(), 0.0f);

    rig.engine().inbox().Post("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
    EXPECT_EQ(paid, 0) << "queued until the next frame";
    rig.Frame();
    EXPECT_EQ(paid, 1);
}

TEST_F(Dialogs, AfterTheRunTheHostReachesNothing) {
    ad().ShowRewardPanel("q", [this] { ++paid; });
    HostInbox& inbox = rig.engine().inbox();
    inbox.Post("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
    // The receiver goes with the manager.
    rig.engine().Destroy(rig.At("AdEmpty"));
    rig.engine().FlushDestroyed();
    EXPECT_EQ(AdEmpty::Instance, nullptr);
    // Deliver returns how many messages were handled. The one queued before the manager was
    // destroyed finds no receiver, so the result is 0.
    EXPECT_EQ(inbox.Deliver(), 0);
    EXPECT_EQ(paid, 0);
}

}  // namespace
}  // namespace pw::test
