/*
 * Runs the test program around a single JVM, which is created before the first test and kept in
 * two file-level pointers that are null until then. What the JVM prints passes through a hook that
 * also copies it into a buffer, guarded by a mutex since the VM has threads of its own;
 * TakeJvmOutput empties that buffer. CallStatic calls into Java for the tests and turns a Java
 * failure into a test failure, using TakeException to clear the exception and fetch its text.
 */
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "platform/android/JniSupport.h"
#include "tests/platform/android/Jvm.h"

// The JVM handles SIGSEGV itself (null checks, safepoints) and leaves memory to its own
// collector: AddressSanitizer must not take either over.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:detect_leaks=0";
}

namespace pw::test {
namespace {

JavaVM* vm = nullptr;
JNIEnv* mainEnv = nullptr;
std::mutex outputMutex;
std::string output;

jint JNICALL CaptureOutput(FILE* stream, const char* format, va_list args) {
    char buffer[4096];
    va_list copy;
    // Formatting uses up a va_list, and the arguments are needed again to print to the real
    // stream.
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard lock(outputMutex);
        // vsnprintf returns the full length even when it cut the text: for a message of 5000
        // characters n is 5000, but the buffer holds 4095 and a null, so 4095 are taken.
        output.append(buffer, std::min<std::size_t>(std::size_t(n), sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, args);
}

class JvmEnvironment : public testing::Environment {
public:
    void SetUp() override {
        std::string classPath = std::string("-Djava.class.path=") + PW_JVM_CLASS_PATH;
        JavaVMOption options[] = {
            {classPath.data(), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureOutput)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_10;
        args.nOptions = jint(std::size(options));
        args.options = options;
        // An option the VM does not know makes the creation fail, instead of letting the tests run
        // without it, say without the JNI checks.
        args.ignoreUnrecognized = JNI_FALSE;
        void* env = nullptr;
        ASSERT_EQ(JNI_CreateJavaVM(&vm, &env, &args), JNI_OK) << "cannot start the test JVM";
        mainEnv = static_cast<JNIEnv*>(env);
    }
    // The VM stays up until the process ends: one cannot be created again after DestroyJavaVM.
};

}  // namespace

JavaVM* TestVm() { return vm; }
JNIEnv* MainEnv() { return mainEnv; }

std::string TakeJvmOutput() {
    std::lock_guard lock(outputMutex);
    return std::exchange(output, {});
}

namespace {

// Clears the pending exception and says what it was (its toString()).
std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the lookups below, as JNI allows few calls while an exception is pending.
    env->ExceptionClear();
    std::string text = "an exception without a text";
    jclass object = env->FindClass("java/lang/Object");
    if (ClearedException(env) || !object) return text;
    jmethodID toString = env->GetMethodID(object, "toString", "()Ljava/lang/String;");
    // The method id comes from Object but the call is virtual, so the exception's own toString
    // answers. It may throw in turn; then the stock text stays.
    auto said = toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
    if (!ClearedException(env) && said) text = JavaStringToUtf8(env, said).value_or(text);
    if (said) env->DeleteLocalRef(said);
    env->DeleteLocalRef(object);
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace

StaticCall CallStatic(JNIEnv* env, jclass cls, const char* name, const char* signature, ...) {
    StaticCall call;
    jmethodID id = env->GetStaticMethodID(cls, name, signature);
    if (!id) {
        ADD_FAILURE() << "no static method " << name << signature << ": " << TakeException(env);
        return call;
    }
    const char* end = std::strchr(signature, ')');
    va_list args;
    va_start(args, signature);
    // The character after the closing bracket is the return type: V for "(Ljava/lang/String;)V", [
    // for "()[Ljava/lang/String;". It picks the matching JNI call and union member; arrays are
    // objects to JNI and share the L case.
    switch (end ? end[1] : '\0') {
        case 'V': env->CallStaticVoidMethodV(cls, id, args); break;
        case 'Z': call.value.z = env->CallStaticBooleanMethodV(cls, id, args); break;
        case 'B': call.value.b = env->CallStaticByteMethodV(cls, id, args); break;
        case 'C': call.value.c = env->CallStaticCharMethodV(cls, id, args); break;
        case 'S': call.value.s = env->CallStaticShortMethodV(cls, id, args); break;
        case 'I': call.value.i = env->CallStaticIntMethodV(cls, id, args); break;
        case 'J': call.value.j = env->CallStaticLongMethodV(cls, id, args); break;
        case 'F': call.value.f = env->CallStaticFloatMethodV(cls, id, args); break;
        case 'D': call.value.d = env->CallStaticDoubleMethodV(cls, id, args); break;
        case 'L':
        case '[': call.value.l = env->CallStaticObjectMethodV(cls, id, args); break;
        default:
            va_end(args);
            ADD_FAILURE() << name << ": no return type in " << signature;
            return call;
    }
    va_end(args);
    if (env->ExceptionCheck()) {
        ADD_FAILURE() << name << " threw " << TakeException(env);
        return call;
    }
    call.ok = true;
    return call;
}

}  // namespace pw::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new pw::test::JvmEnvironment);
    return RUN_ALL_TESTS();
}
