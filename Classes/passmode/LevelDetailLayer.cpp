/*
 * Fills the level dialog with stars, title, moves and targets, and answers its two buttons.
 * getLayer() sets level_ only after the layout is loaded, so whatever depends on level_ waits for
 * onEnter(). The stars and the play button go by the store's current level instead, so the caller
 * has to make the level current before it asks for the dialog.
 */
#include "Classes/passmode/LevelDetailLayer.h"

#include "Classes/ScreenUtils.h"
#include "Classes/passmode/AdventureButtons.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/LevelProgress.h"
#include "Classes/passmode/rules/SlotItem.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SystemLabel.h"

#include <string>

namespace passmode {

void LevelDetailLayer::describe(sugar::ValueMap& out) const {
    ModalDialog::describe(out);
    out["level"] = sugar::Value(level_);
}

LevelDetailLayer* LevelDetailLayer::getLayer(int level) {
    LevelDetailLayer* dialog = Screen::getLayer();
    if (dialog) dialog->level_ = level;
    return dialog;
}

void LevelDetailLayer::onLoaded() {
    useAdventureButtonLook(layerButtons_);
    collectButtons(layerButtons_);
    PassGameData* data = PassGameData::getInstance();
    const int stars = data->getLevelStars(data->getCurrentLevel());
    // The star nodes are tagged from 0: with 2 stars earned, tags 0 and 1 show and tag 2 is
    // hidden. A tag missing from the layout is passed over.
    if (starLayer_)
        for (int s = 0; s < kStarCount; ++s)
            if (sugar::Node* star = starLayer_->getChildByTag(s)) star->setVisible(s < stars);
}

void LevelDetailLayer::onEnter() {
    ModalDialog::onEnter();
    // The level's own number from its catalogue row; the number asked for when it has none.
    const LevelItem* item = PassGameData::getInstance()->levelItem(level_);
    if (lbTitle_)
        lbTitle_->setString(localizedTextWithNumber("level_number", item ? item->stageid : level_));
    // Without a catalogue row the moves label and the target area stay as the layout made them.
    if (!item) return;
    if (lbMoves_) lbMoves_->setString(localizedTextWithNumber("level_moves_count", item->move));
    showTargets(*item);
}

void LevelDetailLayer::showTargets(const LevelItem& item) {
    if (!layerTargets_) return;
    // onEnter() may run again for the same dialog, and without this the cells would pile up.
    layerTargets_->removeAllChildren();
    sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("share/candy.plist");
    const Slots slots = slotsForTarget(item.target);
    const int count = static_cast<int>(slots.size());
    for (int i = 0; i < count; ++i) {
        // Centres the cells around x = 0: three targets stand at -56, 0 and 56, two at -28 and 28.
        const float x = kTargetSpacing * i - kTargetSpacing * (count - 1) / 2;
        if (Candy* piece = Candy::create(slots[i].candyType, 0)) {
            piece->setPosition(sugar::Vec2(x, 8));
            layerTargets_->addChild(piece);
        }
        if (sugar::SystemLabel* label =
                sugar::SystemLabel::create(std::to_string(slots[i].count), "Helvetica-Bold", 13)) {
            label->setColor(sugar::Color3B(106, 31, 79));
            label->setPosition(sugar::Vec2(x, -18));
            layerTargets_->addChild(label);
        }
    }
}

void LevelDetailLayer::onButtonClicked(sugar::Ref* sender, unsigned) {
    switch (clickedTag(sender)) {
    case kTagClose:
        // Removal can free the dialog, so nothing may use its members after this.
        removeFromParent();
        break;
    case kTagPlay:
        // level_ is not passed on; the level started is the store's current one, which openLevel()
        // on the map sets to the same number.
        playCurrentLevel();
        break;
    default:
        break;
    }
}

} // namespace passmode
