#include "Classes/passmode/LevelStart.h"

#include "Classes/passmode/GameScene.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace passmode {

namespace {

GameSceneMaker& gameSceneMaker() {
    static GameSceneMaker maker = defaultGameSceneMaker();
    return maker;
}

} // namespace

GameSceneMaker defaultGameSceneMaker() {
    return [] { return GameScene::scene(); };
}

void setGameSceneMaker(GameSceneMaker maker) {
    gameSceneMaker() = std::move(maker);
}

void playCurrentLevel() {
    sugar::Scene* scene = gameSceneMaker() ? gameSceneMaker()() : nullptr;
    if (!scene) {
        SUGAR_LOGI("passmode: no game screen is installed; level %d does not start",
                   PassGameData::getInstance()->getCurrentLevel());
        return;
    }
    sugar::Director::getInstance()->replaceScene(scene);
}

void showLevelMap() {
    sugar::Director::getInstance()->replaceScene(LevelLayer::scene());
}

} // namespace passmode
