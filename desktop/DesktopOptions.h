// The command line of the desktop program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

struct DesktopOptions {
    bool headless = false;
    std::string script;  // empty: play interactively; "-": read standard input
    std::string dataDir; // settings store, logs, analytics lines, share image
    std::string lang;    // "en", "zh" or empty (the system's language)
    std::optional<uint64_t> seed;
    int width = 640, height = 960; // window pixels (headless: the surface)
    bool sizeGiven = false;        // false: the window takes the largest size the display fits
    std::string config;            // online configuration JSON for the analytics plug-in
    std::string service;           // online service base address
    // What the phone's Feedback, More Games and Rate buttons open here (empty: not available).
    std::string feedbackUrl = WUNDO_FEEDBACK_URL, moreGamesUrl = WUNDO_MORE_GAMES_URL,
                rateUrl = WUNDO_RATE_URL;
    bool community = false; // the community service stand-in is enabled
    bool demo = false;      // open the engine demo scene instead of the game
    // Reward items (type id, value) the community service hands over once the game runs.
    std::vector<std::pair<std::string, unsigned>> rewards;
    std::string resources;        // empty: the compiled-in default
    std::optional<int64_t> clock; // fixed start of the wall clock (Unix seconds)
    // The log and the analytics lines go to files in the data folder (the web build, whose data
    // folder is the browser's storage, logs to the page's console instead).
    bool logFiles = true;
    // Ends the program once its first frame has been drawn and shown (the start-up benchmark);
    // headless, no script is needed then.
    bool quitAfterFirstFrame = false;
    bool help = false;
    bool version = false;
};

// The outcome of parsing: options, or an error to print with the usage.
struct OptionsParse {
    DesktopOptions options;
    std::string error;
};

// Parses argv (without the program name).
OptionsParse parseOptions(const std::vector<std::string>& args);

// The usage text.
std::string usageText();
// The program's version ("0.1").
const char* versionText();

// The default data folder: $XDG_DATA_HOME/wundo, else $HOME/.local/share/wundo, else ./wundo-data.
std::string defaultDataDir();

} // namespace desktop
