/*
 * Reads a stream line by line, parses each line and carries it out on the game before reading the
 * next. Failures of a command travel as a false result with the reason in `error_`, and run() adds
 * the line number and prints it. `quit_` is set by the quit command and ends the loop.
 */
#include "desktop/ScriptRunner.h"

#include "desktop/DesktopGame.h"
#include "desktop/ScriptCommand.h"
#include "engine/base/Log.h"

#include <cstdio>
#include <fstream>

namespace desktop {

int ScriptRunner::run(std::istream& in) {
    std::string line;
    // `quit_` is tested before getline, so nothing more is read after quit, which would otherwise
    // wait for input on a terminal.
    for (int number = 1; !quit_ && std::getline(in, line); ++number) {
        ScriptParse parsed = parseScriptLine(line, number);
        // Lines are not checked ahead: the commands before a bad line have already taken effect.
        if (!parsed.error.empty()) {
            std::fprintf(stderr, "wundo: %s\n", parsed.error.c_str());
            return 1;
        }
        if (!parsed.command) continue;
        if (!execute(*parsed.command)) {
            std::fprintf(stderr, "wundo: %s\n", scriptError(number, error_).c_str());
            return 1;
        }
        // Tested after each command so that no further one reaches a game that has ended. This
        // counts as success.
        if (game_.ended()) {
            SUGAR_LOGI("script: the game ended itself at line %d", number);
            break;
        }
    }
    return 0;
}

bool ScriptRunner::writeDump(const std::string& file) {
    const std::string json = game_.dump();
    if (file == "-") {
        // Written by length and flushed at once, so a program reading the pipe gets the dump
        // before the next command runs.
        std::fwrite(json.data(), 1, json.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << json;
    // Closing first writes out the buffer, so the test below also catches errors that show up only
    // then, such as a full disk.
    out.close();
    if (!out) {
        error_ = "cannot write the dump to '" + file + "'";
        return false;
    }
    return true;
}

bool ScriptRunner::execute(const ScriptCommand& c) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
    case Kind::Wait:
    case Kind::Frames:
        game_.stepFrames(c.frames);
        return true;
    case Kind::Tap:
        // Press and release follow each other with no stepFrames call between them; a script that
        // wants a longer press uses down, frames and up.
        game_.touchDown({c.x, c.y});
        game_.touchUp({c.x, c.y});
        return true;
    case Kind::Down:
        game_.touchDown({c.x, c.y});
        return true;
    case Kind::Move:
        game_.touchMove({c.x, c.y});
        return true;
    case Kind::Hover:
        game_.hover({c.x, c.y});
        return true;
    case Kind::Up:
        game_.touchUp({c.x, c.y});
        return true;
    case Kind::TapNode: {
        sugar::Vec2 at;
        // nodeCentre puts its reason into `error_`, which run() then prints.
        if (!game_.nodeCentre(c.text, at, error_)) return false;
        game_.touchDown(at);
        game_.touchUp(at);
        return true;
    }
    case Kind::KeyBack:
        game_.backKey();
        return true;
    case Kind::Key:
        // The parser has already accepted the name, so a command from a script finds its key here.
        if (auto key = desktopKeyNamed(c.text)) game_.key(*key);
        return true;
    case Kind::Text:
        game_.typeText(c.text);
        return true;
    case Kind::Idle:
        game_.idle();
        return true;
    case Kind::Background:
        game_.enterBackground();
        return true;
    case Kind::Foreground:
        game_.enterForeground();
        return true;
    case Kind::Screenshot:
        if (!game_.screenshot(c.text)) {
            error_ = "cannot save the screenshot '" + c.text + "'";
            return false;
        }
        return true;
    case Kind::Dump:
        return writeDump(c.text);
    case Kind::Quit:
        quit_ = true;
        return true;
    case Kind::Rewards:
        game_.dispatchRewards(c.rewards);
        return true;
    case Kind::Host:
        game_.hostCallback(c.text, c.json);
        return true;
    case Kind::Clock:
        game_.setClock(c.value);
        return true;
    }
    return true;
}

} // namespace desktop
