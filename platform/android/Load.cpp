// The library's load hook: keeps the VM for the bridge (JniHostBridge needs it on any thread).

#include <jni.h>

#include <atomic>

#include "platform/android/NativeEntry.h"

namespace pw {

namespace {
std::atomic<JavaVM*> loadedVm{nullptr};
}  // namespace

JavaVM* LoadedJavaVm() { return loadedVm.load(); }

}  // namespace pw

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    pw::loadedVm.store(vm);
    return JNI_VERSION_1_6;
}
