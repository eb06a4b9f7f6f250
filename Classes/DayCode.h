// The day code: the once-a-day key of the daily check-in.
#pragma once

#include <cstdint>

// tm_year * 10000 + tm_mon * 100 + tm_mday of the local-time breakdown of a Unix time (years
// since 1900, months from 0). Not a readable date, only ever compared for equality: 20 December
// 2026 gives 126 * 10000 + 11 * 100 + 20. A time the C library cannot break down gives 0.
int32_t dayCode(int64_t unixSeconds);
