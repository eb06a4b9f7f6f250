#include "host/ScreenHooks.h"

#include "host/EngineDemoScene.h"

sugar::Scene* firstScene() {
    // Until the main menu exists the game opens on the engine's demo scene.
    return EngineDemoScene::scene();
}
