// The desktop program's command line and its --config file on arbitrary bytes. The input up to
// its first NUL byte pair is the argument list (arguments apart at each NUL), the rest the
// online configuration file: parsing either gives an error or options within their bounds, and
// the file is read to exactly what its text holds.
// fuzz-links: wundo_desktop
#include "FuzzSupport.h"

#include "Classes/bridge/OnlineConfig.h"
#include "desktop/DesktopOptions.h"

#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const size_t split = bytes.find(std::string("\0\0", 2));
    const std::string line = bytes.substr(0, split);
    const std::string configText = split == std::string::npos ? "" : bytes.substr(split + 2);

    std::vector<std::string> args;
    for (size_t begin = 0; begin <= line.size();) {
        size_t end = line.find('\0', begin);
        if (end == std::string::npos) end = line.size();
        args.push_back(line.substr(begin, end - begin));
        begin = end + 1;
    }
    const desktop::OptionsParse parsed = desktop::parseOptions(args);
    if (parsed.error.empty()) {
        const desktop::DesktopOptions& o = parsed.options;
        fuzzsupport::require(o.width >= 16 && o.width <= 8192 && o.height >= 16 && o.height <= 8192,
                             "the window size is within bounds");
        fuzzsupport::require(o.lang.empty() || o.lang == "en" || o.lang == "zh",
                             "the language is en, zh or the system's");
        fuzzsupport::require(!o.dataDir.empty(), "there is a data folder");
        fuzzsupport::require(!o.clock || *o.clock >= 0, "a fixed clock is not negative");
    }

    static const std::string path = "/tmp/fuzz-config-" + std::to_string(::getpid()) + ".json";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << configText;
    const OnlineConfig fromFile = OnlineConfig::fromFile(path);
    const OnlineConfig fromText = OnlineConfig::fromJson(configText, path);
    fuzzsupport::require(fromFile.values() == fromText.values(),
                         "the file reads to what its text holds");
    return 0;
}
