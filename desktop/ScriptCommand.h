// One line of a desktop script, parsed.
//
// A script drives the game one command a line; blank lines and lines starting with `#` are
// skipped. The language is described in docs/script.md.
#pragma once

#include "engine/input/KeypadDelegate.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

struct ScriptCommand {
    enum class Kind {
        Wait,       // wait SECONDS: virtual time, turned into frames
        Frames,     // frames N
        Tap,        // tap X Y
        Down,       // down X Y
        Move,       // move X Y
        Hover,      // hover X Y
        Up,         // up X Y
        TapNode,    // tap-node PATH
        KeyBack,    // key back
        Key,        // key escape|enter|space|tab|left|right|up|down|pageup|pagedown
        Text,       // text STRING
        Idle,       // idle: until no HTTP request is under way
        Background, // background
        Foreground, // foreground
        Screenshot, // screenshot FILE
        Dump,       // dump FILE (- for stdout)
        Quit,       // quit
        Rewards,    // rewards TYPEID VALUE [TYPEID VALUE ...]
        Host,       // host CALLBACK [JSON]
        Clock,      // clock SECONDS
    };

    Kind kind = Kind::Quit;
    int line = 0;        // 1-based line in the script
    long frames = 0;     // Wait, Frames
    float x = 0, y = 0;  // Tap, Down, Move, Up (design points, origin bottom-left)
    long long value = 0; // Clock
    std::string text;    // TapNode path, Text, Screenshot/Dump file, Host callback, Key name
    std::string json;    // Host parameters (may be empty)
    std::vector<std::pair<std::string, unsigned>> rewards; // Rewards items
};

// The outcome of parsing one line: a command, nothing (blank or comment), or an error.
struct ScriptParse {
    std::optional<ScriptCommand> command;
    std::string error; // empty when the line is fine
};

// Parses one script line. `line` is its 1-based number, kept in the command and the error.
ScriptParse parseScriptLine(const std::string& text, int line);

// The error message a script run prints: "script line N: what is wrong".
std::string scriptError(int line, const std::string& what);

// The key a script names ("enter", "pageup", ...), if it is one.
std::optional<sugar::Key> desktopKeyNamed(const std::string& name);

} // namespace desktop
