// wundo: the game on the desktop, in a window or headless under a script (docs/script.md).
#include "desktop/DesktopGame.h"
#include "desktop/DesktopOptions.h"
#include "desktop/ScriptRunner.h"

#include <cstdio>
#include <fstream>
#include <iostream>

// The exit code is 2 for options that do not parse and 1 for a script that cannot be opened;
// otherwise it comes from the game or the runner, or is 0 after help and version.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::OptionsParse parsed = desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "wundo: %s\n%s", parsed.error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    const desktop::DesktopOptions& options = parsed.options;
    if (options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("wundo %s\n", desktop::versionText());
        return 0;
    }

    // Opened before the game is built, so a wrong path ends the program first. For "-" or no
    // script the stream stays closed.
    std::ifstream file;
    if (!options.script.empty() && options.script != "-") {
        file.open(options.script);
        if (!file) {
            std::fprintf(stderr, "wundo: cannot read the script %s\n", options.script.c_str());
            return 1;
        }
    }

    desktop::DesktopGame game(options);
    std::string error;
    if (int status = game.start(error)) {
        std::fprintf(stderr, "wundo: %s\n", error.c_str());
        return status;
    }
    // This goes first, so a script given along with it is opened but not run.
    if (options.quitAfterFirstFrame) return game.runToFirstFrame();
    if (options.script.empty()) return game.runWindow();
    desktop::ScriptRunner runner(game);
    // The runner reads straight from the stream, standard input for "-".
    return runner.run(options.script == "-" ? std::cin : file);
}
