#include "Classes/passmode/LevelStart.h"

#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace passmode {

namespace {

GameSceneMaker& gameSceneMaker() {
    static GameSceneMaker maker;
    return maker;
}

} // namespace

void setGameSceneMaker(GameSceneMaker maker) {
    gameSceneMaker() = std::move(maker);
}

void playCurrentLevel() {
    sugar::Scene* scene = gameSceneMaker() ? gameSceneMaker()() : nullptr;
    if (!scene) {
        SUGAR_LOGI("passmode: level %d would start here; the adventure game screen is not there "
                   "yet",
                   PassGameData::getInstance()->getCurrentLevel());
        return;
    }
    sugar::Director::getInstance()->replaceScene(scene);
}

void showLevelMap() {
    sugar::Director::getInstance()->replaceScene(LevelLayer::scene());
}

} // namespace passmode
