/*
 * Turns the argument list into a filled DesktopOptions, or stops at the first problem with a
 * message in `error`. An argument that starts with "--" is split at its '=', then handled as a
 * flag or looked up in a table of setters that write straight into the options being built. A
 * setter returns false to refuse its value, and the loop words the message for it. The rule that
 * spans two options and the data folder default come after the loop, so the order of the arguments
 * doesn't matter to them.
 */
#include "desktop/DesktopOptions.h"

#include "desktop/ParseNumber.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace desktop {
namespace {

// Both halves must be numbers to their last character, so "800x600" gives 800 and 600 while
// "800x600x2" fails on "600x2". w and h may already be changed when this returns false.
bool parseSize(const std::string& text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return parseNumber(text.substr(0, x), w) && parseNumber(text.substr(x + 1), h) && w >= 16 &&
           h >= 16 && w <= 8192 && h <= 8192;
}

// "1:20,2:30": type id and value pairs.
bool parseRewards(const std::string& text, std::vector<std::pair<std::string, unsigned>>& out) {
    out.clear();
    size_t begin = 0;
    // `<=` lets a trailing comma be seen: in "1:20," begin reaches text.size(), the item read
    // there is empty, has no colon and is refused. An empty text fails the same way.
    while (begin <= text.size()) {
        size_t end = text.find(',', begin);
        const std::string item = text.substr(begin, end == std::string::npos ? end : end - begin);
        size_t colon = item.find(':');
        unsigned value = 0;
        // The id must not be empty but is otherwise kept as text. Only the first colon splits, so
        // "1:2:3" fails because "2:3" is not a whole number.
        if (colon == 0 || colon == std::string::npos || !parseNumber(item.substr(colon + 1), value))
            return false;
        out.emplace_back(item.substr(0, colon), value);
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    return !out.empty();
}

} // namespace

std::string usageText() {
    return "usage: wundo [options]\n"
           "  --headless          no window: the virtual clock and the headless backend\n"
           "  --script FILE       run the commands of FILE (- for standard input)\n"
           "  --data-dir DIR      settings, logs, analytics lines and share image\n"
           "                      (default $XDG_DATA_HOME/wundo or ~/.local/share/wundo)\n"
           "  --lang en|zh        the device language\n"
           "  --seed N            seed every random source\n"
           "  --size WxH          window size in pixels (default: the largest the screen\n"
           "                      fits; headless 640x960)\n"
           "  --config FILE       online configuration JSON for the analytics plug-in\n"
           "  --service URL       base address of the online service\n"
           "  --feedback-url URL  what Feedback opens in the browser (empty: not available)\n"
           "  --more-games-url URL  what More Games and the exchange offer open\n"
           "  --rate-url URL      the page Rate opens\n"
           "  --community         enable the community service\n"
           "  --rewards T:V,...   the community service hands over these rewards at start\n"
           "                      (type id T, value V; type 1 is coins)\n"
           "  --demo              open the engine demo scene instead of the game\n"
           "  --resources DIR     the game's Resources folder\n"
           "  --clock SECONDS     start the wall clock at this Unix time\n"
           "  --quit-after-first-frame  end once the first frame is drawn and shown\n"
           "  --version           the version\n"
           "  --help              this text\n"
           "Script commands: see docs/script.md.\n";
}

const char* versionText() {
    return WUNDO_VERSION;
}

std::string defaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the folder would become "/wundo"
    // at the root of the file system.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/wundo";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/wundo";
    return "wundo-data";
}

OptionsParse parseOptions(const std::vector<std::string>& args) {
    OptionsParse out;
    // The setters below hold references into `out`, so they may only run while this call is
    // active.
    DesktopOptions& o = out.options;
    using Setter = std::function<bool(const std::string&)>;
    // Builds a setter for one text option. It refers to the option field itself, not to this
    // lambda's parameter, so it stays usable after the lambda returns. An empty value is refused,
    // so `--script=` is an error.
    auto text = [](std::string& field) {
        return Setter([&field](const std::string& v) {
            field = v;
            return !v.empty();
        });
    };
    const std::map<std::string, Setter> valued = {
        {"--script", text(o.script)},
        {"--data-dir", text(o.dataDir)},
        {"--config", text(o.config)},
        {"--service", text(o.service)},
        {"--feedback-url", text(o.feedbackUrl)},
        {"--more-games-url", text(o.moreGamesUrl)},
        {"--rate-url", text(o.rateUrl)},
        {"--resources", text(o.resources)},
        {"--lang",
         [&o](const std::string& v) {
             o.lang = v;
             return v == "en" || v == "zh";
         }},
        {"--seed",
         [&o](const std::string& v) {
             // Parsed into a local first because the field is an optional: it stays unset unless
             // the whole value is good.
             uint64_t n = 0;
             if (!parseNumber(v, n)) return false;
             o.seed = n;
             return true;
         }},
        {"--size",
         [&o](const std::string& v) { return o.sizeGiven = parseSize(v, o.width, o.height); }},
        {"--rewards", [&o](const std::string& v) { return parseRewards(v, o.rewards); }},
        {"--clock",
         [&o](const std::string& v) {
             int64_t n = 0;
             // Zero is accepted as a start time; negative times are refused.
             if (!parseNumber(v, n) || n < 0) return false;
             o.clock = n;
             return true;
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool inlineValue = false;
        // The rfind at position 0 is a "starts with" test. Only the first '=' splits, so
        // "--service=a=b" has the value "a=b". "-h=1" is not split and ends as an unknown option.
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        if (name == "--headless" || name == "--community" || name == "--demo" || name == "--help" ||
            name == "-h" || name == "--version" || name == "--quit-after-first-frame") {
            // Refusing a value keeps `--demo=0` from switching the demo on.
            if (inlineValue) {
                out.error = name + " takes no value";
                return out;
            }
            if (name == "--headless")
                o.headless = true;
            else if (name == "--community")
                o.community = true;
            else if (name == "--demo")
                o.demo = true;
            else if (name == "--version")
                o.version = true;
            else if (name == "--quit-after-first-frame")
                o.quitAfterFirstFrame = true;
            else
                o.help = true;
            // Help and version don't end the parse: `--help --bogus` still reports the unknown
            // option.
            continue;
        }
        auto found = valued.find(name);
        if (found == valued.end()) {
            out.error = "unknown option '" + name + "'";
            return out;
        }
        if (!inlineValue) {
            if (i + 1 >= args.size()) {
                out.error = name + " needs a value";
                return out;
            }
            // The next argument is taken as it stands, even when it looks like an option:
            // `--script --demo` names a script "--demo". Advancing i keeps the loop from reading
            // the value again as an option.
            value = args[++i];
        }
        // A repeated option runs its setter again, so the last one wins; a second `--rewards`
        // replaces the first list instead of adding to it.
        if (!found->second(value)) {
            out.error = "bad value '" + value + "' for " + name;
            return out;
        }
    }
    // Checked here because either option may come first on the command line.
    if (o.quitAfterFirstFrame && !o.script.empty()) {
        out.error = "--quit-after-first-frame runs no script";
        return out;
    }
    if (o.dataDir.empty()) o.dataDir = defaultDataDir();
    return out;
}

} // namespace desktop
