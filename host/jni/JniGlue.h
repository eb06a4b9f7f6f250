// What the JNI entry points share: the Java VM, the game's main thread and the way a call from
// another thread reaches it.
#pragma once

#include <jni.h>

#include <functional>
#include <string>

namespace wundo_jni {

// The VM the library was loaded into (null before JNI_OnLoad).
JavaVM* javaVm();
void setJavaVm(JavaVM* vm);

// Whether nativeInit has run (and so which thread is the game's main thread).
bool gameStarted();
// Marks the calling thread as the game's main thread; from now on gameStarted() is true.
void adoptMainThread();

// Runs the task now when called on the game's main thread after start, else posts it to the
// main queue, where the next frame runs it. `what` names the call in the log.
void onMainThread(const char* what, std::function<void()> task);

// Finds the host's message receiver: the static org.quenzolt.game.Bridge.onMessage(String),
// when the host has that class. Call with an env whose class loader sees the host's classes.
void findBridgeReceiver(JNIEnv* env);
// Drops the receiver (library unload).
void dropBridgeReceiver(JNIEnv* env);
// Hands one game-to-host message to the receiver (on the calling thread); logged when there
// is none or it throws.
void sendToJava(const std::string& json);

} // namespace wundo_jni
