/*
 * Keeps the community state in the shared host services record and passes reward items to the
 * game's callback. On the main thread items go straight through, from another thread by way of the
 * main queue; both paths end in one helper.
 */
#include "Classes/bridge/KTPlayC.h"

#include "Classes/bridge/HostServices.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"

namespace {

HostServices::Community& community() {
    return hostServices().community;
}

void deliver(const std::vector<KTRewardItem>& items) {
    if (items.empty()) return;
    // The callback is looked up at delivery, so one set or cleared while the items waited in the
    // queue counts.
    const KTPlayC::DispatchRewardsCallback callback = community().rewardsCallback;
    if (!callback) {
        SUGAR_LOGW("community: %zu reward item(s) dropped: no rewards callback", items.size());
        return;
    }
    callback(items.data(), static_cast<int>(items.size()));
}

} // namespace

bool KTPlayC::isEnabled() {
    return community().enabled;
}

void KTPlayC::setEnabled(bool enabled) {
    community().enabled = enabled;
}

void KTPlayC::show() {
    HostServices::Community& c = community();
    ++c.timesShown;
    SUGAR_LOGI("community: window shown%s", c.enabled ? "" : " while the service is disabled");
}

int KTPlayC::timesShown() {
    return community().timesShown;
}

void KTPlayC::setDidDispatchRewardsCallback(DispatchRewardsCallback callback) {
    community().rewardsCallback = callback;
}

void KTPlayC::dispatchRewards(const std::vector<KTRewardItem>& items) {
    if (sugar::MainQueue::isMainThread())
        deliver(items);
    else
        sugar::MainQueue::post([items] { deliver(items); });
}
