#pragma once
// The one JVM of the test process (a process can create only one), started before the first
// test with the Java test host on its class path and JNI checking on.

#include <jni.h>

#include <string>

namespace pw::test {

JavaVM* TestVm();
JNIEnv* MainEnv();  // the main thread's
// What the JVM has printed (checked-JNI warnings among it) since the last call.
std::string TakeJvmOutput();

// What CallStatic got back: false once the failure has been reported. `value` holds what the
// method returned, as its signature says (`value.l` is a local reference the caller deletes).
struct StaticCall {
    bool ok = false;
    jvalue value{};
    explicit operator bool() const { return ok; }
};

// Calls the static method `name` of `cls` with the arguments its JNI `signature` names. A
// missing method or a Java exception fails the test with the method's name and the exception's
// text; the exception is cleared, so the test can go on talking to the JVM.
StaticCall CallStatic(JNIEnv* env, jclass cls, const char* name, const char* signature, ...);

}  // namespace pw::test
