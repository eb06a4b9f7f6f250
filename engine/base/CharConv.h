// Numbers to and from text the way std::from_chars and std::to_chars do it: no locale, no
// leading space or '+', the whole of [first, last) looked at. Whole numbers go straight to the
// standard library; floating point goes through here because the web build's C++ library has
// no floating-point from_chars or to_chars (CharConv.cpp on the desktop, web/CharConv.cpp there).
#pragma once

#include <charconv>
#include <type_traits>

namespace sugar {

std::from_chars_result fromChars(const char* first, const char* last, float& value);
std::from_chars_result fromChars(const char* first, const char* last, double& value);

template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
std::from_chars_result fromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}

// The shortest text that reads back as the same double.
std::to_chars_result toChars(char* first, char* last, double value);

} // namespace sugar
