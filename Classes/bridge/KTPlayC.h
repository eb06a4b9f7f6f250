// The community service, as the game uses it: whether its window may be offered, opening it,
// and the rewards it hands over. This machine has no such service: the stand-in reports itself
// disabled unless the host enables it, remembers how often its window was asked for, and passes
// reward items that the host (a desktop script, a test) hands it to the game's callback, on the
// main thread.
#pragma once

#include <string>
#include <vector>

// A reward the community service hands over; the game uses typeId and value.
struct KTRewardItem {
    std::string name;
    std::string typeId;
    unsigned value = 0;
};

class KTPlayC {
public:
    // Receives `count` reward items.
    using DispatchRewardsCallback = void (*)(const KTRewardItem* items, int count);

    // Whether the community window may be offered (false unless enabled).
    static bool isEnabled();
    static void setEnabled(bool enabled);

    // Opens the community window: here it is logged and counted.
    static void show();
    static int timesShown();

    // The game's rewards callback (null: rewards are dropped).
    static void setDidDispatchRewardsCallback(DispatchRewardsCallback callback);
    // The service hands over rewards: the callback gets them all in one call, on the main
    // thread (from another thread the call is posted to the main queue). Enabled or not, so
    // that a script can exercise the callback; no items, no call.
    static void dispatchRewards(const std::vector<KTRewardItem>& items);
};
