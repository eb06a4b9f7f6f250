// Where every adventure screen starts a level (the level detail dialog's play button, the result
// dialogs' next, replay and retry) or goes back to the level map. This is the one place that
// builds the adventure game screen; tests may install a stand-in in its place.
//
// `passmode::playCurrentLevel`: the one place that starts a level (the detail dialog's play
// button, the result dialogs' next, replay and retry); it builds the adventure game screen
// (`defaultGameSceneMaker`) unless `setGameSceneMaker` has installed another maker (tests put a
// stand-in scene there; null: nothing starts, it only logs). `passmode::showLevelMap` beside it
// replaces the scene by a new level map.
#pragma once

#include <functional>

namespace sugar {
class Scene;
} // namespace sugar

namespace passmode {

// Starts the progress store's current level in place of the running scene.
void playCurrentLevel();
// Replaces the running scene by the level map; by the main menu, with a toast that the map
// could not be opened, when the map cannot be read.
void showLevelMap();

// Builds the adventure game scene for the current level; null when it cannot be built.
using GameSceneMaker = std::function<sugar::Scene*()>;
// Installs what playCurrentLevel builds (a stand-in in tests); null: none, it only logs.
void setGameSceneMaker(GameSceneMaker maker);
// What playCurrentLevel builds unless another maker is installed: the adventure game screen.
GameSceneMaker defaultGameSceneMaker();

} // namespace passmode
