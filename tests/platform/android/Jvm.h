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

}  // namespace pw::test
