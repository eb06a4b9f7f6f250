// A screen that shows the coin balance and the player's lives: the level map. The lives dialog
// refreshes the screen it was opened over through this, so a purchase shows below at once.
#pragma once

#include "Classes/CoinsDisplay.h"

namespace passmode {

class LivesDisplay : public CoinsDisplay {
public:
    // Shows the stored lives (and the refill countdown) again.
    virtual void updateLives() = 0;
};

} // namespace passmode
