// The running adventure level as the dialogs over it reach it (the out-of-moves and quit
// dialog, the win dialog's share reward): the adventure game scene implements it. It is a coins
// display too, so a scene implements this alone and updateLayerCoinsShow() still finds it.
#pragma once

#include "Classes/CoinsDisplay.h"

namespace passmode {

class LevelPlay : public CoinsDisplay {
public:
    // Gives n more moves and lets play go on: the level-end lock is lifted and the hint search
    // starts again.
    virtual void addStep(int n) = 0;
    // Plays the finish banner, then opens the win (success) or the fail dialog.
    virtual void showFinishBar(bool success) = 0;
    // The score of the level being played; negative when the screen keeps none.
    virtual int levelScore() const { return -1; }
};

} // namespace passmode
