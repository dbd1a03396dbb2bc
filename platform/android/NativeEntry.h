#pragma once
// Host to game. The host activity calls the static native method
//   com.partywalk.engine.PlayerActivity.nativeSendMessage(String receiver, String op, String message)
// from any Java thread. The message goes to the running engine's inbox by PostHostMessage
// (engine/HostBridge.h, with its ScopedHostMessageTarget), which delivers it on the main thread
// before the next frame's updates and only to registered receivers.

#include <jni.h>

#include <cstddef>

namespace pw {

// Binds nativeSendMessage of a player class with another name to the entry below (the
// exported symbol serves the default class). False, nothing pending, on failure.
bool RegisterNativeEntry(JNIEnv* env, const char* playerClass);

// The VM that loaded the library (JNI_OnLoad); null before.
JavaVM* LoadedJavaVm();

}  // namespace pw

extern "C" JNIEXPORT void JNICALL Java_com_partywalk_engine_PlayerActivity_nativeSendMessage(
    JNIEnv* env, jclass, jstring receiver, jstring op, jstring message);
