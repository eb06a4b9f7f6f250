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

#include <cctype>
#include <climits>

int64_t leadingInteger64(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Gathered as a negative number, whose range is the larger one.
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        const int digit = text[i] - '0';
        if (value < (INT64_MIN + digit) / 10) return negative ? INT64_MIN : INT64_MAX;
        value = value * 10 - digit;
    }
    if (negative) return value;
    return value == INT64_MIN ? INT64_MAX : -value;
}

int leadingInteger(const std::string& text) {
    const int64_t value = leadingInteger64(text);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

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
