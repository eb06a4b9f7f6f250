// How reply bodies are read: the leading decimal number, as C's atoi reads it, with the
// out-of-range cases defined.
#include "Classes/CoinGifts.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// Leading white space is skipped, then one sign is allowed, and reading stops at the first
// character that is no digit. With no digits the result is 0, as for "--1".
TEST(CoinGiftsTest, LeadingIntegerReadsAsAtoiDoes) {
    struct Case {
        const char* body;
        int64_t wide;
        int narrow;
    };
    // Each width clamps separately: 4102444800 fits 64 bits but is above INT_MAX, so only the
    // narrow result is cut. Twenty nines overflow both.
    const Case cases[] = {
        {"15", 15, 15},
        {"-3", -3, -3},
        {"+7", 7, 7},
        {" \t\n42 coins", 42, 42},
        {"0", 0, 0},
        {"", 0, 0},
        {"abc", 0, 0},
        {"-", 0, 0},
        {"--1", 0, 0},
        {"1 2", 1, 1},
        {"1800000000", 1800000000, 1800000000},
        {"4102444800", 4102444800, INT_MAX},
        {"-4102444800", -4102444800, INT_MIN},
        {"99999999999999999999", INT64_MAX, INT_MAX},
        {"-99999999999999999999", INT64_MIN, INT_MIN},
        {"9223372036854775807", INT64_MAX, INT_MAX},
        {"-9223372036854775808", INT64_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(leadingInteger64(c.body), c.wide) << '"' << c.body << '"';
        EXPECT_EQ(leadingInteger(c.body), c.narrow) << '"' << c.body << '"';
    }
}

} // namespace
