#include "host/jni/JniSetup.h"

#include "Classes/GameContext.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "host/EngineSetup.h"
#include "host/jni/JniGlue.h"

#include <cstdlib>
#include <memory>
#include <mutex>

namespace wundo_jni {
namespace {

std::mutex gDirMutex; // setDataDir may come from any of the host's threads
std::string gDataDir;
sugar::EngineContext* gEngine = nullptr;
GameContext* gGame = nullptr;

std::string dataDirOrDefault() {
    std::lock_guard<std::mutex> lock(gDirMutex);
    if (!gDataDir.empty()) return gDataDir;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/wundo";
}

} // namespace

void makeContexts() {
    if (gEngine) return;
    gEngine = new sugar::EngineContext(); // never deleted: see the header
    gGame = new GameContext();
}

void setDataDir(const std::string& dir) {
    if (gameStarted()) {
        SUGAR_LOGW("jni: nativeSetDataDir after start ignored (%s)", dir.c_str());
        return;
    }
    if (dir.empty()) {
        SUGAR_LOGW("jni: nativeSetDataDir with an empty folder ignored");
        return;
    }
    std::lock_guard<std::mutex> lock(gDirMutex);
    gDataDir = dir;
}

void prepareEngine() {
    EngineSetup setup;
    setup.dataDir = dataDirOrDefault();
    // No sound device is handed to the library: what the game plays is recorded, not heard.
    setup.audio = std::make_unique<sugar::RecordingAudioBackend>();
    std::string error;
    if (!setup.apply(error)) SUGAR_LOGE("jni: %s", error.c_str());
}

bool prepareScreen(int width, int height) {
    sugar::Director* director = sugar::Director::getInstance();
    if (auto* screen = dynamic_cast<sugar::HeadlessBackend*>(director->getBackend())) {
        // A new surface: a new renderer, so every texture has to be made again.
        return screen->resize(width, height);
    }
    auto screen = std::make_unique<sugar::HeadlessBackend>();
    if (!screen->init(width, height)) {
        SUGAR_LOGE("jni: cannot make the offscreen screen of %d x %d pixels", width, height);
        return false;
    }
    director->setBackend(std::move(screen));
    return true;
}

} // namespace wundo_jni
