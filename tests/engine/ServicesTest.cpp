/*
 * Drives the engine's log, host inbox, host entry point, back key, pause, observer, quit and
 * teardown paths, checking both what is called and in which order. Tests that need a scene build a
 * World from JSON, whose Probe components write their callbacks to a shared journal; Take returns
 * the journal and empties it, so an expectation covers only what happened since the Take before.
 * Queued host messages run their handler on the thread that delivers them, at a frame's start or
 * in a direct Deliver call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/Utf16.h"
#include "tests/engine/EngineTestKit.h"
#include "platform/headless/RecordingHost.h"
#include "tests/lib/Watch.h"

namespace pw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(Log, RecordsOnlyWhileEnabledToEverySink) {
    Log log;
    std::vector<std::string> a, b;
    // No sink is attached yet, and the line is not kept for those added later.
    log.Write("before any sink");
    log.AddSink([&](std::string_view l) { a.emplace_back(l); });
    log.AddSink([&](std::string_view l) { b.emplace_back(l); });
    log.Write("one");
    log.SetEnabled(false);
    EXPECT_FALSE(log.enabled());
    // Lost, not held back: it does not turn up once the log is enabled again.
    log.Write("while off");
    log.SetEnabled(true);
    log.Write("二");
    EXPECT_THAT(a, ElementsAre("one", "二"));
    EXPECT_EQ(a, b);
}

TEST(HostInbox, DeliversAtFrameStartOnlyToRegisteredReceivers) {
    World w({{"one", R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe" } ] } ] })"}});
    w.Load("one");
    w.engine().inbox().Register("AdEmpty", "ReceiveRewardFromAndroid",
                              [](std::string_view m) { journal.push_back("host: " + std::string(m)); });
    // Gets the first frame's callbacks out of the way, so that later frames leave P.Update alone.
    // Frames of 0 seconds also run no fixed step.
    w.engine().Frame(0.0f);
    w.Take();

    std::thread host([&] {
        w.engine().inbox().Post("AdEmpty", "ReceiveRewardFromAndroid", "Reward");
        w.engine().inbox().Post("AdEmpty", "Quit", "x");       // not registered: dropped
        w.engine().inbox().Post("Nobody", "ReceiveRewardFromAndroid", "y");
        // An empty message is still delivered: the handler runs and journals "host: ".
        w.engine().inbox().Post("AdEmpty", "ReceiveRewardFromAndroid", "");
    });
    // With the posts known to be complete, an empty journal shows that posting runs no handler,
    // not that the thread was slow.
    host.join();
    EXPECT_THAT(w.Take(), IsEmpty());  // nothing until the main thread's frame
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("host: Reward", "host: ", "P.Update"));
    w.engine().Frame(0.0f);
    EXPECT_THAT(w.Take(), ElementsAre("P.Update"));

    // DeliverNow calls the handler before it returns, without a frame, and its result says whether
    // a receiver was registered.
    EXPECT_TRUE(w.engine().inbox().DeliverNow("AdEmpty", "ReceiveRewardFromAndroid", "now"));
    EXPECT_FALSE(w.engine().inbox().DeliverNow("AdEmpty", "Other", "now"));
    w.engine().inbox().Unregister("AdEmpty", "ReceiveRewardFromAndroid");
    EXPECT_FALSE(w.engine().inbox().DeliverNow("AdEmpty", "ReceiveRewardFromAndroid", "late"));
    EXPECT_THAT(w.Take(), ElementsAre("host: now"));
}

TEST(HostInbox, HandlerMayUnregisterItselfAndPostFollowUps) {
    HostInbox inbox;
    std::vector<std::string> got;
    // The handler goes on using its captures after removing its own registration, so Deliver must
    // keep the running callable alive until it returns.
    inbox.Register("R", "op", [&](std::string_view m) {
        got.emplace_back(m);
        inbox.Unregister("R", "op");
        inbox.Post("R", "op", "follow-up");
    });
    inbox.Post("R", "op", "first");
    inbox.Post("R", "op", "second");
    // "second" was accepted while the receiver existed, but finds none at its turn: it is
    // discarded and not counted.
    EXPECT_EQ(inbox.Deliver(), 1);
    EXPECT_THAT(got, ElementsAre("first"));
    // The follow-up was posted after Unregister, so it was dropped at once and nothing is left to
    // deliver.
    EXPECT_EQ(inbox.Deliver(), 0);
}

TEST(HostInbox, PostsFromManyThreadsAllArrive) {
    HostInbox inbox;
    // A plain int will do, because only this thread calls Deliver and so runs the handler; the
    // posting threads touch just the atomics.
    int count = 0;
    inbox.Register("R", "op", [&](std::string_view) { ++count; });
    std::vector<std::thread> threads;
    std::atomic<int> accepted{0}, running{4};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // The queue is bounded and a post may be refused when delivery falls behind, so the
            // test counts accepted posts instead of expecting all 2000.
            for (int i = 0; i < 500; ++i) accepted += inbox.Post("R", "op", "m") ? 1 : 0;
            --running;
        });
    int delivered = 0;
    while (running > 0) delivered += inbox.Deliver();
    for (auto& t : threads) t.join();
    // Posts made after the loop's last Deliver may still be queued when running reaches 0; this
    // collects them once no thread can add more.
    delivered += inbox.Deliver();
    // Without this, a run in which every post was refused would pass as 0 == 0.
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(delivered, accepted);
    EXPECT_EQ(count, accepted);
}

// A page posting in a loop: what no receiver takes is dropped as it is posted (even if one
// registers before the frame), and what waits for the frame is bounded, by count and bytes.
TEST(HostInbox, DropsWhatNobodyTakesAndBoundsTheQueue) {
    HostInbox inbox;
    for (int i = 0; i < 100000; ++i) EXPECT_FALSE(inbox.Post("Nobody", "op", "m")) << i;
    std::vector<std::string> got;
    inbox.Register("Nobody", "op", [&](std::string_view m) { got.emplace_back(m); });
    EXPECT_EQ(inbox.Deliver(), 0);

    int accepted = 0;
    // Numbered messages show which ones survive: a full queue refuses the newcomers and keeps the
    // oldest, so 0 to kMaxQueued - 1 arrive in order.
    for (int i = 0; i < 100000; ++i) accepted += inbox.Post("Nobody", "op", std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(accepted, int(HostInbox::kMaxQueued));
    EXPECT_EQ(inbox.Deliver(), int(HostInbox::kMaxQueued));
    ASSERT_EQ(got.size(), HostInbox::kMaxQueued);
    EXPECT_EQ(got.front(), "0");
    EXPECT_EQ(got.back(), std::to_string(HostInbox::kMaxQueued - 1));
    EXPECT_TRUE(inbox.Post("Nobody", "op", "after a frame")) << "delivering empties the queue";
    EXPECT_EQ(inbox.Deliver(), 1);

    // Four of these reach about the whole byte limit by text alone, yet only three get in. The
    // Deliver above emptied the queue, so the count starts from nothing.
    const std::string big(HostInbox::kMaxQueuedBytes / 4, 'x');
    accepted = 0;
    for (int i = 0; i < 10; ++i) accepted += inbox.Post("Nobody", "op", big) ? 1 : 0;
    EXPECT_EQ(accepted, 3);
}

// The back key goes to the topmost first: the last in hierarchy order, skipping hidden objects,
// until one takes it; a load it asks for is applied before PressBack returns.
// The hosts' one entry: UTF-16 in, to the target inbox while there is one; a name too long to
// be registered is dropped, a message cut to its limit (a surrogate pair cut in two ends in U+FFFD).
TEST(HostEntry, PostsWithinTheLimitsToTheTargetOnly) {
    HostInbox inbox;
    std::vector<std::string> got;
    // Exactly at the limit, so that the same name with one more unit shows where refusal begins.
    const std::u16string longest(kMaxNameUnits, u'P');
    // The inbox is keyed by UTF-8 names, so the UTF-16 ones are converted here to match what a
    // host post looks up.
    for (const std::u16string& name : {std::u16string(u"R\u00e9"), longest})
        inbox.Register(Utf16ToUtf8(name), "op", [&](std::string_view m) { got.emplace_back(m); });
    EXPECT_FALSE(PostHostMessage(u"R\u00e9", u"op", u"early")) << "no target yet";
    {
        // Makes the inbox the target for this block only; leaving the block withdraws it, which
        // the "late" post relies on.
        ScopedHostMessageTarget target(inbox);
        EXPECT_TRUE(PostHostMessage(u"R\u00e9", u"op", u"\u5956\U0001F600"));
        // One unit over the limit, as the emoji takes two. The cut falls between its surrogates,
        // and the half left over becomes U+FFFD.
        EXPECT_TRUE(PostHostMessage(longest, u"op", std::u16string(kMaxMessageUnits - 1, u'x') + u"\U0001F600"));
        EXPECT_FALSE(PostHostMessage(longest + u'P', u"op", u"too long a name"));
        EXPECT_FALSE(PostHostMessage(u"R\u00e9", std::u16string(kMaxNameUnits + 1, u'o'), u"too long an op"));
    }
    EXPECT_FALSE(PostHostMessage(u"R\u00e9", u"op", u"late")) << "the target has gone";
    // The two accepted messages stay in the inbox after the target has gone, as they were queued
    // before that.
    EXPECT_EQ(inbox.Deliver(), 2);
    EXPECT_THAT(got, ElementsAre("\u5956\U0001F600", std::string(kMaxMessageUnits - 1, 'x') + "\uFFFD"));
}

// The back key is offered in reverse hierarchy order, here B, A1, A, and stops at the first Probe
// that takes it, which is one with "flag" set. H has the flag too but is inactive, so it is never
// asked.
TEST(Engine, BackPressIsOfferedFromTheTopUntilTaken) {
    World w({{"s", R"({ "objects": [
      { "name": "A", "components": [ { "type": "Probe" } ], "children": [
          { "name": "A1", "components": [ { "type": "Probe", "flag": true } ] } ] },
      { "name": "B", "components": [ { "type": "Probe" } ] },
      { "name": "H", "active": false, "components": [ { "type": "Probe", "flag": true } ] } ] })"},
             {"other", R"({ "objects": [] })"}});
    w.Load("s");
    w.Take();
    EXPECT_TRUE(w.engine().PressBack());
    EXPECT_THAT(w.Take(), ElementsAre("B.Back", "A1.Back"));

    // With A1 hidden no shown Probe takes the key, so the offer runs through to A and PressBack
    // returns false.
    w.At("A/A1").SetActive(false);
    w.Take();
    EXPECT_FALSE(w.engine().PressBack());
    EXPECT_THAT(w.Take(), ElementsAre("B.Back", "A.Back"));

    // B hides A while declining: A is not asked.
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "B" && cb == "Back") {
            w.At("A").SetActive(false);
            w.engine().LoadScene("other");
        }
    };
    EXPECT_FALSE(w.engine().PressBack());
    // A and A1 were already inactive, so the load only destroys them, child before parent; B is
    // still shown and is disabled first. H was never active and leaves no entry.
    EXPECT_THAT(w.Take(), ElementsAre("B.Back", "A.OnDisable", "A1.OnDestroy", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"));
    EXPECT_EQ(w.engine().activeSceneName(), "other");
}

// Leaving and coming back reach every live component in hierarchy order, once per change; one
// that asks for a load while told gets it at once.
TEST(Engine, ApplicationPauseIsOfferedToTheShownComponentsOncePerChange) {
    World w({{"s", R"({ "objects": [
      { "name": "A", "components": [ { "type": "Probe" } ], "children": [
          { "name": "A1", "components": [ { "type": "Probe" } ] } ] },
      { "name": "B", "components": [ { "type": "Probe" } ] },
      { "name": "H", "active": false, "components": [ { "type": "Probe" } ] } ] })"},
             {"other", R"({ "objects": [] })"}});
    w.Load("s");
    w.Take();
    EXPECT_FALSE(w.engine().applicationPaused());
    // Already the current state, so nobody is told.
    w.engine().SetApplicationPaused(false);
    EXPECT_THAT(w.Take(), IsEmpty());
    w.engine().SetApplicationPaused(true);
    EXPECT_TRUE(w.engine().applicationPaused());
    EXPECT_THAT(w.Take(), ElementsAre("A.Away", "A1.Away", "B.Away"));
    w.engine().SetApplicationPaused(true);
    EXPECT_THAT(w.Take(), IsEmpty());

    // A is told first, so its reaction hides B before B's turn and asks for a load while A1 is
    // still waiting to be told.
    Probe::react = [&](Probe& p, std::string_view cb) {
        if (p.who() == "A" && cb == "Back again") {
            w.At("B").SetActive(false);
            w.engine().LoadScene("other");
        }
    };
    w.engine().SetApplicationPaused(false);
    // B, hidden on the way, is not told; the load follows.
    EXPECT_THAT(w.Take(), ElementsAre("A.Back again", "B.OnDisable", "A1.Back again", "A1.OnDisable",
                                      "A1.OnDestroy", "A.OnDisable", "A.OnDestroy", "B.OnDestroy"));
    EXPECT_EQ(w.engine().activeSceneName(), "other");
}

// Observers hear in the order added; one that leaves while they are called is not called again,
// and the others still are. Host calls reach them before the host.
TEST(Engine, ObserversHearInOrderAndMayLeaveWhileCalled) {
    World w({{"one", R"({ "objects": [] })"}});
    std::vector<std::string> heard;
    // Removes itself from inside its first TimeScaleChanged. The engine must then neither skip the
    // observer after it nor call it at the second change.
    struct Leaver : EngineObserver {
        Engine* engine;
        std::vector<std::string>* heard;
        void TimeScaleChanged(float) override {
            heard->push_back("leaver");
            engine->RemoveObserver(*this);
        }
        void HostCalled(std::string_view method, const std::string_view* arg) override {
            // Appends how many calls the host has recorded so far. The first call reads 0 and the
            // second 1, which proves that observers hear a call before the host does.
            heard->push_back(std::string(method) + (arg ? " " + std::string(*arg) : "") + " " +
                             std::to_string(static_cast<RecordingHost&>(*w_host).calls.size()));
        }
        HostBridge* w_host;
    } leaver;
    leaver.engine = &w.engine();
    leaver.heard = &heard;
    leaver.w_host = &w.host();
    w.engine().AddObserver(leaver);
    // Added after leaver, so it is heard second.
    Watch watch(w.engine());
    watch.onTimeScale = [&](float) { heard.push_back("watch"); };
    w.engine().host().Call("ADShowBanner");
    w.engine().host().Call("ADShowReward", "Reward");
    w.engine().SetTimeScale(0.0f);
    w.engine().SetTimeScale(1.0f);
    EXPECT_THAT(heard, ElementsAre("ADShowBanner 0", "ADShowReward Reward 1", "leaver", "watch", "watch"));
    EXPECT_EQ(w.host().calls.size(), 2u);
}

TEST(Engine, QuitIsRecordedAndReported) {
    World w({{"one", R"({ "objects": [] })"}});
    int quits = 0;
    Watch watch(w.engine());
    watch.onQuit = [&] { ++quits; };
    EXPECT_FALSE(w.engine().quitRequested());
    // Quit returns to its caller: it sets the flag and tells the observers.
    w.engine().Quit();
    EXPECT_TRUE(w.engine().quitRequested());
    EXPECT_EQ(quits, 1);
}

TEST(Engine, TearsDownEveryObjectWithCallbacksWhenDestroyed) {
    {
        World w({{"one", R"({ "objects": [ { "name": "P", "components": [ { "type": "Probe" } ] } ] })"}});
        w.Load("one");
        // An object kept across scene loads must still get its callbacks when the engine itself
        // goes.
        w.engine().DontDestroyOnLoad(w.At("P"));
        w.Take();
    }
    // Read directly from the journal, since the World had to be destroyed first to cause these
    // entries.
    EXPECT_THAT(journal, ElementsAre("P.OnDisable", "P.OnDestroy"));
}

}  // namespace
}  // namespace pw::test
