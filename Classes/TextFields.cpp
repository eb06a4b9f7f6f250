/*
 * Reads lists and numbers out of text in one pass from the left, without reporting errors.
 * leadingInteger() only narrows what leadingInteger64() returns, so a change to the parsing there
 * affects both.
 */
#include "Classes/TextFields.h"

#include <cctype>
#include <climits>

std::vector<std::string> splitString(const std::string& text, char delimiter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(delimiter, start);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        // Lands past the end after the last field, which ends the loop.
        start = end + 1;
    }
    return parts;
}

int64_t leadingInteger64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Gathered as a negative number, whose range is the larger one.
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        // Tests whether the next step would pass INT64_MIN. From -922337203685477580 a digit 8
        // lands exactly on it, while 9 moves the bound to -922337203685477579 and stops here.
        if (value < (INT64_MIN + digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 - digit;
    }
    if (negative) return value;
    // INT64_MIN has no positive counterpart, so 9223372036854775808 without a minus sign gives
    // INT64_MAX.
    return value == INT64_MIN ? INT64_MAX : -value;
}

int leadingInteger(const std::string& text) {
    const int64_t value = leadingInteger64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}
