/*
 * Fetches the service clock for the daily check-in and turns gifts into stored coins. The reply
 * overload of claimDailyCheckin() checks what sendCheckinRequest() brought back and hands its time
 * to the other overload, which compares day codes. Both kinds of claim look at the gift's mark
 * first, then put coins and mark into one batch whose commit decides between Granted and Failed.
 * The last two functions only send the host a message and grant nothing themselves.
 */
#include "Classes/CoinGifts.h"

#include "Classes/DayCode.h"
#include "Classes/GameData.h"
#include "Classes/ScreenUtils.h"
#include "Classes/ServiceReplies.h"
#include "Classes/bridge/AppSettings.h"
#include "Classes/bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/HttpResponse.h"
#include "engine/platform/UserDefault.h"

void sendCheckinRequest(sugar::Ref* target, sugar::HttpResponseCallback callback,
                        const std::string& tag) {
    sugar::HttpRequest* request = sugar::HttpRequest::create();
    request->setUrl(AppSettings::serviceUrl("checkin.php"));
    request->setTag(tag);
    request->setResponseCallback(target, std::move(callback));
    sugar::HttpClient::getInstance()->send(request);
}

Claim claimDailyCheckin(int64_t serviceTime) {
    const int32_t today = dayCode(serviceTime);
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // The default 0 cannot match a real date, whose day of the month is at least 1, so a first
    // check-in goes through.
    if (store->getIntegerForKey(kCheckinKey, 0) == today) return Claim::AlreadyHad;
    sugar::UserDefault::Batch batch(*store);
    GameData::getInstance()->addPropCount(kCheckinCoins);
    store->setIntegerForKey(kCheckinKey, today);
    return batch.commit() ? Claim::Granted : Claim::Failed;
}

Claim claimDailyCheckin(const sugar::HttpResponse* response) {
    if (!response || !response->succeeded()) return Claim::Failed;
    const auto time = serviceTimeFromReply(response->body());
    if (!time) {
        SUGAR_LOGE("check-in: the reply (%zu bytes) is no service time; no gift",
                   response->body().size());
        return Claim::Failed;
    }
    return claimDailyCheckin(*time);
}

Claim claimOneTimeGift(const char* key, int coins) {
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    // Checked before the batch opens, so a repeated claim writes nothing. Each key is its own
    // gift: having one set does not block another.
    if (store->getBoolForKey(key, false)) return Claim::AlreadyHad;
    sugar::UserDefault::Batch batch(*store);
    GameData::getInstance()->addPropCount(coins);
    store->setBoolForKey(key, true);
    return batch.commit() ? Claim::Granted : Claim::Failed;
}

void sendShareToHost() {
    HostBridge::send("startShare", {{"to_be_called", "onShared"},
                                    {"content", localizedText("share_content")},
                                    {"imagePath", ""}});
}

void sendRateToHost() {
    HostBridge::send("startRate", {{"to_be_called", "onRated"}});
}
