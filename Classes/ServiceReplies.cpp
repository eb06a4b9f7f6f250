/*
 * Turns the text of a reply into a value or a refusal. Both number readers check the form through
 * plainNumber() and then apply their own range, so a malformed text and a number out of range look
 * alike to the caller.
 */
#include "Classes/ServiceReplies.h"

#include <algorithm>

namespace {

// 2020-01-01 00:00 and 2100-01-01 00:00 UTC.
constexpr int64_t kEarliestTime = 1'577'836'800;
constexpr int64_t kLatestTime = 4'102'444'800;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A text of 1 to `maxDigits` decimal digits and nothing else.
std::optional<int64_t> plainNumber(const std::string& text, size_t maxDigits) {
    // The length limit also keeps the sum below from overflowing: 10 digits reach 9,999,999,999 at
    // most. Signs and blanks are refused, leading zeros are not.
    if (text.empty() || text.size() > maxDigits || !std::all_of(text.begin(), text.end(), isDigit))
        return std::nullopt;
    int64_t value = 0;
    for (char c : text) value = value * 10 + (c - '0');
    return value;
}

} // namespace

std::optional<int64_t> serviceTimeFromReply(const std::string& body) {
    auto time = plainNumber(body, 10);
    if (!time || *time < kEarliestTime || *time >= kLatestTime) return std::nullopt;
    return time;
}

std::optional<int> couponCoinsFromReply(const std::string& body, int ceiling) {
    auto coins = plainNumber(body, 10);
    if (!coins || *coins < 1 || *coins > ceiling) return std::nullopt;
    return static_cast<int>(*coins);
}

bool isCouponCode(const std::string& body) {
    return body.size() == 8 && std::all_of(body.begin(), body.end(), [](char c) {
               return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}
