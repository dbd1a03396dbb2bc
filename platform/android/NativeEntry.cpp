#include "platform/android/NativeEntry.h"

#include <algorithm>
#include <string>

#include "engine/HostBridge.h"
#include "platform/android/JniSupport.h"

namespace pw {

namespace {

// At most `maxUnits` units of a Java string: no more is copied, however long it is.
std::u16string readUnits(JNIEnv* env, jstring text, std::size_t maxUnits) {
    if (!text) return {};
    const jsize length = env->GetStringLength(text);
    if (ClearedException(env) || length < 0) return {};
    std::u16string units(std::min<std::size_t>(std::size_t(length), maxUnits), u'\0');
    env->GetStringRegion(text, 0, jsize(units.size()), reinterpret_cast<jchar*>(units.data()));
    if (ClearedException(env)) return {};
    return units;
}

}  // namespace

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
    if (!receiver || !op) return;
    // One unit past the limit is enough for the post to see a name too long to be registered.
    // A null message is an empty one: still an answer from the host.
    PostHostMessage(readUnits(env, receiver, kMaxNameUnits + 1), readUnits(env, op, kMaxNameUnits + 1),
                    readUnits(env, message, kMaxMessageUnits));
}
