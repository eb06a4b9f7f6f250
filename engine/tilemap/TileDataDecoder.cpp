/*
 * Decodes a tile layer's text into exactly the number of gids the layer has cells, or fails with a
 * reason in `why`. CSV is parsed directly. Base64 text goes through base64(), then inflate() if it
 * is compressed, and the bytes are then joined into gids. The size is checked on each path, so
 * after success the caller can index the gids by cell; after a failure they are not to be used.
 */
#include "engine/tilemap/TileDataDecoder.h"

#include <zlib.h>

#include <charconv>

namespace sugar {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Gives the digit's 6-bit value, or -1 for other characters; base64() deals with spaces and '='
// before asking.
int base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

} // namespace

bool TileDataDecoder::decodeCsv(std::string_view text, size_t count, std::vector<uint32_t>& gids,
                                std::string& why) {
    gids.clear();
    gids.reserve(count);
    size_t i = 0;
    while (true) {
        while (i < text.size() && isSpace(text[i])) ++i;
        // Reaching the end here is also allowed after a comma, so "1,2," is read as two gids.
        if (i == text.size()) break;
        uint32_t gid = 0;
        // Parsing into an unsigned 32-bit value rejects a minus sign and numbers above 4294967295,
        // but takes gids that use the top bits.
        auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), gid);
        if (ec != std::errc()) {
            why = "bad CSV entry at character " + std::to_string(i + 1) + " (expected a gid)";
            return false;
        }
        // Checked before storing, so overlong text stops at the first extra gid.
        if (gids.size() == count) {
            why = "more than " + std::to_string(count) + " gids";
            return false;
        }
        gids.push_back(gid);
        i = static_cast<size_t>(end - text.data());
        while (i < text.size() && isSpace(text[i])) ++i;
        if (i == text.size()) break;
        if (text[i] != ',') {
            why = "bad CSV separator at character " + std::to_string(i + 1);
            return false;
        }
        ++i;
    }
    if (gids.size() != count) {
        why = std::to_string(gids.size()) + " gids where the layer has " + std::to_string(count) +
              " cells";
        return false;
    }
    return true;
}

// Collects 6 bits per digit and emits a byte whenever 8 are waiting. For "TWFu", T (19) and W (22)
// make 12 bits, 1238; shifting by 4 gives 77, the first byte, and 4 bits wait for the next digit.
// Older bits shifted out of acc have already been emitted.
bool TileDataDecoder::base64(std::string_view text, std::string& bytes) {
    bytes.clear();
    bytes.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0, digits = 0, padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            ++digits;
            continue;
        }
        int d = base64Digit(c);
        if (d < 0 || padding > 0) return false; // a foreign character, or data after '='
        acc = (acc << 6) | static_cast<uint32_t>(d);
        bits += 6;
        ++digits;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    // Padding counts as digits, so "TQ==" has four and yields one byte, its 4 leftover bits being
    // dropped.
    return digits % 4 == 0 && padding <= 2;
}

bool TileDataDecoder::inflate(std::string_view compressed, size_t expected, std::string& bytes,
                              std::string& why) {
    bytes.assign(expected + 1, '\0'); // one spare byte shows a stream that is too long
    z_stream zs{};
    // 15 + 32: a zlib or a gzip header, told apart by the header itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        why = "the decompressor could not start";
        return false;
    }
    // zlib's input pointer is not const by default, but inflate() only reads through it.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    zs.avail_in = static_cast<uInt>(compressed.size());
    zs.next_out = reinterpret_cast<Bytef*>(bytes.data());
    zs.avail_out = static_cast<uInt>(bytes.size());
    // All input and the whole output buffer are given at once, so any result but Z_STREAM_END
    // means the stream did not finish within them.
    int rc = ::inflate(&zs, Z_FINISH);
    size_t produced = bytes.size() - zs.avail_out;
    // Comes before the result checks so that every return below has freed the decompressor's
    // state.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) {
        why = produced > expected  ? "the compressed data holds more than the layer's cells"
              : rc == Z_DATA_ERROR ? "corrupt compressed data"
                                   : "truncated compressed data";
        return false;
    }
    // A stream one byte too long can end normally by using the spare byte, and a short one can end
    // early; both are caught here.
    if (produced != expected) {
        why = "the compressed data holds " + std::to_string(produced) + " bytes where " +
              std::to_string(expected) + " were expected";
        return false;
    }
    // Cuts off the spare byte.
    bytes.resize(expected);
    return true;
}

bool TileDataDecoder::decodeBase64(std::string_view text, Compression compression, size_t count,
                                   std::vector<uint32_t>& gids, std::string& why) {
    std::string raw;
    if (!base64(text, raw)) {
        why = "bad base64 data";
        return false;
    }
    std::string bytes;
    // Zlib and Gzip share one path because inflate() recognises the header itself.
    if (compression == Compression::None) {
        bytes = std::move(raw);
    } else if (!inflate(raw, count * 4, bytes, why)) {
        return false;
    }
    // Inflated data already has this size; the check is for uncompressed data.
    if (bytes.size() != count * 4) {
        why = std::to_string(bytes.size()) + " bytes of data where the layer's " +
              std::to_string(count) + " cells need " + std::to_string(count * 4);
        return false;
    }
    gids.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // Unsigned bytes avoid sign extension, and joining them by shifts works on any machine
        // byte order: 01 02 00 00 gives 1 + 2 * 256 = 513.
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + i * 4);
        gids[i] = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                  static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    return true;
}

} // namespace sugar
