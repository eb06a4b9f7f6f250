// The "device_id" file of the data folder on arbitrary bytes: the identifier answered is always
// 32 lowercase hexadecimal digits, the stored one when its first line is one, and the same on every
// later call.
#include "FuzzSupport.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

bool isHexId(const std::string& id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static const std::string dir = [] {
        auto d =
            std::filesystem::temp_directory_path() / ("fuzz-device-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        sugar::FileUtils::getInstance()->setWritablePath(d.string());
        return d.string();
    }();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir + "/device_id", std::ios::binary | std::ios::trunc) << bytes;

    const std::string id = sugar::Device::deviceId();
    fuzzsupport::require(isHexId(id), "the identifier is 32 hexadecimal digits");
    const std::string firstLine = bytes.substr(0, bytes.find('\n'));
    if (isHexId(firstLine)) fuzzsupport::require(id == firstLine, "a stored identifier is kept");
    fuzzsupport::require(sugar::Device::deviceId() == id, "later calls answer the same one");
    return 0;
}
