// How every screen and dialog loads its layout file: a fresh loader library that knows the
// engine's kinds and the screen's own class, a new reader, and the built root handed back
// unattached.
//
// A screen or dialog is a layer class with a companion `…Loader` (`sugar::NodeLoaderFor`), read
// by `readScreenLayout(className, loader, file)` (`LayoutLoading`): a fresh loader library
// with the engine's kinds and the class, a new reader, the root handed back unattached (and the
// timeline player when asked); `sceneWithLayer` wraps a full screen in a scene. A layout that
// cannot be read (cut short, garbage, a root of another class) gives no screen: a toast
// ("screen_open_fail") goes on the running scene, `sceneWithLayer` gives null, which the
// director refuses, so the player stays where they were; a main menu that cannot be read gives
// `damagedFilesScene()`, a plain page saying the game's files are damaged. The class declares its
// members and selectors in the tables of its `Screen` base (Classes/Screen.h), and fills its
// texts in its `onLoaded()` (`localizedText`, `setLocalizedText`).
#pragma once

#include "engine/base/Ref.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/TimelinePlayer.h"

#include <string>

namespace sugar {
class Node;
class Scene;
} // namespace sugar

// Reads the layout `file` ("MainScene.ccbi") with `loader` registered under `className`.
// Returns the root (autoreleased, not attached) or null when the file gives no tree (the reader
// has logged why): then the screen the player is on shows a toast that the screen could not be
// opened, and the player stays there. With `player`, the file's timeline player is handed out
// too.
sugar::Node* readScreenLayout(const std::string& className, sugar::NodeLoader* loader,
                              const std::string& file,
                              sugar::RefPtr<sugar::TimelinePlayer>* player = nullptr);

// The toast that a screen could not be opened, on `host` (the running scene when null).
void toastScreenNotOpened(sugar::Node* host);

// The error line of a layout whose root is not the screen's class, and the same toast.
void logWrongLayoutRoot(const std::string& className, const std::string& file);

// readScreenLayout for a screen whose root must be a T: null (logged) when it is something else.
template <class T>
T* readLayoutOf(const std::string& className, sugar::NodeLoader* loader, const std::string& file,
                sugar::RefPtr<sugar::TimelinePlayer>* player = nullptr) {
    sugar::Node* root = readScreenLayout(className, loader, file, player);
    auto* typed = dynamic_cast<T*>(root);
    if (root && !typed) logWrongLayoutRoot(className, file);
    return typed;
}
// A new scene holding the layer; null for a null layer (a screen that could not be read), which
// the director refuses to run, so the player stays on the screen they are on.
sugar::Scene* sceneWithLayer(sugar::Node* layer);

// The screen of last resort, for when not even the main menu can be read: a plain page saying
// that the game's files are damaged and how to mend that.
sugar::Scene* damagedFilesScene();
