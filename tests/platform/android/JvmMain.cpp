#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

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
    va_copy(copy, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (n > 0) {
        std::lock_guard lock(outputMutex);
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

}  // namespace pw::test

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new pw::test::JvmEnvironment);
    return RUN_ALL_TESTS();
}
