/*
 * Hands the floating-point overloads straight to the standard library, so on a failed parse value
 * keeps what it held and the result's ec tells why.
 */
#include "engine/base/CharConv.h"

namespace sugar {

std::from_chars_result fromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}

std::from_chars_result fromChars(const char* first, const char* last, double& value) {
    return std::from_chars(first, last, value);
}

std::to_chars_result toChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}

} // namespace sugar
