#include "Classes/DayCode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for one test and restores the previous zone afterwards.
class DayCodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
    }
    void TearDown() override {
        if (saved_)
            setenv("TZ", saved_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    static void useZone(const char* tz) {
        setenv("TZ", tz, 1);
        tzset();
    }

    std::optional<std::string> saved_;
};

} // namespace

TEST_F(DayCodeTest, YearSince1900MonthFromZeroAndDay) {
    useZone("UTC");
    EXPECT_EQ(dayCode(1797768000), 126 * 10000 + 11 * 100 + 20); // 20 December 2026, 12:00
    EXPECT_EQ(dayCode(0), 700001);                               // the epoch: 1 January 1970
    EXPECT_EQ(dayCode(1769903999), 1260031);                     // 31 January 2026, 23:59:59
    EXPECT_EQ(dayCode(1769904000), 1260101);                     // 1 February 2026
    EXPECT_EQ(dayCode(1769904000 + 86399), dayCode(1769904000)); // the same day
}

TEST_F(DayCodeTest, TheEpochWestOfUtcIsTheLastDayOf1969) {
    useZone("EST5");
    EXPECT_EQ(dayCode(0), 69 * 10000 + 11 * 100 + 31);
    useZone("CET-1");
    EXPECT_EQ(dayCode(0), 700001);
    EXPECT_EQ(dayCode(1797768000 + 12 * 3600), 1261121); // midnight in Paris is the next day
}
