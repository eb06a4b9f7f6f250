#include "Classes/bridge/ShareCallback.h"

#include "Classes/bridge/HostServices.h"

#include <algorithm>
#include <utility>

namespace {

// Serials are never reused, whatever context a listener joins.
unsigned long long gNextSerial = 1;

} // namespace

std::vector<ShareCallback*>& g_ShareCallbacks() {
    return hostServices().shareCallbacks;
}

ShareCallback::ShareCallback() : serial_(gNextSerial++) {
    g_ShareCallbacks().push_back(this);
}

ShareCallback::ShareCallback(const ShareCallback&) : ShareCallback() {}

ShareCallback::~ShareCallback() {
    std::erase(g_ShareCallbacks(), this);
}

void ShareCallback::notifyAll(int code, const std::string& message) {
    const std::vector<ShareCallback*>& live = g_ShareCallbacks();
    std::vector<std::pair<ShareCallback*, unsigned long long>> listeners;
    for (ShareCallback* listener : live) listeners.emplace_back(listener, listener->serial_);
    for (auto [listener, serial] : listeners) {
        // Still listed means still alive; the serial tells it from a newcomer at its address.
        if (std::find(live.begin(), live.end(), listener) == live.end() ||
            listener->serial_ != serial)
            continue;
        listener->onUmShared(code, message);
    }
}
