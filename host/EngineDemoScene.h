// The engine demo scene: what the game opens on while it has no main menu of its own. A
// candy-coloured backdrop with a row of gems bobbing and turning, enough to see that drawing,
// sprite sheets and actions work in the window and headless.
#pragma once

#include "engine/scene/Scene.h"

class EngineDemoScene : public sugar::Scene {
public:
    // A new demo scene, filled and running its actions once it enters.
    static EngineDemoScene* scene();

    bool init();
    const char* className() const override { return "EngineDemoScene"; }
};
