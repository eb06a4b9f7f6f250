/*
 * Swaps the running scene for a level or for the map. The level comes from a replaceable maker
 * kept in the game context, so a change made through setGameSceneMaker affects each later start in
 * that context.
 */
#include "Classes/passmode/LevelStart.h"

#include "Classes/LayoutLoading.h"
#include "Classes/MainScene.h"
#include "Classes/passmode/GameScene.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace passmode {

namespace {

GameSceneMaker& gameSceneMaker() {
    return sugar::Current<LevelStartMaker>::get()->maker;
}

} // namespace

GameSceneMaker defaultGameSceneMaker() {
    return [] { return GameScene::scene(); };
}

void setGameSceneMaker(GameSceneMaker maker) {
    gameSceneMaker() = std::move(maker);
}

void playCurrentLevel() {
    // An empty std::function throws when called, so it is tested first; an empty maker and a
    // failed build both leave the running scene in place.
    sugar::Scene* scene = gameSceneMaker() ? gameSceneMaker()() : nullptr;
    if (!scene) {
        SUGAR_LOGI("passmode: no game screen is installed; level %d does not start",
                   PassGameData::getInstance()->getCurrentLevel());
        return;
    }
    sugar::Director::getInstance()->replaceScene(scene);
}

void showLevelMap() {
    sugar::Scene* next = LevelLayer::scene();
    if (!next) {
        // A map that cannot be read would leave the player on a finished level: the main menu
        // instead, saying why.
        next = MainScene::scene();
        // The toast is attached to the new scene, since the running one is about to be replaced.
        toastScreenNotOpened(next);
    }
    sugar::Director::getInstance()->replaceScene(next);
}

} // namespace passmode
