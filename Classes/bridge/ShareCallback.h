// Listeners for finished shares. The host reports a share's end through its onShareComplete;
// every live listener hears it, in the order the listeners were made.
#pragma once

#include <string>
#include <vector>

class ShareCallback {
public:
    // Joins g_ShareCallbacks().
    ShareCallback();
    ShareCallback(const ShareCallback& other);
    ShareCallback& operator=(const ShareCallback&) { return *this; }
    // Leaves g_ShareCallbacks().
    virtual ~ShareCallback();

    // A share has finished: `code` is the host's result (200 when the share went out).
    virtual void onUmShared(int code, const std::string& message) = 0;

    // Tells every listener that a share has finished, in list order. A listener destroyed by
    // an earlier one's handler is skipped; one made meanwhile waits for the next share.
    // Main thread.
    static void notifyAll(int code, const std::string& message);

private:
    // Tells a listener from a later one made at the same address.
    unsigned long long serial_;
};

// The listeners alive now, oldest first (the current game context's).
std::vector<ShareCallback*>& g_ShareCallbacks();
