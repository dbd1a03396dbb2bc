#pragma once
// Small JNI helpers shared by the bridge and the native entry.

#include <jni.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// The calling thread's JNIEnv; attaches a thread the VM does not know and detaches it again
// when the scope ends. get() is null if the VM cannot be reached.
class ScopedEnv {
public:
    explicit ScopedEnv(JavaVM* vm);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    JNIEnv* get() const { return env_; }
    bool attachedHere() const { return attached_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Every local reference made inside the scope is released when it ends, whichever way the
// scope is left (a thread attached from native code never returns to Java to free them).
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    explicit operator bool() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

// True if an exception was pending; clears it.
bool ClearedException(JNIEnv* env);

// A new local java.lang.String from UTF-8; null (nothing pending) on failure.
jstring NewJavaString(JNIEnv* env, std::string_view utf8);

// The text of a Java string as UTF-8, at most `maxUnits` UTF-16 units of it; nullopt for a
// null reference or on failure.
std::optional<std::string> JavaStringToUtf8(JNIEnv* env, jstring text,
                                            std::size_t maxUnits = std::size_t(-1));

}  // namespace pw
