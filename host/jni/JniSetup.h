// Getting the engine ready inside the JNI library: the data folder the host names, the content
// and the offscreen screen the library draws into (the host's surface is only a size here).
//
// `host/jni/` builds `libwundo.so`: `JNI_OnLoad` / `JNI_OnUnload`, the activity's natives
// (`Java_org_quenzolt_game_MainActivity_*`) and our renderer's (`GameRenderer`: data folder,
// init with the surface size, frame step, touches, Back, pause, resume, a bridge callback). The
// thread of the first `nativeInit` is the game's main thread; a call from any other thread is
// posted to the main queue and runs at the next frame. Java text crosses as UTF-16; a null or
// unconvertible string becomes empty text and is logged. Messages to the host go to the static
// `org.quenzolt.game.Bridge.onMessage(String)` when the host has that class. The library draws
// offscreen (the headless backend at the surface's size); a re-created surface is a new
// renderer, so the textures are really made again. `TestHooks` natives let the JVM test read
// coins, stored keys and the scene (tests/jni): they are only in the tests' copy of the library
// (tests/jni/JniTestHooks.cpp); a test checks that libwundo.so exports no hook.
#pragma once

#include <string>

namespace wundo_jni {

// Makes the engine and game contexts the library runs in, once, when the library is loaded:
// whatever the host calls from then on finds them. They live as long as the library (the
// process): at exit the JVM's threads end in no order we know, so nothing is torn down then.
void makeContexts();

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
