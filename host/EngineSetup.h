// Getting the engine ready before the first surface arrives, the same way for every host (the
// desktop program and the JNI library): where the content is, where the game may write, the
// settings store and the sound backend.
#pragma once

#include <memory>
#include <string>

namespace sugar {
class AudioBackend;
}

struct EngineSetup {
    std::string resources; // the content folder (absolute)
    std::string dataDir;   // the data folder: settings store, device id, share image
    // The sound comes from here; null keeps the engine's own (the SDL mixer).
    std::unique_ptr<sugar::AudioBackend> audio;

    // Points the file look-up at the content and the data folder, opens "settings.db" in the
    // data folder and installs the audio backend. False with `error` set when the data folder
    // cannot be made (the store then runs in memory, logged).
    bool apply(std::string& error);

    // The content folder, found from where the program (or the library) is: the nearest
    // "share/wundo" in its folder or above it (<prefix>/share/wundo when installed, the build
    // folder's share/wundo, a link to the content, in the build tree). Nothing of the source
    // tree is compiled in.
    static std::string defaultResources();
};
