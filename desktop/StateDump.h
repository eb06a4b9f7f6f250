// The JSON the script command `dump` writes: the running scene's node tree and what the game
// has told the outside world (settings, audio, host messages, analytics). Schema: docs/dump.md.
#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sugar {
class Node;
}

namespace desktop {

// Everything a dump shows besides the scene, gathered by the caller.
struct DumpState {
    uint64_t frame = 0;       // frames run since start
    double seconds = 0;       // virtual seconds run
    int64_t clock = 0;        // the wall clock, Unix seconds
    bool background = false;  // the application is in the background
    sugar::ValueMap settings; // every key of the settings store, typed
    std::string musicTrack;   // "" when none was started
    std::string musicState;   // "playing", "paused" or "stopped"
    bool musicLoop = false;
    std::vector<std::string> effects;      // sound effects played since the last dump
    std::vector<std::string> hostMessages; // JSON texts, since start
    std::vector<std::string> analytics;    // JSON texts, since start
};

// The dump as JSON text (pretty, ends with a newline). `scene` may be null.
std::string dumpJson(const sugar::Node* scene, const DumpState& state);

// A property-list value as JSON text (maps as objects, vectors as arrays).
std::string valueJson(const sugar::Value& value);

} // namespace desktop
