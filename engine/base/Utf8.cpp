/*
 * Converts between UTF-8 bytes and code points through one reader, next(), and one writer,
 * append(). The functions that decode, count or cut text all walk it with next(), so they agree on
 * where a character ends, even in malformed input. The reader moves at least one byte per call,
 * which is what ends their loops.
 */
#include "engine/base/Utf8.h"

namespace sugar {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Reads one character at `i` and moves `i` past it.
char32_t next(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    char32_t cp, min;
    if ((b0 & 0xE0) == 0xC0) {
        // `min` is the smallest code point that needs this length; a lower result is an overlong
        // form, as C0 80 is for 0.
        extra = 1, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, cp = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    size_t k = i + 1;
    for (int n = 0; n < extra; ++n, ++k) {
        if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
            // The byte that broke the sequence is left for the next call: E2 82 41 gives one
            // U+FFFD, then 'A'.
            i = k; // skip the lead and the continuation bytes seen so far
            return kReplacement;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    i = k;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
    return cp;
}

} // namespace

std::u32string Utf8::decode(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) out.push_back(next(text, i));
    return out;
}

void Utf8::append(std::string& out, char32_t cp) {
    // Replaced before the length is chosen, so encoded output holds no surrogates and no form
    // longer than four bytes.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC, for example, splits into 2, 02 and 2C (hex) and is written E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Utf8::encode(const std::u32string& codePoints) {
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) append(out, cp);
    return out;
}

size_t Utf8::length(const std::string& text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); ++n) next(text, i);
    return n;
}

std::string Utf8::truncate(const std::string& text, size_t maxChars) {
    size_t i = 0;
    for (size_t n = 0; n < maxChars && i < text.size(); ++n) next(text, i);
    // `i` stands on a character boundary here, so the cut can't split a sequence.
    return text.substr(0, i);
}

std::string Utf8::dropLast(const std::string& text) {
    size_t i = 0, last = 0;
    while (i < text.size()) {
        // Remembers where each character starts; after the loop it is the start of the final one,
        // or 0 for empty text.
        last = i;
        next(text, i);
    }
    return text.substr(0, last);
}

} // namespace sugar
