// Script lines on arbitrary bytes (a driver program may send anything on standard input): the
// parser must never crash, and every line comes out as exactly one of a command, nothing or an
// error that names its line.
// fuzz-links: wundo_desktop
#include "FuzzSupport.h"
#include "desktop/ScriptCommand.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t begin = 0;
    for (int number = 1; begin <= text.size(); ++number) {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos) end = text.size();
        const desktop::ScriptParse p =
            desktop::parseScriptLine(text.substr(begin, end - begin), number);
        if (!p.error.empty()) {
            fuzzsupport::require(!p.command, "a line with an error gives no command");
            const std::string prefix = "script line " + std::to_string(number) + ": ";
            fuzzsupport::require(p.error.rfind(prefix, 0) == 0, "an error names its line");
        } else if (p.command) {
            fuzzsupport::require(p.command->line == number, "a command keeps its line");
            fuzzsupport::require(p.command->frames >= 0, "no negative frame count");
            fuzzsupport::require(std::isfinite(p.command->x) && std::isfinite(p.command->y),
                                 "coordinates are numbers");
        }
        begin = end + 1;
    }
    return 0;
}
