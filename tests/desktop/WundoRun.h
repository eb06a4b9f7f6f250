// Runs the `wundo` program headless on a script in a fresh data folder and hands back what it
// wrote: the exit status, standard output and error, and the JSON of its dumps.
#pragma once

#include <jansson.h>

#include <string>
#include <vector>

struct WundoRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string folder; // where the run happened: the script, its outputs, data/

    enum class Mode {
        ScriptFile, // --headless --script FILE
        Stdin,      // --headless --script -, the script fed on standard input
        NoDisplay,  // a window asked for, with DISPLAY and WAYLAND_DISPLAY unset
    };
    // Runs the script with the options (after --headless and a fresh --data-dir).
    static WundoRun run(const std::string& script, const std::vector<std::string>& options = {},
                        Mode mode = Mode::ScriptFile);
    // Reads a file the run wrote into its folder (a dump named with a relative path lands there).
    std::string file(const std::string& name) const;
    // A dump the run wrote, parsed (null when missing or not JSON; caller decrefs).
    json_t* dump(const std::string& name) const;
};

// Depth first: the first node (self included) whose key holds the text.
const json_t* findNode(const json_t* node, const char* key, const std::string& value);
