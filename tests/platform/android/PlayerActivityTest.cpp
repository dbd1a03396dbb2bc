// The app's real PlayerActivity and AssetUnpacker (platform/android/java/com/partywalk/engine)
// run on the JVM with stand-ins for Android's context, assets and log and for SDL's activity:
// the APK's assets unpacked to plain files once per installed APK, never a partial copy taken
// for a whole one; the native main's arguments; the activity the host bridge finds.

#include <unistd.h>  // getpid

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/android/JniHostBridge.h"
#include "platform/android/JniSupport.h"
#include "tests/platform/android/Jvm.h"

namespace pw::test {
namespace {

namespace fs = std::filesystem;

using Tree = std::map<std::string, std::string>;  // a folder's files: relative path -> bytes

const std::string kStamp = ".installed";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// Every file below `folder` but the unpacker's stamp.
Tree Files(const fs::path& folder) {
    Tree tree;
    if (!fs::is_directory(folder)) return tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() != kStamp)
            tree[fs::relative(entry.path(), folder).generic_string()] = Read(entry.path());
    return tree;
}

std::string Pattern(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = char(i * 7 % 251);
    return bytes;
}

// The game's assets of two versions of the APK: a file larger than the copy's buffer, files of
// one byte and none, a folder of one file; the second changes one file, drops a folder and
// adds another.
const Tree kFirst = {{"scenes/menu.json", "{\"name\": \"menu\"}"},
                     {"art/big.bin", Pattern(200'001)},
                     {"art/one/dot.txt", "x"},
                     {"empty.txt", ""}};
const Tree kSecond = {{"scenes/menu.json", "{\"name\": \"menu\", \"v\": 2}"},
                      {"art/big.bin", Pattern(200'001)},
                      {"sounds/tap.ogg", "OggS"},
                      {"empty.txt", ""}};

// One installed app in a folder of its own, as PlayerDriver lays it out: "files", "cache",
// the APK file and "apk", the APK's assets.
class PlayerStart : public testing::Test {
protected:
    void SetUp() override {
        env = MainEnv();
        ASSERT_NE(env, nullptr);
        driver = env->FindClass("com/partywalk/engine/PlayerDriver");
        ASSERT_NE(driver, nullptr);
        root = fs::path(testing::TempDir()) /
               ("partywalk_player_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        Reinstall(kFirst);
        TakeJvmOutput();
    }
    void TearDown() override {
        SetCurrentActivity(nullptr);
        EXPECT_FALSE(ClearedException(env)) << "the driver threw";
        const std::string out = TakeJvmOutput();
        EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
        env->DeleteLocalRef(driver);
        fs::remove_all(root);
    }

    // A driver method; what it returns, if an object (a local reference the caller deletes).
    template <class... Args>
    jobject call(const char* name, const char* signature, Args... args) {
        return CallStatic(env, driver, name, signature, args...).value.l;
    }
    std::string text(jobject s) {
        std::string out = s ? JavaStringToUtf8(env, static_cast<jstring>(s)).value_or("") : "";
        if (s) env->DeleteLocalRef(s);
        return out;
    }
    std::vector<std::string> texts(jobject array) {
        std::vector<std::string> out;
        if (!array) return out;
        auto a = static_cast<jobjectArray>(array);
        for (jsize i = 0; i < env->GetArrayLength(a); ++i) out.push_back(text(env->GetObjectArrayElement(a, i)));
        env->DeleteLocalRef(array);
        return out;
    }

    // A new APK of these assets at `apk` (below the app's folder), installed.
    void Reinstall(const Tree& assets, const std::string& apk = "base.apk",
                   const std::string& apkBytes = "PK\3\4") {
        fs::remove_all(root / "apk");
        for (const auto& [path, bytes] : assets) Write(root / "apk/game" / path, bytes);
        apkFile = root / apk;
        Write(apkFile, apkBytes);
        jstring r = NewJavaString(env, root.string());
        jstring a = NewJavaString(env, apkFile.string());
        call("install", "(Ljava/lang/String;Ljava/lang/String;)V", r, a);
        env->DeleteLocalRef(r);
        env->DeleteLocalRef(a);
    }
    std::string Unpack() { return text(call("unpack", "()Ljava/lang/String;")); }
    void Damage(const char* asset) {
        jstring a = asset ? NewJavaString(env, asset) : nullptr;
        call("damage", "(Ljava/lang/String;)V", a);
        if (a) env->DeleteLocalRef(a);
    }
    std::vector<std::string> Log() { return texts(call("log", "()[Ljava/lang/String;")); }

    fs::path Unpacked() const { return root / "files/game"; }
    bool Stamped() const { return fs::exists(Unpacked() / kStamp); }

    jobject Create() { return call("create", "()Lcom/partywalk/engine/PlayerActivity;"); }
    void Destroy(jobject activity) { call("destroy", "(Lcom/partywalk/engine/PlayerActivity;)V", activity); }
    jobject CurrentActivity() {
        jclass player = env->FindClass("com/partywalk/engine/PlayerActivity");
        jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Landroid/app/Activity;");
        jobject current = env->GetStaticObjectField(player, field);
        env->DeleteLocalRef(player);
        return current;
    }
    void SetCurrentActivity(jobject activity) {
        jclass player = env->FindClass("com/partywalk/engine/PlayerActivity");
        jfieldID field = env->GetStaticFieldID(player, "currentActivity", "Landroid/app/Activity;");
        env->SetStaticObjectField(player, field, activity);
        env->DeleteLocalRef(player);
    }

    JNIEnv* env = nullptr;
    jclass driver = nullptr;
    fs::path root;
    fs::path apkFile;
};

// What happens between two starts of the app, and what the second start must leave.
TEST_F(PlayerStart, TheAssetsAreUnpackedWholeOncePerInstalledApk) {
    struct Case {
        const char* what;
        const char* damagedAtFirst;  // an asset whose read fails at the first start
        std::function<void()> between;
        const Tree& after;
        std::function<void(Tree&)> edit = {};  // what the second start leaves of `after`
        std::string apk = "base.apk";          // where the first start's APK is
    };
    const auto kEdited = "edited after the copy";
    std::string deep;  // an APK path, and so a stamp, longer than a kilobyte
    for (char c = 'a'; c < 'f'; ++c) deep += std::string(250, c) + "/";
    const Case cases[] = {
        {"the same APK starts again: the copy is skipped", nullptr,
         [&] { Write(Unpacked() / "scenes/menu.json", kEdited); }, kFirst,
         [&](Tree& tree) { tree["scenes/menu.json"] = kEdited; }},
        {"the same APK, its path longer than a kilobyte, starts again", nullptr,
         [&] { Write(Unpacked() / "scenes/menu.json", kEdited); }, kFirst,
         [&](Tree& tree) { tree["scenes/menu.json"] = kEdited; }, deep + "base.apk"},
        {"an update of another size, at the same time", nullptr,
         [this] {
             const auto time = fs::last_write_time(apkFile);
             Reinstall(kSecond, "base.apk", "PK\3\4+");
             fs::last_write_time(apkFile, time);
         },
         kSecond},
        {"an update of the same size, written later", nullptr,
         [this] {
             const auto time = fs::last_write_time(apkFile);
             Reinstall(kSecond);
             fs::last_write_time(apkFile, time + std::chrono::seconds(1));
         },
         kSecond},
        {"an update into a new folder, of the same size and time", nullptr,
         [this] {
             const auto time = fs::last_write_time(apkFile);
             Reinstall(kSecond, "~~new==/base.apk");
             fs::last_write_time(apkFile, time);
         },
         kSecond},
        {"the first start was killed during the copy", nullptr,
         [this] {
             fs::remove(Unpacked() / kStamp);
             fs::resize_file(Unpacked() / "art/big.bin", 65'536);
             fs::remove_all(Unpacked() / "scenes");
             Write(Unpacked() / "stray.tmp", "left over");
         },
         kFirst},
        {"the first start's copy failed part way (a damaged read, a full disk)", "game/art/big.bin",
         [this] { Damage(nullptr); }, kFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        Reinstall(kFirst, c.apk);
        Damage(c.damagedAtFirst);

        EXPECT_EQ(Unpack(), Unpacked().string());
        if (c.damagedAtFirst) {
            EXPECT_FALSE(Stamped()) << "a partial copy is not taken for a whole one";
            EXPECT_EQ(Log(), std::vector<std::string>{
                                 "E partywalk: cannot unpack the game's assets: java.io.IOException: "
                                 "damaged asset game/art/big.bin"});
        } else {
            EXPECT_EQ(Files(Unpacked()), kFirst);
            EXPECT_TRUE(Stamped());
            EXPECT_EQ(Log(), std::vector<std::string>{});
        }

        c.between();
        EXPECT_EQ(Unpack(), Unpacked().string());
        Tree want = c.after;
        if (c.edit) c.edit(want);
        EXPECT_EQ(Files(Unpacked()), want);
        EXPECT_TRUE(Stamped());
        EXPECT_EQ(Log(), std::vector<std::string>{}) << "nothing failed";
    }
}

// SDL runs the native main with the activity's arguments once it is up: the folder the assets
// were unpacked into, whole by then, and the art cache below the app's cache folder.
TEST_F(PlayerStart, TheNativeMainGetsTheUnpackedAssetsAndTheArtCache) {
    jobject activity = Create();
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(texts(call("arguments", "(Lcom/partywalk/engine/PlayerActivity;)[Ljava/lang/String;", activity)),
              (std::vector<std::string>{"--assets", Unpacked().string(), "--art-cache",
                                        (root / "cache/art").string()}));
    EXPECT_EQ(Files(Unpacked()), kFirst);
    EXPECT_TRUE(Stamped());
    Destroy(activity);
    env->DeleteLocalRef(activity);
}

// The host bridge calls the activity Android created last, for as long as it lives; Android
// may create a new one (a relaunch) before it destroys the old.
TEST_F(PlayerStart, TheHostIsTheLatestActivityStillAlive) {
    struct Case {
        const char* steps;  // "c0": create activity 0, "d0": destroy it
        int current;        // the activity the bridge calls afterwards; -1: none
    };
    for (const Case& c : {Case{"c0", 0}, Case{"c0 d0", -1}, Case{"c0 c1 d0", 1}, Case{"c0 d0 c1", 1},
                          Case{"c0 c1 d0 d1", -1}}) {
        SCOPED_TRACE(c.steps);
        jobject made[2] = {nullptr, nullptr};
        std::istringstream steps(c.steps);
        for (std::string step; steps >> step;) {
            jobject& a = made[step[1] - '0'];
            if (step[0] == 'c') a = Create();
            else Destroy(a);
        }
        jobject current = CurrentActivity();
        if (c.current < 0) EXPECT_EQ(current, nullptr);
        else EXPECT_TRUE(env->IsSameObject(current, made[c.current]));
        JniHostBridge bridge(TestVm());
        EXPECT_EQ(bridge.ReadStaticText("isTestAd"),
                  c.current < 0 ? std::nullopt : std::optional<std::string>("true"));
        if (current) env->DeleteLocalRef(current);
        for (jobject a : made)
            if (a) env->DeleteLocalRef(a);
        SetCurrentActivity(nullptr);
    }
}

}  // namespace
}  // namespace pw::test
