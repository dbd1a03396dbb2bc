#pragma once
// Host to game. The host activity calls the static native method
//   com.partywalk.engine.PlayerActivity.nativeSendMessage(String receiver, String op, String message)
// from any Java thread. The message is queued in the running engine's HostInbox, which delivers
// it on the main thread before the next frame's updates and only to registered receivers.

#include <jni.h>

#include <cstddef>

#include "engine/HostBridge.h"  // kMaxNameUnits, kMaxMessageUnits

namespace pw {

class HostInbox;

// The running engine's inbox, or null while there is none (messages are then dropped). Clear
// it before the engine goes away.
void SetHostMessageTarget(HostInbox* inbox);

// Points the host's messages at an engine's inbox for as long as it lives; declare it after
// the engine so that it lets go first.
class ScopedHostMessageTarget {
public:
    explicit ScopedHostMessageTarget(HostInbox& inbox) { SetHostMessageTarget(&inbox); }
    ~ScopedHostMessageTarget() { SetHostMessageTarget(nullptr); }
    ScopedHostMessageTarget(const ScopedHostMessageTarget&) = delete;
    ScopedHostMessageTarget& operator=(const ScopedHostMessageTarget&) = delete;
};

// Binds nativeSendMessage of a player class with another name to the entry below (the
// exported symbol serves the default class). False, nothing pending, on failure.
bool RegisterNativeEntry(JNIEnv* env, const char* playerClass);

// The VM that loaded the library (JNI_OnLoad); null before.
JavaVM* LoadedJavaVm();

}  // namespace pw

extern "C" JNIEXPORT void JNICALL Java_com_partywalk_engine_PlayerActivity_nativeSendMessage(
    JNIEnv* env, jclass, jstring receiver, jstring op, jstring message);
