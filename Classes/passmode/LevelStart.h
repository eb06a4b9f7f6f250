// Where every adventure screen starts a level (the level detail dialog's play button, the result
// dialogs' next, replay and retry: `playCurrentLevel`) or goes back to the level map
// (`showLevelMap`, a new map in place of the scene). This is the one place that builds the
// adventure game screen (`defaultGameSceneMaker`); tests install a stand-in maker with
// `setGameSceneMaker` (null: nothing starts, it only logs), which lasts as long as the game
// context (GameContext owns the `LevelStartMaker`).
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

// The maker in use, one per game context.
struct LevelStartMaker {
    GameSceneMaker maker = defaultGameSceneMaker();
};

} // namespace passmode
