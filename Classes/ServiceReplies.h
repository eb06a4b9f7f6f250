// What the online service's replies may say. A reply that says anything else is refused: the
// service, or whatever answers in its place, is outside the game.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The service clock of a check-in reply: decimal digits only, a moment from 2020 to the end of
// 2099 (Unix seconds). The service's clock is trusted over the device's, so it is never
// compared with the device clock.
std::optional<int64_t> serviceTimeFromReply(const std::string& body);

// The coins of a redeem reply: a decimal integer from 1 to `ceiling`. "0" (the code is not
// valid) and anything else give nothing.
std::optional<int> couponCoinsFromReply(const std::string& body, int ceiling);

// Whether a create reply is a code the player can hand on: exactly 8 ASCII letters and digits.
bool isCouponCode(const std::string& body);
