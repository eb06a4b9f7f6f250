// What the check-in and free coins dialogs share: the settings keys of the gifts, the daily
// check-in against the service clock, the one-time gifts, and the messages that ask the host to
// share or rate the game.
//
// The coins dialogs, every way to more coins: `CheckinLayer` (5 coins a day against the
// service's clock, 10 once each for sharing and rating), `GetFreeCoinsLayout` (the classic
// screen's list: check-in, rate, share, follow, a recommended app), `NoCoinsLayout` (never seen:
// entering its parent it puts a check-in dialog there and leaves) and `EditBoxDialog` (gift
// codes: redeem a friend's code, show the player's own). `CoinGifts` holds what the first two
// share: the settings keys, the check-in request and day rule (the reply's time turned into a
// `dayCode`), the one-time gifts and the share and rate messages; every gift and its mark are
// one store batch. `ServiceReplies` says what a reply may be: a check-in time of digits only
// from 2020 to 2099 (else the request failed), a grant of 1 to `AppSettings::couponCoinsCeiling`
// coins (else "invalid code"), an own code of 8 letters and digits (else none is stored). Every
// request goes through `sugar::HttpClient`, whose reply keeps the dialog alive: a reply after
// the dialog closed still pays, and its toast finds no parent. Typed codes and the app
// identifier are percent-encoded into the query.
#pragma once

#include "Classes/TextFields.h" // leadingInteger
#include "engine/platform/HttpRequest.h"

#include <cstdint>
#include <string>

namespace sugar {
class HttpResponse;
class Ref;
} // namespace sugar

// Day code of the last check-in (int, 0 when never).
constexpr const char* kCheckinKey = "checkin";
// One-time gifts already granted (bool, false by default).
constexpr const char* kSharedKey = "shared";
constexpr const char* kRatedKey = "rated";
constexpr const char* kFollowedWeiboKey = "followedWeibo";

// Coins of a daily check-in, in both dialogs.
constexpr int kCheckinCoins = 5;

// Asks the service for its clock ("checkin.php" under the base address). The reply goes to
// `callback` on the main thread; `target` is kept alive until then.
void sendCheckinRequest(sugar::Ref* target, sugar::HttpResponseCallback callback,
                        const std::string& tag);

// The outcome of a claim.
enum class Claim {
    Granted,    // the coins and the gift's mark are stored
    AlreadyHad, // the gift was taken before: nothing changed
    Failed,     // nothing changed: the store could not keep them, or (for a reply) the
                // request failed or its reply is no service time (logged)
};

// The daily gift for the service time (Unix seconds) of a check-in reply: when the day code of
// that time differs from the stored one, kCheckinCoins are added and the code stored, both in
// one commit.
Claim claimDailyCheckin(int64_t serviceTime);
// The same for the reply to sendCheckinRequest, checked first (serviceTimeFromReply).
Claim claimDailyCheckin(const sugar::HttpResponse* response);

// A gift granted once ever under a bool key: adds the coins and sets the key, in one commit,
// when it is not set yet.
Claim claimOneTimeGift(const char* key, int coins);

// "startShare" with the game's share text and no picture, answered by "onShared".
void sendShareToHost();
// "startRate", answered by "onRated".
void sendRateToHost();
