// Getting the engine ready inside the JNI library: the data folder the host names, the content
// and the offscreen screen the library draws into (the host's surface is only a size here).
#pragma once

#include <string>

namespace wundo_jni {

// The folder for the settings store and the game's other files. Taken until the first
// nativeInit; later calls are logged and ignored (the store is open by then).
void setDataDir(const std::string& dir);

// Sets up files, store, sound and the bridge for the game. Call once, on the game's thread,
// before the first renderer initialisation.
void prepareEngine();

// Makes or resizes the offscreen screen to the surface's pixel size. False (logged) when it
// cannot be made.
bool prepareScreen(int width, int height);

} // namespace wundo_jni
