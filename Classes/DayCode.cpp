/*
 * Packs a local calendar date into one integer: 1 March 2025 becomes 125 * 10000 + 2 * 100 + 1 =
 * 1250201.
 */
#include "Classes/DayCode.h"

#include "engine/base/Log.h"

#include <ctime>

int32_t dayCode(int64_t unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    if (!localtime_r(&time, &local)) {
        SUGAR_LOGE("day code: cannot break down the time %lld",
                   static_cast<long long>(unixSeconds));
        return 0;
    }
    // Month and day together reach at most 1131, below 10000, so two dates cannot share a code.
    return static_cast<int32_t>(local.tm_year * 10000 + local.tm_mon * 100 + local.tm_mday);
}
