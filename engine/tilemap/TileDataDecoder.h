// Turns the text of a TMX layer's <data> element into gids: CSV, base64 of little-endian
// 32-bit gids, and base64 of the same bytes compressed with zlib or gzip.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sugar {

class TileDataDecoder {
public:
    enum class Compression { None, Zlib, Gzip };

    // Comma-separated decimal gids (whitespace and newlines allowed); exactly `count` of them.
    static bool decodeCsv(std::string_view text, size_t count, std::vector<uint32_t>& gids,
                          std::string& why);
    // Base64 (whitespace allowed) of `count` gids, optionally compressed.
    static bool decodeBase64(std::string_view text, Compression compression, size_t count,
                             std::vector<uint32_t>& gids, std::string& why);

    // The bytes of standard base64 text (whitespace skipped); false on a bad character or length.
    static bool base64(std::string_view text, std::string& bytes);
    // Inflates a zlib or gzip stream that must come to exactly `expected` bytes.
    static bool inflate(std::string_view compressed, size_t expected, std::string& bytes,
                        std::string& why);
};

} // namespace sugar
