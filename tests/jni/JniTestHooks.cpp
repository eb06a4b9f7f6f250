// Read-back natives for the library's tests (org.quenzolt.game.TestHooks): they let a JVM test
// see coins, stored keys and the scene without a host of its own. The host never calls them.
// They run on the calling thread, which the tests keep to the game's thread.
#include "Classes/GameData.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/base/Ref.h"
#include "engine/platform/Director.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Scene.h"
#include "host/HostEntry.h"
#include "host/jni/JniText.h"

#include <jni.h>

#include <cstdint>

using namespace wundo_jni;

namespace {

// Counts the foreground notifications from the first time a test asks.
class ForegroundCounter : public sugar::Ref {
public:
    ForegroundCounter() {
        sugar::NotificationCenter::getInstance()->addObserver(this, "event_come_to_foreground",
                                                              [this](sugar::Ref*) { ++count; });
    }
    int count = 0;
};

ForegroundCounter& foregroundCounter() {
    static ForegroundCounter* counter = new ForegroundCounter(); // lives as long as the library
    return *counter;
}

} // namespace

extern "C" {

JNIEXPORT jint JNICALL Java_org_quenzolt_game_TestHooks_nativeCoins(JNIEnv*, jclass) {
    return GameData::getInstance()->getPropCount();
}

JNIEXPORT jboolean JNICALL Java_org_quenzolt_game_TestHooks_nativeBool(JNIEnv* env, jclass,
                                                                       jstring key) {
    const std::string name = fromJava(env, key, "TestHooks.nativeBool key");
    return sugar::UserDefault::getInstance()->getBoolForKey(name.c_str(), false) ? JNI_TRUE
                                                                                 : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_quenzolt_game_TestHooks_nativeSetLives(JNIEnv*, jclass, jint lives,
                                                                       jboolean notify) {
    passmode::PassGameData* progress = passmode::PassGameData::getInstance();
    progress->setLifeCount(lives);
    progress->setNotify(notify == JNI_TRUE);
}

JNIEXPORT jint JNICALL Java_org_quenzolt_game_TestHooks_nativeApplications(JNIEnv*, jclass) {
    foregroundCounter(); // start counting before a re-created surface can post
    return HostEntry::applicationsCreated();
}

JNIEXPORT jlong JNICALL Java_org_quenzolt_game_TestHooks_nativeSceneId(JNIEnv*, jclass) {
    return static_cast<jlong>(
        reinterpret_cast<std::intptr_t>(sugar::Director::getInstance()->getRunningScene()));
}

JNIEXPORT jint JNICALL Java_org_quenzolt_game_TestHooks_nativeForegroundEvents(JNIEnv*, jclass) {
    return foregroundCounter().count;
}

} // extern "C"
