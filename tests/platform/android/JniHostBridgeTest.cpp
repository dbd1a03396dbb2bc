// The JNI bridge against a real JVM and the Java test host (java/pwtest/TestHost.java), which
// records every call as "HOSTNAME:method" or "HOSTNAME:method(arg)".

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdEmpty.h"
#include "engine/Engine.h"
#include "platform/android/JniHostBridge.h"
#include "platform/android/JniSupport.h"
#include "platform/android/NativeEntry.h"
#include "tests/ads/AdRig.h"
#include "tests/platform/android/Jvm.h"

namespace pw::test {
namespace {

constexpr const char* kHostClass = "pwtest/TestHost";
constexpr const char* kPlayerClass = "com/partywalk/engine/PlayerActivity";

// Gives each test a freshly reset host with the activity "first" installed, and fails a test that
// leaves an exception pending or makes the JVM complain. The helpers use env, which is valid on
// the main thread and nowhere else, so a test's own threads must go through the bridge or an env
// of their own.
class JniBridge : public testing::Test {
protected:
    void SetUp() override {
        env = MainEnv();
        ASSERT_NE(env, nullptr);
        host = env->FindClass(kHostClass);
        ASSERT_NE(host, nullptr);
        // The JVM finds the native entry through the exported name only in a loaded library;
        // here the entry lives in the test binary, so it is bound explicitly.
        ASSERT_TRUE(RegisterNativeEntry(env, kPlayerClass));
        CallStatic(env, host, "reset", "()V");
        Install("first");
        TakeJvmOutput();
    }

    void TearDown() override {
        // The check comes before the clearing, which would hide the very thing looked for; the
        // clearing then keeps this test's exception from reaching the next.
        EXPECT_FALSE(env->ExceptionCheck()) << "a pending exception was left behind";
        ClearedException(env);
        const std::string out = TakeJvmOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        EXPECT_EQ(out.find("FATAL"), std::string::npos) << out;
        env->DeleteLocalRef(host);
    }

    jstring Str(const std::string& s) { return NewJavaString(env, s); }

    void Install(const std::string& name) {
        jstring n = Str(name);
        CallStatic(env, host, "install", "(Ljava/lang/String;)V", n);
        env->DeleteLocalRef(n);
    }
    // An absent value stores a Java null, which is not the same as an empty string. A mistyped
    // field name ends the helper at the assertion, and TearDown then clears the exception the
    // failed lookup left pending.
    void SetStatic(const char* field, std::optional<std::string> value) {
        jfieldID id = env->GetStaticFieldID(host, field, "Ljava/lang/String;");
        ASSERT_NE(id, nullptr);
        jstring v = value ? Str(*value) : nullptr;
        env->SetStaticObjectField(host, id, v);
        EXPECT_FALSE(ClearedException(env));
        if (v) env->DeleteLocalRef(v);
    }
    void SetThrowing(bool on) {
        jfieldID id = env->GetStaticFieldID(host, "throwing", "Z");
        ASSERT_NE(id, nullptr);
        env->SetStaticBooleanField(host, id, on ? JNI_TRUE : JNI_FALSE);
        EXPECT_FALSE(ClearedException(env));
    }
    std::vector<std::string> TakeCalls() {
        auto array = static_cast<jobjectArray>(
            CallStatic(env, host, "takeCalls", "()[Ljava/lang/String;").value.l);
        std::vector<std::string> out;
        if (!array) return out;
        const jsize n = env->GetArrayLength(array);
        for (jsize i = 0; i < n; ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            EXPECT_FALSE(ClearedException(env));
            out.push_back(JavaStringToUtf8(env, s).value_or("(null)"));
            // The main thread does not return to Java here, so local references are not freed by
            // themselves: without this, reading the 400 calls of the long-lived thread test would
            // hold 400 of them at once.
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(array);
        return out;
    }
    // A message from a Java thread of its own; returns once it has been sent.
    void SendFromJavaThread(const char* receiver, const char* op, std::optional<std::string> text) {
        jstring r = receiver ? Str(receiver) : nullptr;
        jstring o = op ? Str(op) : nullptr;
        jstring m = text ? Str(*text) : nullptr;
        CallStatic(env, host, "sendFromThread",
                   "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", r, o, m);
        for (jstring s : {r, o, m})
            if (s) env->DeleteLocalRef(s);
    }

    JNIEnv* env = nullptr;
    jclass host = nullptr;
};

TEST_F(JniBridge, EveryHostMethodIsCalledWithItsArgument) {
    JniHostBridge bridge(TestVm());
    const std::vector<std::string> methods{
        "ADShowKaiPing", "ADShowBanner", "ADShowNative", "ADShowNative_IntervalTime",
        "ADShowNative_IntervalNumber", "ADShowChaPing", "ADShowQuit", "MoreExciting",
        "ADShowMobileType", "YinSiZhengCe", "EnableShowBanner", "DisableShowBanner",
        "DestroyNativeAd", "SignOutOnlyAccount"};
    std::vector<std::string> expected;
    for (const std::string& m : methods) {
        bridge.Call(m);
        expected.push_back("first:" + m);
    }
    bridge.Call("ADShowReward", "Reward");
    // The emoji is U+1F600: four bytes in UTF-8, F0 9F 98 80, but a surrogate pair of three bytes
    // each in the modified UTF-8 of JNI's own UTF functions, so a conversion through those would
    // not give these bytes back.
    bridge.Call("ADShowReward", "奖励 😀");  // outside the BMP, as UTF-8 in and out
    expected.push_back("first:ADShowReward(Reward)");
    expected.push_back("first:ADShowReward(奖励 😀)");
    EXPECT_EQ(TakeCalls(), expected);
}

// One bridge lives through every change of activity: had it kept the activity of its first call,
// the list would show "first" again where "second" and "third" belong.
TEST_F(JniBridge, EachCallFindsTheCurrentActivityAfresh) {
    JniHostBridge bridge(TestVm());
    bridge.Call("ADShowBanner");
    Install("second");
    bridge.Call("ADShowBanner");
    CallStatic(env, host, "uninstall", "()V");
    bridge.Call("ADShowBanner");  // no activity: nothing, silently
    bridge.Call("ADShowReward", "Reward");
    EXPECT_EQ(bridge.ReadStaticText("isTestAd"), std::nullopt);
    Install("third");
    bridge.Call("ADShowBanner");
    EXPECT_EQ(TakeCalls(),
              (std::vector<std::string>{"first:ADShowBanner", "second:ADShowBanner", "third:ADShowBanner"}));
}

TEST_F(JniBridge, ReadsTheTestAdFieldOfTheActivitysClass) {
    JniHostBridge bridge(TestVm());
    // The text comes back as it stands, with no reading of it as true or false; the empty string
    // is a present value, while a null field gives nullopt.
    for (const char* text : {"true", "True", "1", "", "是"}) {
        SetStatic("isTestAd", text);
        EXPECT_EQ(bridge.ReadStaticText("isTestAd"), std::optional<std::string>(text)) << text;
    }
    SetStatic("isTestAd", std::nullopt);
    EXPECT_EQ(bridge.ReadStaticText("isTestAd"), std::nullopt);
    EXPECT_EQ(bridge.ReadStaticText("noSuchField"), std::nullopt);
    EXPECT_EQ(bridge.ReadStaticText("notText"), std::nullopt) << "an int field is no text";
    EXPECT_TRUE(TakeCalls().empty());
}

// AdEmpty::isCallTestAD is static and outlives each rig. The pass with "true" leaves it set, so
// the pass with "True" succeeds only if the flag is written again as false.
TEST_F(JniBridge, AdManagerTakesTheFlagFromTheHost) {
    for (const auto& [text, on] : {std::pair{"true", true}, {"True", false}}) {
        SetStatic("isTestAd", text);
        JniHostBridge bridge(TestVm());
        AdRig rig(bridge);
        rig.Load("menu");
        EXPECT_EQ(AdEmpty::isCallTestAD, on) << text;
    }
}

TEST_F(JniBridge, FailuresAreSwallowedAndLeaveNoPendingException) {
    JniHostBridge bridge(TestVm());
    // The host records a call before it throws, which is why both calls made here still appear in
    // the expected list.
    SetThrowing(true);
    bridge.Call("ADShowBanner");
    bridge.Call("ADShowReward", "Reward");
    EXPECT_FALSE(env->ExceptionCheck());
    SetThrowing(false);

    // JNI finds a method by name and signature together, so an argument too few or too many makes
    // the lookup fail just as an unknown name does.
    bridge.Call("NoSuchMethod");
    bridge.Call("ADShowReward");               // exists, but takes a text
    bridge.Call("ADShowBanner", "unexpected");  // exists, but takes nothing
    EXPECT_FALSE(env->ExceptionCheck());

    // A good call after the failures shows that the bridge still works. The list then holds the
    // two calls that threw and this one; the three failed lookups add nothing.
    bridge.Call("ADShowKaiPing");
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"first:ADShowBanner",
                                                     "first:ADShowReward(Reward)",
                                                     "first:ADShowKaiPing"}));
}

TEST_F(JniBridge, AMissingPlayerClassOrFieldIsSwallowed) {
    JniHostConfig noClass;
    noClass.playerClass = "com/partywalk/engine/NoSuchPlayer";
    JniHostBridge missingClass(TestVm(), noClass);
    missingClass.Call("ADShowBanner");
    EXPECT_EQ(missingClass.ReadStaticText("isTestAd"), std::nullopt);

    JniHostConfig noField;
    noField.activityField = "noSuchActivity";
    JniHostBridge missingField(TestVm(), noField);
    missingField.Call("ADShowBanner");

    JniHostConfig wrongType;
    wrongType.activityType = "Ljava/lang/String;";
    JniHostBridge wrongField(TestVm(), wrongType);
    wrongField.Call("ADShowBanner");

    EXPECT_FALSE(env->ExceptionCheck());
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(JniBridge, AThreadTheVmDoesNotKnowIsAttachedForTheCallOnly) {
    JniHostBridge bridge(TestVm());
    jint afterCall = JNI_OK;
    std::optional<std::string> read;
    SetStatic("isTestAd", "true");
    std::thread([&] {
        bridge.Call("ADShowQuit");
        read = bridge.ReadStaticText("isTestAd");
        void* threadEnv = nullptr;
        // GetEnv reports the thread's state without attaching it: JNI_EDETACHED means the bridge
        // has detached what it attached, while JNI_OK would mean it left the thread attached.
        afterCall = TestVm()->GetEnv(&threadEnv, JNI_VERSION_1_6);
    }).join();
    EXPECT_EQ(afterCall, JNI_EDETACHED);
    EXPECT_EQ(read, "true");
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"first:ADShowQuit"});
}

// Made where the app's class loader serves, as the native main is on Android.
std::unique_ptr<JniHostBridge> appBridge;
// Runs as the native method inApp of the app's player class. FindClass uses the loader of the Java
// method that called into native code, so pwapp/Player is found here though the system loader does
// not see it. A registered native gets no context of its own, hence the result goes to a
// namespace-level pointer.
void JNICALL MakeAppBridge(JNIEnv*, jclass) {
    appBridge = std::make_unique<JniHostBridge>(TestVm(), JniHostConfig{.playerClass = "pwapp/Player"});
}

// On Android a thread attached from native code looks classes up through the system class
// loader, which does not see the app's: the bridge finds the player class once, where the app's
// loader serves, and every thread's calls reach the activity through it.
TEST_F(JniBridge, ThePlayerClassFoundOnceServesThreadsThatCannotSeeIt) {
    jclass loader = env->FindClass("pwtest/AppClassLoader");
    ASSERT_NE(loader, nullptr);
    jstring folder = Str(PW_JVM_APP_CLASSES);
    jstring name = Str("pwapp.Player");
    auto player = static_cast<jclass>(
        CallStatic(env, loader, "load", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/Class;", folder, name)
            .value.l);
    ASSERT_NE(player, nullptr);
    const JNINativeMethod inApp{const_cast<char*>("inApp"), const_cast<char*>("()V"),
                                reinterpret_cast<void*>(&MakeAppBridge)};
    ASSERT_EQ(env->RegisterNatives(player, &inApp, 1), JNI_OK);
    ASSERT_TRUE(CallStatic(env, player, "inApp", "()V"));
    ASSERT_NE(appBridge, nullptr);
    // The app's player class gets the fixture's host as its current activity.
    jclass engine = env->FindClass(kPlayerClass);
    jobject first = env->GetStaticObjectField(
        engine, env->GetStaticFieldID(engine, "currentActivity", "Landroid/app/Activity;"));
    jfieldID current = env->GetStaticFieldID(player, "currentActivity", "Landroid/app/Activity;");
    // pwapp.Player has a currentActivity field of its own, separate from the engine class's; left
    // null, it would give the bridge no activity to call.
    env->SetStaticObjectField(player, current, first);

    bool seen = true;
    std::thread([&] {
        appBridge->Call("ADShowQuit");
        appBridge->Call("ADShowReward", "Reward");
        ScopedEnv attached(TestVm());
        seen = attached.get()->FindClass("pwapp/Player") != nullptr;
        // The failed FindClass leaves an exception pending, which must go before the thread makes
        // further JNI calls or detaches.
        ClearedException(attached.get());
    }).join();
    // Checks the premise of the test: if this thread could find the class by itself, the two calls
    // would prove nothing about the class the bridge found earlier.
    EXPECT_FALSE(seen) << "a native thread was to see only the system class loader's classes";
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"first:ADShowQuit", "first:ADShowReward(Reward)"}));

    appBridge.reset();
    env->SetStaticObjectField(player, current, nullptr);
    for (jobject ref : {jobject(folder), jobject(name), jobject(player), jobject(engine), first}) env->DeleteLocalRef(ref);
}

TEST_F(JniBridge, ManyCallsFromANativeThreadKeepNoLocalReferences) {
    // A thread attached once and never back in Java frees nothing by itself: the checked JNI
    // warns (and the test fails) if the calls leave references behind.
    JniHostBridge bridge(TestVm());
    std::thread([&] {
        JavaVMAttachArgs args{JNI_VERSION_1_6, const_cast<char*>("long-lived"), nullptr};
        void* threadEnv = nullptr;
        ASSERT_EQ(TestVm()->AttachCurrentThread(&threadEnv, &args), JNI_OK);
        // A single reference left by each call would make 600 by the end, 200 rounds of three. The
        // host does not record field reads, which is why 400 entries are expected.
        for (int i = 0; i < 200; ++i) {
            bridge.Call("ADShowBanner");
            bridge.Call("ADShowReward", "Reward");
            bridge.ReadStaticText("isTestAd");
        }
        TestVm()->DetachCurrentThread();
    }).join();
    EXPECT_EQ(TakeCalls().size(), 400u);
}

// [SECTION] Host to game

TEST_F(JniBridge, AMessageFromAJavaThreadArrivesOnTheMainThreadAtTheNextFrame) {
    JniHostBridge bridge(TestVm());
    AdRig rig(bridge);
    rig.Load("menu");
    rig.Frame();
    std::vector<std::pair<std::thread::id, std::string>> got;
    rig.engine().inbox().Register("Probe", "Hear", [&](std::string_view m) {
        got.emplace_back(std::this_thread::get_id(), std::string(m));
    });
    SendFromJavaThread("Probe", "Hear", "no engine listens yet: dropped");
    // Declared after the rig, so it is destroyed first and the inbox stops being the target while
    // it still exists.
    ScopedHostMessageTarget target(rig.engine().inbox());

    SendFromJavaThread("Probe", "Hear", "你好 😀");
    SendFromJavaThread("Probe", "Nothing", "dropped");
    SendFromJavaThread(nullptr, "Hear", "dropped");
    SendFromJavaThread("Probe", nullptr, "dropped");
    SendFromJavaThread("Probe", "Hear", std::nullopt);
    EXPECT_TRUE(got.empty()) << "nothing before the frame";

    rig.Frame();
    // Of the six messages sent, two arrive: the first had no target and is not kept for later, one
    // names an operation nobody registered, and two have a null name.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].first, std::this_thread::get_id());
    EXPECT_EQ(got[0].second, "你好 😀");
    EXPECT_EQ(got[1].second, "") << "a null message reads as an empty one";
}

TEST_F(JniBridge, OddMessagesAreBoundedAndMended) {
    JniHostBridge bridge(TestVm());
    AdRig rig(bridge);
    rig.Load("menu");
    std::vector<std::string> got;
    rig.engine().inbox().Register("Probe", "Hear",
                                  [&](std::string_view m) { got.emplace_back(m); });
    // Names of exactly the limit's length can be registered ones, and reach them.
    const std::string longest(kMaxNameUnits, 'P');
    rig.engine().inbox().Register(longest, "Hear", [&](std::string_view m) { got.emplace_back(m); });
    rig.engine().inbox().Register("Probe", longest, [&](std::string_view m) { got.emplace_back(m); });
    ScopedHostMessageTarget target(rig.engine().inbox());

    SendFromJavaThread("Probe", "Hear", std::string(1'000'000, 'x'));
    SendFromJavaThread(longest.c_str(), "Hear", "a receiver at the limit");
    SendFromJavaThread("Probe", longest.c_str(), "an operation at the limit");
    // One unit over the limit. A name is dropped rather than cut, for when cut it would equal
    // `longest` and reach that handler; so five messages are sent and four arrive.
    SendFromJavaThread((longest + "P").c_str(), "Hear", "too long a name");
    // A lone surrogate half: Java allows it, UTF-8 cannot carry it.
    jchar lone[] = {u'a', 0xD800, u'b'};
    jstring odd = env->NewString(lone, 3);
    jstring r = Str("Probe"), o = Str("Hear");
    CallStatic(env, host, "sendFromThread", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
               r, o, odd);
    for (jstring s : {odd, r, o}) env->DeleteLocalRef(s);

    rig.Frame();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], std::string(kMaxMessageUnits, 'x'));
    EXPECT_EQ(got[1], "a receiver at the limit");
    EXPECT_EQ(got[2], "an operation at the limit");
    // The half pair became U+FFFD, bytes EF BF BD. The literal is split because a hex escape runs
    // on over hex digits, and b is one.
    EXPECT_EQ(got[3], "a\xEF\xBF\xBD" "b");
}

TEST_F(JniBridge, TheRewardRoundTripsThroughTheHost) {
    JniHostBridge bridge(TestVm());
    AdRig rig(bridge);
    rig.Load("menu");
    rig.Frame();
    ScopedHostMessageTarget target(rig.engine().inbox());
    SetStatic("answer", "Reward");

    int paid = 0;
    AdEmpty::Instance->ShowRewardPanel("是否观看广告增加30秒游戏时间", [&] { ++paid; });
    // Yes asks the host for the reward and stops game time until the answer is in; both are
    // checked before another frame runs.
    rig.Get<Button>(std::string(kRewardDialog) + "/Button_Yes").Click();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"first:ADShowReward(Reward)"});
    EXPECT_EQ(rig.engine().timeScale(), 0.0f);
    CallStatic(env, host, "awaitAnswer", "()V");
    // The answer has been sent by now but waits in the inbox: paying is the work of the next
    // frame, and it must happen once.
    EXPECT_EQ(paid, 0);

    rig.Frame();
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(rig.engine().timeScale(), 1.0f);
}

}  // namespace
}  // namespace pw::test
