/*
 * Reaches the host activity through JNI by name. A call gets the thread's environment, opens a
 * frame for its local references, fetches the activity from a static field of the player class,
 * then looks up a method or field on the activity's own class. A failed lookup ends the call early
 * with its exception cleared. Only the player class is kept between calls, guarded by a mutex.
 */
#include "platform/android/JniHostBridge.h"

#include <utility>

#include "platform/android/JniSupport.h"
#include "engine/Utf16.h"

namespace pw {

namespace {
constexpr const char* kNoArgSignature = "()V";
constexpr const char* kTextArgSignature = "(Ljava/lang/String;)V";
constexpr const char* kStringType = "Ljava/lang/String;";
}  // namespace

JniHostBridge::JniHostBridge(JavaVM* vm, JniHostConfig config)
    : vm_(vm), config_(std::move(config)) {
    ScopedEnv scoped(vm_);
    // A failed lookup here leaves playerClass_ null, and the next call tries again.
    if (JNIEnv* env = scoped.get()) playerClass(env);
}

JniHostBridge::~JniHostBridge() {
    if (!playerClass_) return;
    ScopedEnv scoped(vm_);
    if (JNIEnv* env = scoped.get()) env->DeleteGlobalRef(playerClass_);
}

// Kept once found: on Android a thread attached from native code resolves classes through
// the system class loader, which does not see the app's own classes.
jclass JniHostBridge::playerClass(JNIEnv* env) {
    // Held through the whole lookup, so two threads calling at once cannot each create a global
    // reference and lose one.
    std::lock_guard lock(classMutex_);
    if (playerClass_) return playerClass_;
    jclass local = env->FindClass(config_.playerClass.c_str());
    if (ClearedException(env) || !local) return nullptr;
    // FindClass gives a local reference, valid only on this thread; the global one serves later
    // calls on other threads.
    playerClass_ = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return playerClass_;
}

jobject JniHostBridge::currentActivity(JNIEnv* env) {
    jclass cls = playerClass(env);
    if (!cls) return nullptr;
    jfieldID field = env->GetStaticFieldID(cls, config_.activityField.c_str(),
                                           config_.activityType.c_str());
    if (ClearedException(env) || !field) return nullptr;
    jobject activity = env->GetStaticObjectField(cls, field);
    if (ClearedException(env)) return nullptr;
    return activity;  // local reference, released with the caller's frame
}

void JniHostBridge::Call(std::string_view method) { invoke(method, nullptr); }

void JniHostBridge::Call(std::string_view method, std::string_view arg) { invoke(method, &arg); }

void JniHostBridge::invoke(std::string_view method, const std::string_view* arg) {
    ScopedEnv scoped(vm_);
    JNIEnv* env = scoped.get();
    if (!env) return;
    // Declared after the ScopedEnv, so it is destroyed first: the local references are released
    // while the thread is still attached.
    LocalFrame frame(env);
    if (!frame) return;
    jobject activity = currentActivity(env);
    if (!activity) return;
    jclass activityClass = env->GetObjectClass(activity);
    const std::string name(method);
    // The signature is part of the lookup: a method of the right name with other parameters is not
    // found, and the call ends here.
    jmethodID id = env->GetMethodID(activityClass, name.c_str(),
                                    arg ? kTextArgSignature : kNoArgSignature);
    if (ClearedException(env) || !id) return;
    if (arg) {
        jstring text = NewJavaString(env, *arg);
        if (!text) return;
        env->CallVoidMethod(activity, id, text);
    } else {
        env->CallVoidMethod(activity, id);
    }
    // An exception left pending would abort the VM at the next JNI call.
    ClearedException(env);
}

std::optional<std::string> JniHostBridge::ReadStaticText(std::string_view fieldName) {
    ScopedEnv scoped(vm_);
    JNIEnv* env = scoped.get();
    if (!env) return std::nullopt;
    LocalFrame frame(env);
    if (!frame) return std::nullopt;
    jobject activity = currentActivity(env);
    if (!activity) return std::nullopt;
    jclass activityClass = env->GetObjectClass(activity);
    const std::string name(fieldName);
    jfieldID field = env->GetStaticFieldID(activityClass, name.c_str(), kStringType);
    if (ClearedException(env) || !field) return std::nullopt;
    auto text = static_cast<jstring>(env->GetStaticObjectField(activityClass, field));
    if (ClearedException(env) || !text) return std::nullopt;
    // The result is a C++ string, built before the frame releases the Java one.
    return JavaStringToUtf8(env, text);
}

}  // namespace pw
