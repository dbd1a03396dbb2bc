/*
 * Scope guards and string conversions for JNI code. ScopedEnv and LocalFrame undo in their
 * destructors only what their constructors managed to do; the string helpers go through UTF-16 and
 * clear a pending exception before they report failure.
 */
#include "platform/android/JniSupport.h"

#include <algorithm>

#include "engine/Utf16.h"

namespace pw {

ScopedEnv::ScopedEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    const jint got = vm_->GetEnv(&env, JNI_VERSION_1_6);
    if (got == JNI_OK) {
        // The thread was attached before this scope: attached_ stays false, so the destructor
        // leaves that attachment alone.
        env_ = static_cast<JNIEnv*>(env);
    } else if (got == JNI_EDETACHED) {
#ifdef __ANDROID__
        // Android's jni.h declares this parameter as JNIEnv**, the desktop JDK's as void**, hence
        // the two branches.
        JNIEnv* attachedEnv = nullptr;
        if (vm_->AttachCurrentThread(&attachedEnv, nullptr) == JNI_OK) {
            env_ = attachedEnv;
            attached_ = true;
        }
#else
        if (vm_->AttachCurrentThread(&env, nullptr) == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
            attached_ = true;
        }
#endif
    }
}

ScopedEnv::~ScopedEnv() {
    if (attached_) vm_->DetachCurrentThread();
}

LocalFrame::LocalFrame(JNIEnv* env, jint capacity) : env_(env) {
    pushed_ = env_->PushLocalFrame(capacity) == 0;
    if (!pushed_) ClearedException(env_);  // OutOfMemoryError
}

LocalFrame::~LocalFrame() {
    // Null means that no local reference is carried over into the outer frame.
    if (pushed_) env_->PopLocalFrame(nullptr);
}

bool ClearedException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jstring NewJavaString(JNIEnv* env, std::string_view utf8) {
    // NewStringUTF expects modified UTF-8, which encodes characters above U+FFFF differently;
    // NewString takes plain UTF-16 units.
    const std::u16string units = Utf8ToUtf16(utf8);
    static_assert(sizeof(char16_t) == sizeof(jchar));
    jstring text = env->NewString(reinterpret_cast<const jchar*>(units.data()), jsize(units.size()));
    if (ClearedException(env)) return nullptr;
    return text;
}

std::optional<std::string> JavaStringToUtf8(JNIEnv* env, jstring text, std::size_t maxUnits) {
    if (!text) return std::nullopt;
    const jsize length = env->GetStringLength(text);
    if (ClearedException(env) || length < 0) return std::nullopt;
    // Compared as size_t, so the default maxUnits, the largest value, keeps the whole string;
    // length 10 with maxUnits 4 gives 4.
    const auto take = jsize(std::min<std::size_t>(std::size_t(length), maxUnits));
    std::u16string units(std::size_t(take), u'\0');
    // Copies only the part kept, however long the string is.
    env->GetStringRegion(text, 0, take, reinterpret_cast<jchar*>(units.data()));
    if (ClearedException(env)) return std::nullopt;
    return Utf16ToUtf8(units);
}

}  // namespace pw
