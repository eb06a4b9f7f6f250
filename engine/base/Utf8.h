// UTF-8 text as code points and back, for labels and text fields.
//
// Bytes that do not form a valid character (a cut sequence, an overlong form, a surrogate)
// decode as U+FFFD each, so bad input shows a mark and never stops a label.
#pragma once

#include <cstddef>
#include <string>

namespace sugar {

class Utf8 {
public:
    // The code points of the text.
    static std::u32string decode(const std::string& text);
    // The UTF-8 form of the code points.
    static std::string encode(const std::u32string& codePoints);
    // Appends one code point.
    static void append(std::string& out, char32_t codePoint);
    // How many characters the text holds.
    static size_t length(const std::string& text);
    // The text cut after `maxChars` characters (the whole text when it is shorter).
    static std::string truncate(const std::string& text, size_t maxChars);
    // The text without its last character.
    static std::string dropLast(const std::string& text);
};

} // namespace sugar
