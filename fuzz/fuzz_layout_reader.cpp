// libFuzzer target: any bytes as a layout file. The parser must report, never crash or hang.
#include "engine/base/Log.h"
#include "engine/layout/LayoutParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A level above every real one: the reader's error lines stay off the fuzzer's output.
    static const bool quiet = (sugar::setStderrLevel(static_cast<sugar::LogLevel>(99)), true);
    (void)quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto result = sugar::LayoutParser::parse(text, "fuzz.xml");
    if (result.document) {
        // Touch what the builder reads, so a bad value shape shows up here.
        for (const auto& t : result.document->timelines) (void)t.duration;
        (void)result.document->root.find("position");
    }
    return 0;
}
