// wundo: the game on the desktop. See docs/script.md for the scripted mode.
#include "desktop/DesktopOptions.h"

#include <cstdio>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::OptionsParse parsed = desktop::parseOptions(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "wundo: %s\n%s", parsed.error.c_str(), desktop::usageText().c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    return 0;
}
