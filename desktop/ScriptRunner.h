// Runs a script (docs/script.md) against the desktop game, line by line as the lines arrive.
#pragma once

#include <istream>
#include <string>

namespace desktop {

class DesktopGame;
struct ScriptCommand;

class ScriptRunner {
public:
    explicit ScriptRunner(DesktopGame& game) : game_(game) {}

    // Runs every command of the stream until its end, `quit`, an error or the game ending by
    // itself. Returns the exit status: 0 done, 1 a script error (printed with its line).
    int run(std::istream& in);

private:
    // Runs one command; false with `error_` set when it failed.
    bool execute(const ScriptCommand& command);
    bool writeDump(const std::string& file);

    DesktopGame& game_;
    std::string error_;
    bool quit_ = false;
};

} // namespace desktop
