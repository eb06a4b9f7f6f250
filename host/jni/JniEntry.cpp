// The library's JNI entry points: load and unload, the host activity's natives
// (org.quenzolt.game.MainActivity) and the renderer's (org.quenzolt.game.GameRenderer).
//
// Java hands in text as UTF-16 (converted at once on the calling thread) and may call from any
// thread; everything that touches the game goes through onMainThread().
#include "Classes/GameScene.h"
#include "Classes/bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Director.h"
#include "host/HostEntry.h"
#include "host/jni/JniGlue.h"
#include "host/jni/JniSetup.h"
#include "host/jni/JniText.h"

#include <jni.h>

#include <string>

using namespace wundo_jni;

extern "C" {

// The VM calls this while loading the library, before any of the natives below can run.
JNIEXPORT jint JNI_OnLoad(JavaVM* vm, void*) {
    setJavaVm(vm);
    makeContexts();
    // On the phone the host picks the share picture up from the shared storage.
    GameScene::setSharePicturePath("/sdcard/image-1.jpg");
    JNIEnv* env = nullptr;
    // Class look-ups made during loading go through the class loader of the code that loads the
    // library. A thread attached later from native code would see only system classes, so the
    // receiver is found now.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK)
        findBridgeReceiver(env);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNI_OnUnload(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    // The receiver is dropped while the VM pointer is still set, and the pointer is cleared last.
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK)
        dropBridgeReceiver(env);
    setJavaVm(nullptr);
}

// --- the host activity ----------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_quenzolt_game_MainActivity_awardApkCoins(JNIEnv* env, jobject,
                                                                         jstring apkkey,
                                                                         jint apkcoins) {
    // A jstring is a local reference, valid only on this thread and until this call returns. The
    // text is therefore copied first, and the lambda captures the copy by value.
    std::string key = fromJava(env, apkkey, "awardApkCoins apkkey");
    onMainThread("awardApkCoins", [key, apkcoins] { HostEntry::awardApkCoins(key, apkcoins); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_MainActivity_addCoins(JNIEnv*, jobject, jint coins) {
    onMainThread("addCoins", [coins] { HostEntry::addCoins(coins); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_MainActivity_onShareStart(JNIEnv*, jobject) {
    onMainThread("onShareStart", [] { HostEntry::onShareStart(); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_MainActivity_onShareComplete(JNIEnv* env, jobject,
                                                                           jint platform, jint err,
                                                                           jstring message) {
    // Converted before the hand-over, as the lambda may run after the Java reference has gone.
    std::string text = fromJava(env, message, "onShareComplete message");
    onMainThread("onShareComplete",
                 [platform, err, text] { HostEntry::onShareComplete(platform, err, text); });
}

// --- the renderer ---------------------------------------------------------------------------

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeSetDataDir(JNIEnv* env, jclass,
                                                                            jstring dir) {
    // Taken directly on the calling thread: the game has no main thread until the first nativeInit
    // adopts one.
    setDataDir(fromJava(env, dir, "nativeSetDataDir dir"));
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeInit(JNIEnv*, jclass, jint width,
                                                                      jint height) {
    // Tested before anything else, so an empty surface neither starts the engine nor decides which
    // thread is the game's.
    if (width <= 0 || height <= 0) {
        SUGAR_LOGE("jni: nativeInit with a surface of %d x %d pixels ignored", width, height);
        return;
    }
    // The thread that makes the first valid call becomes the game's main thread, and later
    // surfaces must come in on that same thread. The outlet is set before rendererInit() runs the
    // launch, so messages sent during the launch already have a way to Java.
    if (!gameStarted()) {
        adoptMainThread();
        prepareEngine();
        HostBridge::setOutlet([](const std::string& json) { sendToJava(json); });
    } else if (!sugar::MainQueue::isMainThread()) {
        SUGAR_LOGE("jni: nativeInit on another thread than the game's ignored");
        return;
    }
    // When the screen cannot be prepared, neither the launch nor the texture reload is reached.
    if (!prepareScreen(width, height)) return;
    HostEntry::rendererInit(width, height);
}

// One frame, run directly and not posted, so the call must come from the thread nativeInit
// adopted; any other is logged and dropped.
JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeStep(JNIEnv*, jclass) {
    if (!gameStarted() || !sugar::MainQueue::isMainThread()) {
        SUGAR_LOGE("jni: nativeStep before nativeInit or off the game's thread ignored");
        return;
    }
    sugar::Director* director = sugar::Director::getInstance();
    // While the loop stands still (in the background) calls handed over from other threads
    // must still arrive, the foreground among them.
    if (!director->isAnimating()) sugar::MainQueue::drain();
    // If the drain above has just delivered the return to the foreground, the loop is animating
    // again and this same call already steps it.
    director->stepFrame();
}

// The action codes 0 to 3 match Android's MotionEvent down, up, move and cancel. The point arrives
// in surface pixels and is converted inside the lambda, because the director belongs to the game's
// thread. A cancel carries a single touch, so several fingers need a call each.
JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeTouch(JNIEnv*, jclass, jint action,
                                                                       jint id, jfloat x,
                                                                       jfloat y) {
    onMainThread("nativeTouch", [action, id, x, y] {
        sugar::Director* director = sugar::Director::getInstance();
        sugar::Vec2 at = director->convertToDesign(sugar::Vec2(x, y));
        sugar::InputRouter* input = director->getInputRouter();
        switch (action) {
        case 0:
            input->touchDown(id, at);
            break;
        case 1:
            input->touchUp(id, at);
            break;
        case 2:
            input->touchMove(id, at);
            break;
        case 3:
            input->touchesCancel({{id, at}});
            break;
        default:
            SUGAR_LOGW("jni: nativeTouch with unknown action %d ignored", action);
        }
    });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeBack(JNIEnv*, jclass) {
    onMainThread("nativeBack", [] { sugar::Director::getInstance()->getInputRouter()->backKey(); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativePause(JNIEnv*, jclass) {
    // From another thread this is only queued, so the call may return before the game is saved and
    // the sound paused.
    onMainThread("nativePause", [] { HostEntry::enterBackground(); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeResume(JNIEnv*, jclass) {
    // The loop is stopped at this point and restarts only when this call is delivered, so the
    // renderer must go on calling nativeStep while the game is in the background.
    onMainThread("nativeResume", [] { HostEntry::enterForeground(); });
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_GameRenderer_nativeBridge(JNIEnv* env, jclass,
                                                                        jstring json) {
    // Copied out of Java here; the message itself is handled on the game's thread.
    std::string text = fromJava(env, json, "nativeBridge json");
    onMainThread("nativeBridge", [text] { HostBridge::receive(text); });
}

} // extern "C"
