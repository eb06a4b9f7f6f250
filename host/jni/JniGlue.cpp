/*
 * Carries calls between the host's Java threads and the game's main thread. Incoming work runs at
 * once or waits in the main queue, depending on whether the game has started and which thread
 * asks. Outgoing messages become Java strings for a static method looked up beforehand, so
 * setJavaVm and findBridgeReceiver must both have run before sendToJava can deliver anything.
 */
#include "host/jni/JniGlue.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "host/jni/JniText.h"

#include <atomic>

namespace wundo_jni {
namespace {

std::atomic<JavaVM*> gVm{nullptr};
std::atomic<bool> gStarted{false};

// The receiver is looked up once at load and used from the main thread only.
jclass gBridgeClass = nullptr;
jmethodID gOnMessage = nullptr;

} // namespace

JavaVM* javaVm() {
    return gVm.load();
}
void setJavaVm(JavaVM* vm) {
    gVm.store(vm);
}

bool gameStarted() {
    return gStarted.load();
}

void adoptMainThread() {
    // The queue learns its thread before the flag is raised, so whoever sees gameStarted() true
    // can already rely on isMainThread().
    sugar::MainQueue::adoptCurrentThread();
    gStarted.store(true);
}

void onMainThread(const char* what, std::function<void()> task) {
    if (gameStarted() && sugar::MainQueue::isMainThread()) {
        task();
        return;
    }
    SUGAR_LOGD("jni: %s arrived off the game's thread; it runs on the next frame", what);
    sugar::MainQueue::post(std::move(task));
}

void findBridgeReceiver(JNIEnv* env) {
    jclass found = env->FindClass("org/quenzolt/game/Bridge");
    if (!found) {
        // A failed lookup leaves a Java exception pending, and it must be cleared before further
        // JNI calls.
        env->ExceptionClear();
        SUGAR_LOGI("jni: no org.quenzolt.game.Bridge class: host messages are only logged");
        return;
    }
    jmethodID method = env->GetStaticMethodID(found, "onMessage", "(Ljava/lang/String;)V");
    if (!method) {
        env->ExceptionClear();
        env->DeleteLocalRef(found);
        SUGAR_LOGW("jni: org.quenzolt.game.Bridge has no static onMessage(String): host messages "
                   "are only logged");
        return;
    }
    // FindClass gives a local reference, which ends with the current native call; the global one
    // also keeps the class loaded, and with it the method ID valid.
    gBridgeClass = static_cast<jclass>(env->NewGlobalRef(found));
    gOnMessage = method;
    env->DeleteLocalRef(found);
}

void dropBridgeReceiver(JNIEnv* env) {
    if (gBridgeClass) env->DeleteGlobalRef(gBridgeClass);
    gBridgeClass = nullptr;
    gOnMessage = nullptr;
}

void sendToJava(const std::string& json) {
    JavaVM* vm = javaVm();
    // The class and the method ID are set and dropped together, so testing the class covers both.
    if (!vm || !gBridgeClass) {
        SUGAR_LOGI("host message (no receiver): %s", json.c_str());
        return;
    }
    JNIEnv* env = nullptr;
    bool attached = false;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_EDETACHED) {
        if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
            SUGAR_LOGE("jni: cannot attach the thread to hand over a host message");
            return;
        }
        attached = true;
    }
    jstring text = toJava(env, json, "host message");
    env->CallStaticVoidMethod(gBridgeClass, gOnMessage, text);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        SUGAR_LOGE("jni: the host's Bridge.onMessage threw on %s", json.c_str());
    }
    env->DeleteLocalRef(text);
    // Detach only what was attached here: a thread that was already attached may have Java frames
    // below this call.
    if (attached) vm->DetachCurrentThread();
}

} // namespace wundo_jni
