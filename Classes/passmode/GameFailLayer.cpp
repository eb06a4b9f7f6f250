/*
 * Offers three ways on from a failed level: the map, another try or the next level. The choice
 * rests on the lives and current level held in `PassGameData`, read at the click.
 */
#include "Classes/passmode/GameFailLayer.h"

#include "Classes/ScreenUtils.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/scene/BitmapLabel.h"

namespace passmode {

void GameFailLayer::onLoaded() {
    setUpButtons();
    if (lbTitle_)
        lbTitle_->setString(localizedTextWithNumber(
            "game_fail_level", PassGameData::getInstance()->getCurrentLevel()));
}

void GameFailLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    PassGameData* data = PassGameData::getInstance();
    switch (clickedTag(sender)) {
    case kTagMap:
        removeFromParent();
        showLevelMap();
        break;
    case kTagRetry:
        // Without a life the retry leads to the map instead.
        if (data->getLifeCount() < 1)
            showLevelMap();
        else
            playCurrentLevel();
        break;
    case kTagNext: {
        // A way past a level the player is stuck on: neither lives nor unlocking are asked.
        const int next = data->getCurrentLevel() + 1;
        // Stored before either branch, so the level stays advanced even when `next` is past the
        // last playable one and the map opens.
        data->setCurrentLevel(next);
        if (next > LevelLayer::kPlayableLevels)
            showLevelMap();
        else
            playCurrentLevel();
        break;
    }
    default:
        break;
    }
}

} // namespace passmode
