// The settings store's text values on arbitrary bytes: whatever text is set under whatever key
// reads back byte for byte, stays a text (a read of another type gets its default), and shows
// up in the listing.
#include "FuzzSupport.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static sugar::UserDefault store;
    static int runs = 0;
    // A fresh store now and then, so the table does not grow for the whole run.
    if (runs++ % 500 == 0) store.open(":memory:");

    // The key is the input up to its first NUL (keys are C strings), the value all after it.
    const char* bytes = reinterpret_cast<const char*>(data);
    const char* nul = static_cast<const char*>(std::memchr(bytes, '\0', size));
    std::string key(bytes, nul ? nul : bytes + size);
    std::string value = nul ? std::string(nul + 1, bytes + size) : std::string();

    store.setStringForKey(key.c_str(), value);
    fuzzsupport::require(store.getStringForKey(key.c_str(), "default") == value,
                         "a text reads back as it was set");
    fuzzsupport::require(store.getIntegerForKey(key.c_str(), 42) == 42,
                         "a text read as an integer gives the default");
    fuzzsupport::require(store.getBoolForKey(key.c_str(), true),
                         "a text read as a flag gives the default");

    store.setStringForKey(key.c_str(), value + value);
    auto list = store.entries();
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const sugar::UserDefault::Entry& e) { return e.key == key; });
    fuzzsupport::require(it != list.end() && it->type == sugar::UserDefault::Type::String &&
                             it->value.asString() == value + value,
                         "the listing shows the last text set");
    return 0;
}
