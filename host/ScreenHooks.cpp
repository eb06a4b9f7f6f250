#include "host/ScreenHooks.h"

#include "host/EngineDemoScene.h"

namespace {

SceneFactory gFirstSceneFactory = nullptr;

} // namespace

void setFirstSceneFactory(SceneFactory factory) {
    gFirstSceneFactory = factory;
}

sugar::Scene* firstScene() {
    if (gFirstSceneFactory) return gFirstSceneFactory();
    // Until the main menu exists the game opens on the engine's demo scene.
    return EngineDemoScene::scene();
}
