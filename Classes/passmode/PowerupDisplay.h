// A screen that shows the player's powerup stock: the adventure game screen with its four
// powerup buttons. The powerup shop refreshes the screen it sits on through this, so each
// purchase shows on the buttons below at once.
#pragma once

namespace passmode {

class PowerupDisplay {
public:
    virtual ~PowerupDisplay() = default;
    // Shows the stored count of each powerup again.
    virtual void updatePowerupShow() = 0;
};

} // namespace passmode
