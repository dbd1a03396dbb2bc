#pragma once
// The host bridge on Android: calls methods of the host activity through JNI. Every call finds
// the current activity afresh (the static field "currentActivity" of our engine's player
// class), calls one method by name and releases what it made. Fire-and-forget: a missing
// class, field, method or activity, or an exception thrown inside the host, is swallowed.
// Callable from any thread; a thread the VM does not know is attached for the call.

#include <jni.h>

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/HostBridge.h"

namespace pw {

struct JniHostConfig {
    std::string playerClass = "com/partywalk/engine/PlayerActivity";  // JNI class name
    std::string activityField = "currentActivity";
    std::string activityType = "Landroid/app/Activity;";  // descriptor of that field
};

class JniHostBridge : public HostBridge {
public:
    // `vm` must outlive the bridge. Best made on a thread that the app's class loader serves
    // (the Java main thread): the player class is looked up then and kept.
    explicit JniHostBridge(JavaVM* vm, JniHostConfig config = {});
    ~JniHostBridge() override;
    JniHostBridge(const JniHostBridge&) = delete;
    JniHostBridge& operator=(const JniHostBridge&) = delete;

    // "()V" methods.
    void Call(std::string_view method) override;
    // "(Ljava/lang/String;)V" methods ("ADShowReward").
    void Call(std::string_view method, std::string_view arg) override;
    // A static String field of the current activity's class.
    std::optional<std::string> ReadStaticText(std::string_view field) override;

private:
    void invoke(std::string_view method, const std::string_view* arg);
    jclass playerClass(JNIEnv* env);
    jobject currentActivity(JNIEnv* env);

    JavaVM* vm_;
    JniHostConfig config_;
    std::mutex classMutex_;
    jclass playerClass_ = nullptr;  // global reference once found
};

}  // namespace pw
