#include "Classes/bridge/ShareCallback.h"

#include <algorithm>
#include <utility>

std::vector<ShareCallback*> g_ShareCallbacks;

namespace {

unsigned long long gNextSerial = 1;

} // namespace

ShareCallback::ShareCallback() : serial_(gNextSerial++) {
    g_ShareCallbacks.push_back(this);
}

ShareCallback::ShareCallback(const ShareCallback&) : ShareCallback() {}

ShareCallback::~ShareCallback() {
    std::erase(g_ShareCallbacks, this);
}

void ShareCallback::notifyAll(int code, const std::string& message) {
    std::vector<std::pair<ShareCallback*, unsigned long long>> listeners;
    for (ShareCallback* listener : g_ShareCallbacks)
        listeners.emplace_back(listener, listener->serial_);
    for (auto [listener, serial] : listeners) {
        // Still listed means still alive; the serial tells it from a newcomer at its address.
        if (std::find(g_ShareCallbacks.begin(), g_ShareCallbacks.end(), listener) ==
                g_ShareCallbacks.end() ||
            listener->serial_ != serial)
            continue;
        listener->onUmShared(code, message);
    }
}
