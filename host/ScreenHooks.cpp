/*
 * Makes the opening scene with the factory set beforehand or, without one, from MainScene.
 */
#include "host/ScreenHooks.h"

#include "Classes/MainScene.h"

namespace {

SceneFactory gFirstSceneFactory = nullptr;

} // namespace

void setFirstSceneFactory(SceneFactory factory) {
    gFirstSceneFactory = factory;
}

sugar::Scene* firstScene() {
    if (gFirstSceneFactory) return gFirstSceneFactory();
    return MainScene::scene();
}
