// The property-list reader on arbitrary bytes: it must never crash, and whatever it accepts
// must survive being written and read again unchanged.
#include "FuzzSupport.h"
#include "engine/platform/PlistReader.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    std::string xml(reinterpret_cast<const char*>(data), size);
    std::string error;
    sugar::Value value = sugar::PlistReader::parsePlist(xml, "fuzz.plist", &error);
    fuzzsupport::require(value.isNull() != error.empty(), "a null result comes with an error");
    if (value.isNull()) return 0;
    std::string written = sugar::PlistReader::writePlist(value);
    sugar::Value again = sugar::PlistReader::parsePlist(written, "rewritten.plist", &error);
    fuzzsupport::require(!again.isNull(), "a written plist reads back");
    fuzzsupport::require(sugar::PlistReader::writePlist(again) == written,
                         "a written plist reads back unchanged");
    return 0;
}
