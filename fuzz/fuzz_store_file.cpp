// The settings store's file as it is found on disk, on arbitrary bytes (often a real store file
// with some bytes changed): opening never fails where a file can be written, a damaged file is
// moved aside with what still reads kept, and afterwards the store reads, writes and lists.
#include "FuzzSupport.h"
#include "engine/platform/UserDefault.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    for (const auto& entry : fs::directory_iterator(dir)) fs::remove(entry.path());
    const std::string file = (dir / "settings.db").string();
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    sugar::UserDefault store;
    fuzzsupport::require(store.open(file), "a file in a writable folder always opens");
    for (const auto& entry : store.entries()) {
        const char* key = entry.key.c_str();
        switch (entry.type) {
        case sugar::UserDefault::Type::String:
            fuzzsupport::require(store.getStringForKey(key, "\x01") == entry.value.asString() ||
                                     entry.key.find('\0') != std::string::npos,
                                 "a listed text reads back");
            break;
        case sugar::UserDefault::Type::Integer:
            store.getIntegerForKey(key, 0);
            break;
        case sugar::UserDefault::Type::Boolean:
            store.getBoolForKey(key, false);
            break;
        }
    }
    store.setIntegerForKey("prop", 12);
    {
        sugar::UserDefault::Batch batch(store);
        store.setIntegerForKey("checkin", 7);
        store.setStringForKey("mycode", "ABCD2345");
    }
    fuzzsupport::require(store.getIntegerForKey("prop", 10) == 12 &&
                             store.getIntegerForKey("checkin", 0) == 7 &&
                             store.getStringForKey("mycode") == "ABCD2345",
                         "the store takes sets once open");
    store.close();
    return 0;
}
