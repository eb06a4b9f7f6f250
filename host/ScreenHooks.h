// Where the launch sequence reaches the game's screens: the scene the game opens on. It stands
// alone so that the first screen can change without touching the launch sequence.
#pragma once

namespace sugar {
class Scene;
}

// The scene the game opens on.
sugar::Scene* firstScene();

// Makes the game open on another scene (the desktop's --demo); null goes back to the game's own.
using SceneFactory = sugar::Scene* (*)();
void setFirstSceneFactory(SceneFactory factory);
