// Runs the `wundo` program headless on a script in a fresh data folder and hands back what it
// wrote: the exit status, standard output and error, and the JSON of its dumps.
#pragma once

#include <jansson.h>

#include <cstdio>
#include <string>
#include <vector>

struct WundoRun {
    int status = -1;
    std::string out;
    std::string err;
    std::string folder; // where the run happened: the script, its outputs, data/

    enum class Mode {
        ScriptFile,  // --headless --script FILE
        Stdin,       // --headless --script -, the script fed on standard input
        NoDisplay,   // a window asked for, with DISPLAY and WAYLAND_DISPLAY unset
        WithService, // as ScriptFile, through tools/run-with-service.sh (what ./dev run does)
        Window,      // the real window (OpenGL) under a private xvfb-run server, no sound
    };
    // Runs the script with the options (after --headless and a fresh --data-dir).
    static WundoRun run(const std::string& script, const std::vector<std::string>& options = {},
                        Mode mode = Mode::ScriptFile);
    // Reads a file the run wrote into its folder (a dump named with a relative path lands there).
    std::string file(const std::string& name) const;
    // A dump the run wrote, parsed (null when missing or not JSON; caller decrefs).
    json_t* dump(const std::string& name) const;
};

// A `wundo --headless --script -` that a test drives in turns: it sends commands and reads
// each dump (`dump -`) from standard output before it sends more.
class WundoDriver {
public:
    // Starts the program on the data folder (kept between drivers, so a later one finds what an
    // earlier one stored), with the options after --headless.
    WundoDriver(const std::string& dataDir, const std::vector<std::string>& options = {});
    // Ends the program if it still runs (quit, then waits).
    ~WundoDriver();
    WundoDriver(const WundoDriver&) = delete;
    WundoDriver& operator=(const WundoDriver&) = delete;

    bool running() const { return pid_ > 0; }
    // Sends script lines as they stand (each ending in a newline).
    void send(const std::string& lines);
    // Sends `dump -` and reads the dump; null when the program ended first (caller decrefs).
    json_t* dump();
    // Ends the program at once with SIGKILL, wherever it is.
    void kill();
    // Sends quit and waits; the exit status (-1 when it did not exit normally).
    int quit();

private:
    int wait();

    int pid_ = -1;
    int toGame_ = -1;
    FILE* fromGame_ = nullptr;
};

// Depth first: the first node (self included) whose key holds the text.
const json_t* findNode(const json_t* node, const char* key, const std::string& value);

// Holds a parsed dump (or any JSON a test owns) and lets it go at the end of the scope.
struct JsonRef {
    json_t* json = nullptr;
    ~JsonRef() { json_decref(json); }
};

// The string under the key ("" when it has none), and the number (0 when it has none).
std::string text(const json_t* object, const char* key);
double number(const json_t* object, const char* key);
long long integer(const json_t* object, const char* key);
