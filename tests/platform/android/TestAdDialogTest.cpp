// The app's test ad (platform/android/java: HostActivity.ADShowReward opens TestAdDialog) run on
// the JVM with stand-ins for the Android classes it uses (java/android/...), its answers taken
// through the real native entry: exactly one answer per dialog, "Reward" only once the whole
// countdown has run, "fail" when it is closed or backed out of first.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/HostBridge.h"
#include "platform/android/JniSupport.h"
#include "platform/android/NativeEntry.h"
#include "tests/platform/android/Jvm.h"

namespace pw::test {
namespace {

class TestAdDialog : public testing::Test {
protected:
    void SetUp() override {
        env = MainEnv();
        ASSERT_NE(env, nullptr);
        driver = env->FindClass("pwtest/AdDialogDriver");
        ASSERT_NE(driver, nullptr);
        ASSERT_TRUE(RegisterNativeEntry(env, "com/partywalk/engine/PlayerActivity"));
        inbox.Register("AdEmpty", "ReceiveRewardFromAndroid",
                       [this](std::string_view message) { answers.emplace_back(message); });
        TakeJvmOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(ClearedException(env)) << "the driver threw";
        const std::string out = TakeJvmOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        env->DeleteLocalRef(driver);
    }

    // A driver method; the answers it leads to are delivered after it.
    template <class... Args>
    void call(const char* name, const char* signature, Args... args) {
        if (CallStatic(env, driver, name, signature, args...)) inbox.Deliver();
    }
    void ask(bool finishing = false) { call("ask", "(Z)V", jboolean(finishing)); }
    void advance(int millis) { call("advance", "(I)V", jint(millis)); }
    // The player's presses ("close", "back", "close back"...), then what they queued runs.
    void press(const char* keys) {
        jstring k = env->NewStringUTF(keys);
        call("press", "(Ljava/lang/String;)V", k);
        env->DeleteLocalRef(k);
        advance(0);
    }
    std::string state() {
        auto s = static_cast<jstring>(CallStatic(env, driver, "state", "()Ljava/lang/String;").value.l);
        std::string out = s ? JavaStringToUtf8(env, s).value_or("") : "";
        if (s) env->DeleteLocalRef(s);
        return out;
    }

    JNIEnv* env = nullptr;
    jclass driver = nullptr;
    HostInbox inbox;
    ScopedHostMessageTarget target{inbox};
    std::vector<std::string> answers;
};

const std::string kShown = "Test ad|No ad SDK is plugged in. Reward in ";

TEST_F(TestAdDialog, RewardsOnlyOnceTheWholeCountdownHasRun) {
    ask();
    EXPECT_EQ(state(), kShown + "5 s.|Close|true|false|1") << "a tap beside it does not close it";
    for (int left = 4; left >= 1; --left) {
        advance(1000);
        EXPECT_EQ(state(), kShown + std::to_string(left) + " s.|Close|true|false|1");
    }
    advance(999);
    EXPECT_TRUE(answers.empty()) << "paid before the fifth second";
    advance(1);
    EXPECT_EQ(answers, std::vector<std::string>{"Reward"});
    EXPECT_EQ(state(), kShown + "1 s.|Close|false|false|0") << "closed, nothing left to tick";

    advance(60'000);
    press("close");
    press("back");
    EXPECT_EQ(answers, std::vector<std::string>{"Reward"}) << "one answer per dialog";
}

// Closed by its button or the back key at any point before the end, however many times the
// player presses: one "fail", and the countdown stops with it.
TEST_F(TestAdDialog, ClosedOrBackedOutOfFirstFailsOnce) {
    struct Case {
        int after;          // milliseconds of countdown before the player leaves
        const char* keys;   // what the player presses then, before the UI thread runs
    };
    for (const Case& c : {Case{0, "close"}, Case{2500, "close"}, Case{4999, "close"}, Case{0, "back"},
                          Case{3000, "back"}, Case{4999, "back"},
                          // a second tap lands before the first one's dismissal has run
                          Case{2000, "close close"}, Case{4999, "close close"},
                          Case{2000, "close back"}, Case{2000, "back close"}}) {
        SCOPED_TRACE(std::string(c.keys) + " after " + std::to_string(c.after) + " ms");
        answers.clear();
        ask();
        advance(c.after);
        press(c.keys);
        EXPECT_EQ(answers, std::vector<std::string>{"fail"});
        EXPECT_NE(state().find("|Close|false|false|0"), std::string::npos) << state();
        advance(10'000);
        press("close");
        press("back");
        EXPECT_EQ(answers, std::vector<std::string>{"fail"});
    }
}

// An activity on its way out shows no dialog; the game still hears once.
TEST_F(TestAdDialog, AFinishingActivityFailsAtOnce) {
    ask(true);
    EXPECT_EQ(answers, std::vector<std::string>{"fail"});
    EXPECT_EQ(state(), "");
    advance(10'000);
    EXPECT_EQ(answers, std::vector<std::string>{"fail"});
}

}  // namespace
}  // namespace pw::test
