// Where every adventure screen starts a level: the level detail dialog's play button now, the
// result dialogs' next and replay later. The adventure game screen is not part of the game
// yet, so this only logs which level would start; once that screen exists, this is the one
// place that builds it.
#pragma once

namespace passmode {

// Starts the progress store's current level in place of the running scene.
void playCurrentLevel();

} // namespace passmode
