// A screen that shows the coin balance: the classic scene, the level map and the adventure
// scene. updateLayerCoinsShow() reaches them through this, whichever is on top.
#pragma once

class CoinsDisplay {
public:
    virtual ~CoinsDisplay() = default;
    // Shows the current balance (GameData's "prop") again.
    virtual void updateCoins() = 0;
};
