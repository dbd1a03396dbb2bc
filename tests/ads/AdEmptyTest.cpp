// The ad manager: creation and the log, the test-ad flag, the request table and its gates, and
// what the registry exposes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "ads/AdRequests.h"
#include "tests/ads/AdRig.h"
#include "platform/headless/RecordingHost.h"

namespace pw::test {
namespace {

using Call = RecordingHost::CallRecord;
using Platform = AdEmpty::platformName;

// A request without an argument is recorded as nullopt, which is a different value from an
// argument holding empty text.
Call Host(std::string method) { return {std::move(method), std::nullopt}; }
Call Host(std::string method, std::string arg) { return {std::move(method), std::move(arg)}; }

// [SECTION] Lifecycle

TEST(AdEmptyLifecycle, FirstManagerIsKeptAndSwitchesTheLogOffBeforeItsFirstFrame) {
    RecordingHost host;
    AdRig rig(host);
    rig.Load("menu");
    ASSERT_NE(AdEmpty::Instance, nullptr);
    AdEmpty& ad = *AdEmpty::Instance;
    EXPECT_EQ(&ad.gameObject(), &rig.At("AdEmpty"));
    EXPECT_TRUE(ad.gameObject().keptAcrossLoads());
    EXPECT_EQ(AdEmpty::CurrentPlatform(), Platform::VIVO);
    EXPECT_FALSE(ad.adTag());
    EXPECT_EQ(rig.log, (std::vector<std::string>{"awake()...", "赋值自身instance"}));
    // The load has created the manager but no frame has run, so the log is still on. That is why
    // the two creation lines above could be recorded.
    EXPECT_TRUE(rig.engine().log().enabled());

    rig.Frame();
    EXPECT_FALSE(rig.engine().log().enabled());
    EXPECT_TRUE(ad.adTag());  // Init ran
    // The count is taken once the log is off. The banner request below must reach the host while
    // this number stays the same, which shows that switching the log off does not silence the
    // requests.
    const std::size_t lines = rig.log.size();
    ad.ADShowBanner();
    EXPECT_EQ(host.calls, (std::vector<Call>{Host("ADShowBanner")}));
    EXPECT_EQ(rig.log.size(), lines) << "written after the first frame: " << rig.log.back();

    // The manager survives the load of another scene, with its dialogs.
    rig.Load("level");
    EXPECT_EQ(AdEmpty::Instance, &ad);
    EXPECT_NE(ad.RewardDialog(), nullptr);
}

// The first manager is kept across loads, so loading the menu a second time puts another one
// beside it. The newcomer has to leave without touching the static state that the first one set
// up.
TEST(AdEmptyLifecycle, ALaterCopyDestroysItselfAndChangesNothing) {
    RecordingHost host;
    host.staticFields["isTestAd"] = "true";
    AdRig rig(host);
    rig.Load("menu");
    AdEmpty* first = AdEmpty::Instance;
    ASSERT_TRUE(AdEmpty::isCallTestAD);

    // The menu again, before any frame so the copy's log lines are still recorded.
    host.staticFields["isTestAd"] = "false";
    rig.Load("menu");
    // Destruction is deferred, so the copy has to be flushed out before the roots are counted
    // below.
    rig.engine().FlushDestroyed();
    EXPECT_EQ(rig.log, (std::vector<std::string>{"awake()...", "赋值自身instance", "awake()...",
                                                 "销毁自身"}));
    EXPECT_EQ(AdEmpty::Instance, first);
    EXPECT_TRUE(AdEmpty::isCallTestAD);
    // One read for two loads: the copy goes away before it asks the host. Had it asked, it would
    // have got "false" and switched off the flag that the first manager had read as true.
    EXPECT_EQ(host.staticReads, 1);
    EXPECT_EQ(AdEmpty::CurrentPlatform(), Platform::VIVO);
    int managers = 0;
    // The manager sits on a root object in the menu scene, so looking at the roots alone is enough
    // to count managers.
    for (const auto& root : rig.engine().roots())
        if (root->GetComponent<AdEmpty>()) ++managers;
    EXPECT_EQ(managers, 1);

    // The kept one still answers the host.
    int paid = 0;
    // An empty question stores the action and shows no dialog, so the posted answer is all that is
    // needed to pay. The post is only queued; the frame delivers it.
    first->ShowRewardPanel("", [&] { ++paid; });
    rig.engine().inbox().Post("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
    rig.Frame();
    EXPECT_EQ(paid, 1);
}

// Instance and isCallTestAD are static and outlive any one engine, so ending a run has to reset
// what the next run would otherwise inherit.
TEST(AdEmptyLifecycle, TheEndOfARunClearsTheInstanceAndTheHostReceiver) {
    RecordingHost host;
    host.staticFields["isTestAd"] = "true";
    {
        AdRig rig(host);
        rig.Load("menu");
        ASSERT_TRUE(AdEmpty::isCallTestAD);
        // Only the engine is torn down here, while the rig itself still exists. The cleared
        // Instance is therefore the work of the engine's teardown and not of the rig's destructor.
        rig.Shutdown();
        EXPECT_EQ(AdEmpty::Instance, nullptr);
    }
    // A new run starts from the flag's first value.
    host.staticFields.clear();
    // The host no longer has the field, so this run is given no value for the flag. A true left
    // over from the run above would show up in the check below.
    AdRig rig(host);
    rig.Load("menu");
    EXPECT_FALSE(AdEmpty::isCallTestAD);
}

// The host addresses the ad manager by one fixed name: a scene that calls its object otherwise
// still gets the reward, and the receiver goes with the manager.
TEST(AdEmptyLifecycle, TheRewardReachesAManagerWhateverItsObjectIsCalled) {
    RecordingHost host;
    std::string scene = kAdMenuScene;
    // The first pattern renames the object and the second mends the path in Loading1, which
    // becomes "Ads/CustomCanvas/Loading". The component's type is also "AdEmpty", but it matches
    // neither pattern and so stays as it is.
    for (const std::string from : {"\"name\": \"AdEmpty\"", "\"AdEmpty/"})
        scene.replace(scene.find(from), from.size(), from == "\"AdEmpty/" ? "\"Ads/" : "\"name\": \"Ads\"");
    AdRig rig(host, {{"menu", scene}});
    rig.Load("menu");
    AdEmpty& ad = rig.Get<AdEmpty>("Ads");
    int paid = 0;
    // The action is stored directly, without an offer, so that the test depends on nothing but the
    // delivery.
    ad.onReward = [&] { ++paid; };
    // DeliverNow skips the queue, so no frame is needed before the payment is checked. The
    // receiver is addressed by the fixed name although the object is now called "Ads".
    EXPECT_TRUE(rig.engine().inbox().DeliverNow(kAdManagerObject, kRewardOperation, kRewardAward));
    EXPECT_EQ(paid, 1);
    rig.Shutdown();
    EXPECT_EQ(AdEmpty::Instance, nullptr);
}

// Init's scene-loaded registration belongs to the ad manager: calling it again renews it, and
// it goes when the ad manager does.
TEST(AdEmptyLifecycle, InitKeepsOneSceneLoadedRegistrationWhileTheManagerLives) {
    RecordingHost host;
    AdRig rig(host);
    // The count is compared relative to this value, so handlers that exist before the manager does
    // not disturb the test.
    const std::size_t before = rig.engine().sceneLoadedHandlerCount();
    rig.Load("menu");
    rig.Frame();  // Start runs Init
    auto& ad = rig.Get<AdEmpty>("AdEmpty");
    EXPECT_EQ(rig.engine().sceneLoadedHandlerCount(), before + 1);
    // Together with the call from Start this makes four runs of Init. The count must still be one
    // above the start, so each run replaces the registration of the previous one instead of adding
    // to it.
    for (int i = 0; i < 3; ++i) ad.Init();
    EXPECT_TRUE(ad.adTag());
    EXPECT_EQ(rig.engine().sceneLoadedHandlerCount(), before + 1);
    rig.Load("level");
    rig.Load("menu");  // the copy destroys itself before it reaches Init
    // The frame gives a surviving copy the chance to run Start, and with it Init, which would
    // raise the count.
    rig.Frame();
    EXPECT_EQ(rig.engine().sceneLoadedHandlerCount(), before + 1);
    rig.engine().Destroy(rig.At("AdEmpty"));
    rig.engine().FlushDestroyed();
    // The handler has to go with its manager, since a later scene load would otherwise call into a
    // destroyed object.
    EXPECT_EQ(rig.engine().sceneLoadedHandlerCount(), before);
}

// The comparison is exact: no trimming, no case folding and no prefix match. "True", "true " and
// "trueish" each leave test ads off, and so does an absent field.
TEST(AdEmptyLifecycle, TestAdFlagIsOnOnlyForExactlyTrue) {
    struct Case {
        std::optional<std::string> text;
        bool on;
    };
    const Case cases[] = {{"true", true}, {"True", false}, {"1", false}, {"", false},
                          {" true", false}, {"true ", false}, {"trueish", false},
                          {std::nullopt, false}};
    for (const Case& c : cases) {
        RecordingHost host;
        // A nullopt case leaves the field out of the host altogether, which is not the same input
        // as the case with empty text.
        if (c.text) host.staticFields["isTestAd"] = *c.text;
        AdRig rig(host);
        rig.Load("menu");
        EXPECT_EQ(AdEmpty::isCallTestAD, c.on) << "isTestAd " << c.text.value_or("(absent)");
        // The flag is read once while the scene loads, whatever the answer is, and an absent field
        // does not lead to a second try.
        EXPECT_EQ(host.staticReads, 1);
    }
}

// [SECTION] Requests

// Each request, as a scene button or the game's code sends it.
struct RequestCase {
    // Used only in failure messages, to tell which row of the table went wrong.
    const char* name;
    std::function<void(AdEmpty&)> send;
    // The expected lines and calls are complete lists compared in order, so an extra line or a
    // second host call fails the case too. An empty list means that nothing may be written or
    // sent.
    std::vector<std::string> logFlagOff;
    std::vector<Call> hostFlagOff;
    std::vector<std::string> logFlagOn;  // and what changes with test ads on
    std::vector<Call> hostFlagOn;
};

// The table holds both the member and the static form of a request where both exist, because they
// can behave differently. ADShowChaPing sends ADShowNative and is blocked by test ads, while
// ADShowChaPing_Static sends ADShowChaPing under either flag.
std::vector<RequestCase> RequestCases() {
    // Builds a row for a request that the test-ad flag does not change, by using the same
    // expectation for both halves. The log text and the host method are given separately because
    // they can differ: ADShowMoreExciting logs its own name but calls MoreExciting.
    auto same = [](const char* name, std::function<void(AdEmpty&)> send, const char* log,
                   const char* method) {
        std::vector<std::string> lines;
        // Empty text stands for a request that logs nothing, such as ADShowQuit. Pushing it would
        // make the row expect one blank line instead of none.
        if (*log) lines.push_back(log);
        return RequestCase{name, std::move(send), lines, {Host(method)}, lines, {Host(method)}};
    };
    // With test ads on, ADShowNative(true) and ADShowChaPing write this one line and send nothing.
    // ShowAdTestNative is the reverse: it is silent with the flag off and sends ADShowNative with
    // it on.
    const std::vector<std::string> blocked{std::string(kTestAdBlocked)};
    return {
        same("ADShowKaiPing", &AdEmpty::ADShowKaiPing, "ADShowKaiPing", "ADShowKaiPing"),
        same("ADShowKaiPing_Static", [](AdEmpty&) { AdEmpty::ADShowKaiPing_Static(); },
             "ADShowKaiPing", "ADShowKaiPing"),
        same("ADShowBanner", &AdEmpty::ADShowBanner, "ADShowBanner", "ADShowBanner"),
        same("ADShowBanner_Static", [](AdEmpty&) { AdEmpty::ADShowBanner_Static(); },
             "ADShowBanner", "ADShowBanner"),
        {"ADShowReward", [](AdEmpty& a) { a.ADShowReward("Reward"); }, {"ADShowReward:Reward"},
         {Host("ADShowReward", "Reward")}, {"ADShowReward:Reward"}, {Host("ADShowReward", "Reward")}},
        {"ADShowNative(true)", [](AdEmpty& a) { a.ADShowNative(true); }, {"ADShowNative"},
         {Host("ADShowNative")}, blocked, {}},
        same("ADShowNative_Static", [](AdEmpty&) { AdEmpty::ADShowNative_Static(); },
             "ADShowNative", "ADShowNative"),
        same("ADShowNative_IntervalTime", &AdEmpty::ADShowNative_IntervalTime,
             "ADShowNative_IntervalTime", "ADShowNative_IntervalTime"),
        same("ADShowNative_IntervalTime_Static",
             [](AdEmpty&) { AdEmpty::ADShowNative_IntervalTime_Static(); },
             "ADShowNative_IntervalTime", "ADShowNative_IntervalTime"),
        same("ADShowNative_IntervalNumber", &AdEmpty::ADShowNative_IntervalNumber,
             "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber"),
        same("ADShowNative_IntervalNumber_Static",
             [](AdEmpty&) { AdEmpty::ADShowNative_IntervalNumber_Static(); },
             "ADShowNative_IntervalNumber", "ADShowNative_IntervalNumber"),
        {"ADShowChaPing", &AdEmpty::ADShowChaPing, {"ADShowNative"}, {Host("ADShowNative")}, blocked,
         {}},
        same("ADShowChaPing_Static", [](AdEmpty&) { AdEmpty::ADShowChaPing_Static(); },
             "ADShowChaPing", "ADShowChaPing"),
        same("ADShowQuit", &AdEmpty::ADShowQuit, "", "ADShowQuit"),
        same("ADShowQuit_Static", [](AdEmpty&) { AdEmpty::ADShowQuit_Static(); }, "", "ADShowQuit"),
        same("ADShowMoreExciting", &AdEmpty::ADShowMoreExciting, "ADShowMoreExciting",
             "MoreExciting"),
        same("ADShowMoreExciting_Static", [](AdEmpty&) { AdEmpty::ADShowMoreExciting_Static(); },
             "ADShowMoreExciting", "MoreExciting"),
        same("ADShowMobileType", &AdEmpty::ADShowMobileType, "ADShowMobileType", "ADShowMobileType"),
        same("ADShowMobileType_Static", [](AdEmpty&) { AdEmpty::ADShowMobileType_Static(); },
             "ADShowMobileType", "ADShowMobileType"),
        same("YinSiZhengCe", &AdEmpty::YinSiZhengCe, "YinSiZhengCe", "YinSiZhengCe"),
        same("YinSiZhengCe_Static", [](AdEmpty&) { AdEmpty::YinSiZhengCe_Static(); },
             "YinSiZhengCe", "YinSiZhengCe"),
        {"ShowAdTestNative", &AdEmpty::ShowAdTestNative, {}, {}, {"ADShowNative"},
         {Host("ADShowNative")}},
        same("Btn_EnableShowBanner", &AdEmpty::Btn_EnableShowBanner, "EnableShowBanner",
             "EnableShowBanner"),
        same("Btn_DisableShowBanner", &AdEmpty::Btn_DisableShowBanner, "DisableShowBanner",
             "DisableShowBanner"),
        same("Btn_CloseNativeAd", &AdEmpty::Btn_CloseNativeAd, "CloseNativeAd", "DestroyNativeAd"),
        same("SignoutOnlyAccount", &AdEmpty::SignoutOnlyAccount, "", "SignOutOnlyAccount"),
    };
}

TEST(AdEmptyRequests, EachRequestLogsAndSendsItsHostMethodUnderTheTestAdFlag) {
    for (const bool testAds : {false, true}) {
        for (const RequestCase& c : RequestCases()) {
            // A new host and rig for each row keep calls, log lines and the ad tag of one request
            // out of the next.
            RecordingHost host;
            // This has to come before the load, because the manager reads the flag as it is
            // created.
            if (testAds) host.staticFields["isTestAd"] = "true";
            AdRig rig(host);
            rig.Load("menu");  // no frame yet: the log is still on
            // Drops the creation lines, so that what remains was written by the request alone.
            rig.log.clear();
            c.send(*AdEmpty::Instance);
            const std::string what = std::string(c.name) + (testAds ? " with test ads" : "");
            EXPECT_EQ(rig.log, testAds ? c.logFlagOn : c.logFlagOff) << what;
            EXPECT_EQ(host.calls, testAds ? c.hostFlagOn : c.hostFlagOff) << what;
        }
    }
}

// The rule is platform MI or apply. VIVO without apply is refused, while MI without apply is sent.
TEST(AdEmptyRequests, NativeRequestIsSentOnMiOrWhenApplied) {
    struct Case {
        Platform platform;
        bool apply;
        bool sent;
    };
    const Case cases[] = {
        {Platform::VIVO, false, false}, {Platform::VIVO, true, true},
        {Platform::MI, false, true},    {Platform::MI, true, true},
        {Platform::OPPO, false, false}, {Platform::OPPO, true, true},
    };
    for (const Case& c : cases) {
        RecordingHost host;
        AdRig rig(host);
        rig.Load("menu");
        // Replaces the flavour after the load and before the request, so the gate sees the
        // platform of this case.
        AdEmptyTestAccess::SetPlatform(c.platform);
        rig.log.clear();
        AdEmpty::Instance->ADShowNative(c.apply);
        const std::string what =
            std::string(AdEmpty::PlatformText(c.platform)) + (c.apply ? " apply" : " no apply");
        // Each case leaves exactly one log line: the request's own when it is sent, or
        // kNativeDisabled when it is refused and the host hears nothing.
        EXPECT_EQ(host.calls, c.sent ? std::vector<Call>{Host("ADShowNative")} : std::vector<Call>{})
            << what;
        EXPECT_EQ(rig.log, std::vector<std::string>{c.sent ? std::string("ADShowNative")
                                                           : std::string(kNativeDisabled)})
            << what;
    }
}

TEST(AdEmptyRequests, RewardRequestSetsTheTagAndPassesTheAward) {
    RecordingHost host;
    AdRig rig(host);
    rig.Load("menu");
    rig.log.clear();
    AdEmpty& ad = *AdEmpty::Instance;
    // Init sets the same tag on the first frame. No frame has run yet, so the tag is still false
    // and only the request below can turn it on.
    ASSERT_FALSE(ad.adTag());
    // The award has a space and characters outside ASCII, to show that it reaches both the log and
    // the host unchanged.
    ad.ADShowReward("金币 x2");
    EXPECT_TRUE(ad.adTag());
    EXPECT_EQ(rig.log, std::vector<std::string>{"ADShowReward:金币 x2"});
    EXPECT_EQ(host.calls, std::vector<Call>{Host("ADShowReward", "金币 x2")});
}

// Code in any scene may call the static forms, so they have to cope with a null Instance by doing
// nothing.
TEST(AdEmptyRequests, StaticFormsWithoutAManagerSendNothing) {
    RecordingHost host;
    AdRig rig(host);
    rig.Load("level");  // no ad manager in it
    ASSERT_EQ(AdEmpty::Instance, nullptr);
    for (void (*send)() :
         {&AdEmpty::ADShowKaiPing_Static, &AdEmpty::ADShowBanner_Static, &AdEmpty::ADShowNative_Static,
          &AdEmpty::ADShowNative_IntervalTime_Static, &AdEmpty::ADShowNative_IntervalNumber_Static,
          &AdEmpty::ADShowChaPing_Static, &AdEmpty::ADShowQuit_Static,
          &AdEmpty::ADShowMoreExciting_Static, &AdEmpty::ADShowMobileType_Static,
          &AdEmpty::YinSiZhengCe_Static})
        send();
    EXPECT_TRUE(host.calls.empty());
    // The missing manager is not reported either: with the log still on, no line appears.
    EXPECT_TRUE(rig.log.empty());
}

// [SECTION] Registration

TEST(AdEmptyRegistration, StoresTheLoadingPanelsAndShowsItsStateToTools) {
    // A registry of its own lets the type be examined without an engine or a scene.
    Registry registry;
    RegisterGameComponents(registry);
    const TypeInfo* type = registry.Find("AdEmpty");
    ASSERT_NE(type, nullptr);
    std::vector<std::string> fields;
    for (const FieldInfo& f : type->fields) fields.emplace_back(f.name);
    // The whole list is compared, order included, so registering another stored field fails here
    // until the test is updated.
    EXPECT_EQ(fields, (std::vector<std::string>{"Loading1", "Loading2"}));
    for (const char* op : {"Btn_Yes", "Btn_No", "Btn_YesLoop", "Btn_NoLoop", "ADShowChaPing",
                           "ADShowMoreExciting", "Btn_CloseNativeAd", "SignoutOnlyAccount",
                           "ShowAdTestNative", "InitTestAD", "Init", "SetAdTagToTrue"})
        EXPECT_NE(type->op(op), nullptr) << op;

    RecordingHost host;
    AdRig rig(host);
    rig.Load("menu");
    AdEmpty& ad = *AdEmpty::Instance;
    // The scene gives Loading1 as a path in text; loading has turned it into a pointer to that
    // object, although the object is inactive.
    EXPECT_EQ(ad.Loading1, &rig.At("AdEmpty/CustomCanvas/Loading"));
    const TypeInfo& info = ad.type();
    EXPECT_EQ(info.prop("CurrentPlatform")->get(ad), Value(std::string("VIVO")));
    // A stored action has no readable value, so tools see only whether there is one: "empty"
    // before an offer and "set" after it.
    EXPECT_EQ(info.prop("onReward")->get(ad), Value(std::string("empty")));
    ad.ShowRewardPanel("q", [] {});
    EXPECT_EQ(info.prop("onReward")->get(ad), Value(std::string("set")));
    // Still false after the offer above, because a question only opens the dialog. The tag is set
    // when the ad is requested.
    EXPECT_EQ(info.prop("AdTag")->get(ad), Value(false));
    // A null setter marks the property as read-only for tools.
    EXPECT_EQ(info.prop("CurrentPlatform")->set, nullptr);

    const PropInfo* flag = info.prop("isCallTestAD");
    ASSERT_NE(flag->set, nullptr);
    EXPECT_TRUE(flag->set(ad, Value(true)));
    EXPECT_TRUE(AdEmpty::isCallTestAD);
    // The setter takes a bool only. The text "true" is refused with a false result and is not
    // converted.
    EXPECT_FALSE(flag->set(ad, Value(std::string("true"))));
    EXPECT_TRUE(AdEmpty::isCallTestAD);
    EXPECT_EQ(flag->get(ad), Value(true));
}

}  // namespace
}  // namespace pw::test
