// Whole-word number parsing for the command line and scripts.
#pragma once

#include "engine/base/CharConv.h"

#include <string>

namespace desktop {

// Parses the whole word as a number of type T; false when any of it is not part of the number.
template <class T>
bool parseNumber(const std::string& word, T& out) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = sugar::fromChars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace desktop
