// What the check-in and free coins dialogs share: the settings keys of the gifts, the daily
// check-in against the service clock, the one-time gifts, and the messages that ask the host to
// share or rate the game.
#pragma once

#include "engine/platform/HttpRequest.h"

#include <cstdint>
#include <string>

namespace sugar {
class Ref;
}

// Day code of the last check-in (int, 0 when never).
constexpr const char* kCheckinKey = "checkin";
// One-time gifts already granted (bool, false by default).
constexpr const char* kSharedKey = "shared";
constexpr const char* kRatedKey = "rated";
constexpr const char* kFollowedWeiboKey = "followedWeibo";

// Coins of a daily check-in, in both dialogs.
constexpr int kCheckinCoins = 5;

// The leading decimal integer of a text the way C's atoi reads it: blanks skipped, an optional
// sign, then digits; no digits gives 0. Out-of-range values stop at the int limits instead of
// being undefined.
int leadingInteger(const std::string& text);
// The same reading without the int limit, for the service clock (times past 2038).
int64_t leadingInteger64(const std::string& text);

// Asks the service for its clock ("checkin.php" under the base address). The reply goes to
// `callback` on the main thread; `target` is kept alive until then.
void sendCheckinRequest(sugar::Ref* target, sugar::HttpResponseCallback callback,
                        const std::string& tag);

// The daily gift for a check-in reply body (the service time in Unix seconds): when the day
// code of that time differs from the stored one, kCheckinCoins are added and the code stored.
// Returns whether the gift was granted; false means the player has checked in that day.
bool claimDailyCheckin(const std::string& replyBody);

// A gift granted once ever under a bool key: adds the coins and sets the key when it is not
// set yet. Returns whether it was granted now.
bool claimOneTimeGift(const char* key, int coins);

// "startShare" with the game's share text and no picture, answered by "onShared".
void sendShareToHost();
// "startRate", answered by "onRated".
void sendRateToHost();
