// Floating point to and from text over the C library, held to what std::from_chars and
// std::to_chars accept and give (the game never changes the C locale, so '.' is the point).
#include "engine/base/CharConv.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace sugar {
namespace {

template <class T>
std::from_chars_result readFloat(const char* first, const char* last, T& value) {
    // strtod takes more than from_chars does: leading space, a '+', hexadecimal.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || std::isspace(static_cast<unsigned char>(*p)) || *p == '+' ||
        (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double read = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    const T narrowed = static_cast<T>(read);
    if (errno == ERANGE || (std::isinf(narrowed) && !std::isinf(read)))
        return {stop, std::errc::result_out_of_range};
    value = narrowed;
    return {stop, std::errc()};
}

} // namespace

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return readFloat(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return readFloat(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, double value) {
    char buffer[32];
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*g", precision, value);
        if (std::strtod(buffer, nullptr) == value || std::isnan(value)) break;
    }
    const size_t n = std::strlen(buffer);
    if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
    std::memcpy(first, buffer, n);
    return {first + n, std::errc()};
}

} // namespace sugar
