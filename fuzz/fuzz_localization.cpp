// The text look-up on arbitrary bytes: it must never crash, and every key it accepted answers
// its text.
#include "FuzzSupport.h"
#include "engine/platform/Localization.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    auto* texts = sugar::Localization::getInstance();
    texts->loadText(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json");
    for (const std::string& key : texts->keys())
        fuzzsupport::require(texts->has(key), "a listed key has a text");
    const std::string missing = "no such key, surely";
    if (!texts->has(missing))
        fuzzsupport::require(texts->get(missing) == missing, "a missing key answers itself");
    return 0;
}
