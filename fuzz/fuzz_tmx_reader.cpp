// libFuzzer target: any bytes as a TMX tile map. The reader must report, never crash, hang or
// allocate without bound.
#include "engine/base/Log.h"
#include "engine/tilemap/TmxParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A level above every real one: the reader's error lines stay off the fuzzer's output.
    static const bool quiet = (sugar::setStderrLevel(static_cast<sugar::LogLevel>(99)), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = sugar::TmxParser::parse(text, "share/map/fuzz.tmx");
    if (result.map) {
        for (const auto& layer : result.map->layers)
            for (int row = 0; row < layer.height; ++row)
                for (int column = 0; column < layer.width; ++column)
                    (void)result.map->tileProperties(layer.gidAt(column, row));
    }
    return 0;
}
