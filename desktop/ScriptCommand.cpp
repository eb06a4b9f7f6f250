/*
 * Turns one line of script text into a ScriptCommand, an error or nothing. The first word is
 * looked up in a table that gives the command's kind and the shape of its arguments, and the shape
 * selects the checks and the fields to fill. The command is handed over only once everything has
 * passed, so a result never holds both a command and an error. Times are converted to frames here,
 * at 60 frames a second.
 */
#include "desktop/ScriptCommand.h"

#include "desktop/ParseNumber.h"

#include <cmath>
#include <map>
#include <sstream>

namespace desktop {
namespace {

using Kind = ScriptCommand::Kind;

// A day of virtual time is more than any script needs; beyond it a number is a typo.
constexpr long kMaxFrames = 24L * 3600 * 60;

// `args` names an argument shape shared by several commands, so a new command with a known shape
// needs no parsing code of its own, just a table entry and its kind.
struct Spec {
    Kind kind;
    enum Args { None, Count, Seconds, Point, Rest, RestOptional, Word, Pairs, Callback } args;
};

// Built on the first call and kept for the whole run, so references to its entries stay valid.
const std::map<std::string, Spec>& commands() {
    static const std::map<std::string, Spec> table = {
        {"wait", {Kind::Wait, Spec::Seconds}},
        {"frames", {Kind::Frames, Spec::Count}},
        {"tap", {Kind::Tap, Spec::Point}},
        {"down", {Kind::Down, Spec::Point}},
        {"move", {Kind::Move, Spec::Point}},
        {"hover", {Kind::Hover, Spec::Point}},
        {"up", {Kind::Up, Spec::Point}},
        {"tap-node", {Kind::TapNode, Spec::Rest}},
        {"key", {Kind::KeyBack, Spec::Word}},
        {"text", {Kind::Text, Spec::RestOptional}},
        {"idle", {Kind::Idle, Spec::None}},
        {"background", {Kind::Background, Spec::None}},
        {"foreground", {Kind::Foreground, Spec::None}},
        {"screenshot", {Kind::Screenshot, Spec::Rest}},
        {"dump", {Kind::Dump, Spec::Rest}},
        {"quit", {Kind::Quit, Spec::None}},
        {"rewards", {Kind::Rewards, Spec::Pairs}},
        {"host", {Kind::Host, Spec::Callback}},
        {"clock", {Kind::Clock, Spec::Count}},
    };
    return table;
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// NaN must be stopped here: it compares false both with `< 0` and with the frame limit, so a wait
// would let it through to the rounding.
bool parseFinite(const std::string& word, float& out) {
    return parseNumber(word, out) && std::isfinite(out);
}

// Removing '\r' lets scripts with Windows line endings work, since getline leaves it at the end of
// the line.
std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

} // namespace

std::string scriptError(int line, const std::string& what) {
    return "script line " + std::to_string(line) + ": " + what;
}

ScriptParse parseScriptLine(const std::string& raw, int line) {
    ScriptParse result;
    const std::string text = trim(raw);
    // '#' starts a comment only as the first character after the blanks; in "tap 1 2 # here" the
    // extra words make the argument count wrong.
    if (text.empty() || text[0] == '#') return result;

    size_t cut = text.find_first_of(" \t");
    const std::string name = text.substr(0, cut);
    // `rest` keeps the spacing inside the arguments and `args` loses it: for "text a  b" rest
    // still has both spaces. Commands that take free text use rest, the others args.
    const std::string rest = cut == std::string::npos ? "" : trim(text.substr(cut));
    const std::vector<std::string> args = words(rest);

    // Returns a copy of `result` with the error set and no command, so a half-filled `cmd` is
    // dropped.
    auto fail = [&](const std::string& what) {
        result.error = scriptError(line, what);
        return result;
    };
    auto found = commands().find(name);
    if (found == commands().end()) return fail("unknown command '" + name + "'");
    const Spec& spec = found->second;

    ScriptCommand cmd;
    cmd.kind = spec.kind;
    cmd.line = line;
    switch (spec.args) {
    case Spec::None:
        if (!args.empty()) return fail("'" + name + "' takes no arguments");
        break;
    case Spec::Count: {
        long long n = 0;
        if (args.size() != 1 || !parseNumber(args[0], n) || n < 0)
            return fail("'" + name + "' needs one whole number of 0 or more");
        // Only frames has an upper limit, tested before the number is narrowed to long; the other
        // commands of this shape keep the full value.
        if (cmd.kind == Kind::Frames) {
            if (n > kMaxFrames) return fail("too many frames (at most a day of play)");
            cmd.frames = static_cast<long>(n);
        } else {
            cmd.value = n;
        }
        break;
    }
    case Spec::Seconds: {
        float seconds = 0;
        if (args.size() != 1 || !parseFinite(args[0], seconds) || seconds < 0)
            return fail("'" + name + "' needs a number of seconds of 0 or more");
        // The limit is 24 * 3600 * 60 = 5184000 frames, so 86400 seconds just passes. Testing
        // before rounding keeps huge values away from lround.
        if (seconds * 60 > kMaxFrames) return fail("wait too long (at most a day of play)");
        // Rounds to the nearest frame: 1.5 seconds is 90 frames, 0.01 seconds (0.6 frames) is 1,
        // and 0.005 seconds (0.3 frames) is 0.
        cmd.frames = std::lround(seconds * 60);
        break;
    }
    case Spec::Point:
        if (args.size() != 2 || !parseFinite(args[0], cmd.x) || !parseFinite(args[1], cmd.y))
            return fail("'" + name + "' needs two numbers: X Y in design points");
        break;
    // The whole remainder is one argument, so file names and node paths may contain spaces without
    // quotes.
    case Spec::Rest:
        if (rest.empty()) return fail("'" + name + "' needs an argument");
        cmd.text = rest;
        break;
    case Spec::RestOptional:
        cmd.text = rest;
        break;
    case Spec::Word:
        // The table presets KeyBack. "back" enters neither branch and keeps that kind, while other
        // known names switch it to Key and carry the name in `text`.
        if (args.size() == 1 && args[0] != "back" && desktopKeyNamed(args[0])) {
            cmd.kind = Kind::Key;
            cmd.text = args[0];
        } else if (args.size() != 1 || args[0] != "back") {
            return fail("'key' takes back, escape, enter, space, tab, left, right, up, down, "
                        "pageup or pagedown");
        }
        break;
    case Spec::Pairs:
        // An even count means each id has a value: "1 20 2 30" becomes (1, 20) and (2, 30).
        if (args.empty() || args.size() % 2 != 0)
            return fail("'rewards' needs pairs of TYPEID VALUE");
        for (size_t i = 0; i < args.size(); i += 2) {
            unsigned value = 0;
            if (!parseNumber(args[i + 1], value))
                return fail("reward value '" + args[i + 1] + "' is not a whole number");
            cmd.rewards.emplace_back(args[i], value);
        }
        break;
    case Spec::Callback: {
        if (args.empty()) return fail("'host' needs a callback name");
        cmd.text = args[0];
        // The JSON is cut from `rest` rather than joined from `args`, so blanks inside its strings
        // survive. It is not checked here.
        size_t at = rest.find_first_of(" \t");
        cmd.json = at == std::string::npos ? "" : trim(rest.substr(at));
        break;
    }
    }
    result.command = std::move(cmd);
    return result;
}

// Names match exactly, in lower case. The parser uses this to accept a name and the runner to get
// the key for it.
std::optional<sugar::Key> desktopKeyNamed(const std::string& name) {
    static const std::map<std::string, sugar::Key> keys = {
        {"escape", sugar::Key::Escape}, {"enter", sugar::Key::Enter},
        {"space", sugar::Key::Space},   {"tab", sugar::Key::Tab},
        {"left", sugar::Key::Left},     {"right", sugar::Key::Right},
        {"up", sugar::Key::Up},         {"down", sugar::Key::Down},
        {"pageup", sugar::Key::PageUp}, {"pagedown", sugar::Key::PageDown},
        {"h", sugar::Key::H},
    };
    auto it = keys.find(name);
    if (it == keys.end()) return std::nullopt;
    return it->second;
}

} // namespace desktop
