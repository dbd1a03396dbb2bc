#include "platform/android/NativeEntry.h"

#include <mutex>
#include <string>

#include "engine/HostBridge.h"
#include "platform/android/JniSupport.h"

namespace pw {

namespace {

std::mutex targetMutex;
HostInbox* target = nullptr;

// A name too long to be registered is not worth copying.
std::optional<std::string> readName(JNIEnv* env, jstring name) {
    if (!name) return std::nullopt;
    const jsize length = env->GetStringLength(name);
    if (ClearedException(env) || length < 0 || std::size_t(length) > kMaxNameUnits)
        return std::nullopt;
    return JavaStringToUtf8(env, name);
}

}  // namespace

void SetHostMessageTarget(HostInbox* inbox) {
    std::lock_guard lock(targetMutex);
    target = inbox;
}

bool RegisterNativeEntry(JNIEnv* env, const char* playerClass) {
    jclass cls = env->FindClass(playerClass);
    if (ClearedException(env) || !cls) return false;
    JNINativeMethod method{const_cast<char*>("nativeSendMessage"),
                           const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&Java_com_partywalk_engine_PlayerActivity_nativeSendMessage)};
    const bool ok = env->RegisterNatives(cls, &method, 1) == 0;
    ClearedException(env);
    env->DeleteLocalRef(cls);
    return ok;
}

}  // namespace pw

extern "C" JNIEXPORT void JNICALL Java_com_partywalk_engine_PlayerActivity_nativeSendMessage(
    JNIEnv* env, jclass, jstring receiver, jstring op, jstring message) {
    using namespace pw;
    std::optional<std::string> to = readName(env, receiver);
    std::optional<std::string> operation = readName(env, op);
    if (!to || !operation) return;
    // A null message is an empty one: still an answer from the host.
    std::string text = message ? JavaStringToUtf8(env, message, kMaxMessageUnits).value_or("") : "";
    std::lock_guard lock(targetMutex);
    if (target) target->Post(std::move(*to), std::move(*operation), std::move(text));
}
