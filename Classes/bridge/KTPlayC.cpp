#include "Classes/bridge/KTPlayC.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"

#include <atomic>

namespace {

std::atomic<bool> gEnabled{false};
int gTimesShown = 0;
KTPlayC::DispatchRewardsCallback gRewardsCallback = nullptr;

void deliver(const std::vector<KTRewardItem>& items) {
    if (items.empty()) return;
    if (!gRewardsCallback) {
        SUGAR_LOGW("community: %zu reward item(s) dropped: no rewards callback", items.size());
        return;
    }
    gRewardsCallback(items.data(), static_cast<int>(items.size()));
}

} // namespace

bool KTPlayC::isEnabled() {
    return gEnabled;
}

void KTPlayC::setEnabled(bool enabled) {
    gEnabled = enabled;
}

void KTPlayC::show() {
    ++gTimesShown;
    SUGAR_LOGI("community: window shown%s", gEnabled ? "" : " while the service is disabled");
}

int KTPlayC::timesShown() {
    return gTimesShown;
}

void KTPlayC::setDidDispatchRewardsCallback(DispatchRewardsCallback callback) {
    gRewardsCallback = callback;
}

void KTPlayC::dispatchRewards(const std::vector<KTRewardItem>& items) {
    if (sugar::MainQueue::isMainThread())
        deliver(items);
    else
        sugar::MainQueue::post([items] { deliver(items); });
}

void KTPlayC::reset() {
    gEnabled = false;
    gTimesShown = 0;
    gRewardsCallback = nullptr;
}
