/*
 * Shows the powerup slots and carries a powerup from button press to use on the board. Slot nodes
 * are found by tag, the slot number k serving as the tag of the slot. press checks the lock and
 * the stock, then arms k in armedProp; apply hands the armed one to the board rules and disarms it
 * once they accept the cell. The host, when set, is told which buttons to enable and when to
 * refresh its displays.
 */
#include "Classes/passmode/PowerupBar.h"

#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/GameAnalytics.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/LevelProgress.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"

#include <cmath>
#include <string>

namespace passmode {

namespace {

// The tally is decimal: units count lollipops, hundreds thunders, thousands bombs and
// ten-thousands colorfuls.
constexpr PowerupKind kKinds[kPowerupCount] = {
    {kLollipop, "lollipop", "hammer", 8, 1, 0},
    {kThunder, "thunder", "thunder", 12, 100, Candy::POWER_S},
    {kBomb, "bomb", "bomb", 16, 1000, Candy::POWER_BZ},
    {kColorful, "colorful", "colorful", 23, 10000, Candy::POWER_CS},
};

// A null layer, an absent slot and an absent part all end in one log line and null, so callers
// just skip that part.
sugar::Node* slotPart(sugar::Node* layerBottom, int k, int part) {
    sugar::Node* slot = layerBottom ? layerBottom->getChildByTag(k) : nullptr;
    sugar::Node* node = slot ? slot->getChildByTag(part) : nullptr;
    if (!node) SUGAR_LOGE("powerup bar: slot %d has no part tagged %d", k, part);
    return node;
}

// The part as the class it must be; one of another class is logged like a missing one.
template <class T>
T* slotPartAs(sugar::Node* layerBottom, int k, int part, const char* what) {
    sugar::Node* node = slotPart(layerBottom, k, part);
    auto* typed = dynamic_cast<T*>(node);
    // A missing node was already logged by slotPart, so only a wrong class is reported here.
    if (node && !typed) SUGAR_LOGE("powerup bar: slot %d part %d is not a %s", k, part, what);
    return typed;
}

} // namespace

void showPowerupCounts(sugar::Node* layerBottom) {
    for (int k = 1; k <= kPowerupCount; ++k)
        if (auto* label = slotPartAs<sugar::Label>(layerBottom, k, kTagCount, "label"))
            label->setString(std::to_string(PassGameData::getInstance()->getPowerUpCount(k)));
}

// Each part is looked up separately, so one missing from the layout does not keep the others from
// changing.
void showPropButtonLock(sugar::Node* layerBottom, int k) {
    if (sugar::Node* icon = slotPart(layerBottom, k, kTagIcon)) icon->setVisible(false);
    if (sugar::Node* count = slotPart(layerBottom, k, kTagCount)) count->setVisible(false);
    if (sugar::Node* lock = slotPart(layerBottom, k, kTagLock)) lock->setVisible(true);
}

void showPowerupLocks(sugar::Node* layerBottom, int level) {
    for (int k : lockedPowerupSlots(level)) showPropButtonLock(layerBottom, k);
}

void setPropButtonEnabled(sugar::Node* layerBottom, int k, bool enabled) {
    // The button carries the same tag as the slot that holds it, hence k twice.
    if (auto* button = slotPartAs<sugar::ControlButton>(layerBottom, k, k, "button"))
        button->setEnabled(enabled);
}

// Slots count from 1 while the table starts at 0. Anything outside 1 to kPowerupCount gives null,
// including the 0 that armedProp holds after a use.
const PowerupKind* powerupKind(int k) {
    return k >= 1 && k <= kPowerupCount ? &kKinds[k - 1] : nullptr;
}

bool isPowerupLocked(int k, int level) {
    const PowerupKind* kind = powerupKind(k);
    return !kind || level < kind->firstLevel;
}

// At level 12 the first two slots are open, their first levels being 8 and 12, and the result is 3
// and 4.
std::vector<int> lockedPowerupSlots(int level) {
    std::vector<int> slots;
    for (int k = 1; k <= kPowerupCount; ++k)
        if (isPowerupLocked(k, level)) slots.push_back(k);
    return slots;
}

// The position is the centre of the board, so half the scaled size is taken off to reach its lower
// edges. With a scaled cell of 40 and the left edge at 0, a touch at x 95 falls in column 2. On
// false, x and y keep their old values.
bool boardCellForTouch(sugar::Vec2 touch, sugar::Vec2 position, sugar::Size size, float scale,
                       int& x, int& y) {
    const float cell = LevelBoard::kCellSize * scale;
    if (!(cell > 0)) return false;
    // Rounded down, so a touch just left of or below the board is off it rather than on
    // column or row 0.
    const float fx = std::floor((touch.x - (position.x - size.width * scale / 2)) / cell);
    const float fy = std::floor((touch.y - (position.y - size.height * scale / 2)) / cell);
    // Written as a negated range test so that a NaN fails too, before the casts to int.
    if (!(fx >= 0 && fx < LevelBoard::kSize && fy >= 0 && fy < LevelBoard::kSize)) return false;
    x = static_cast<int>(fx);
    y = static_cast<int>(fy);
    return true;
}

// An ignored press has no effect at all, not even the click sound. A locked one clicks and
// refreshes the powerup display, but changes neither stock nor tally.
PowerupBar::Press PowerupBar::press(int k, int level, LevelProgress& progress, bool guideOpen) {
    const PowerupKind* kind = powerupKind(k);
    if (!kind || !progress.acceptsTaps()) return Press::Ignored;
    playSound(kButtonClickSound);
    Press result = Press::Locked;
    if (!isPowerupLocked(k, level)) {
        PassGameData* data = PassGameData::getInstance();
        if (data->getPowerUpCount(k) < 1) {
            if (host_) host_->openPowerupShop();
            result = Press::Shop;
        } else {
            armedProp = k;
            // The guide hands powerups out for free while it teaches them.
            if (!guideOpen) data->addPowerUpCount(k, -1);
            // Only the armed slot's button is disabled; apply enables it again after the use.
            if (host_)
                for (int other = 1; other <= kPowerupCount; ++other)
                    host_->updatePropButtonEnable(other, other != k);
            // Arming a lollipop and then a bomb adds 1 and 1000, leaving the tally 1001 higher.
            progress.propUsage += kind->tally;
            GameAnalytics::onItemUse(kind->itemName, 1);
            result = Press::Armed;
        }
        if (host_) host_->updateCoins();
        analyticsLogEvent("click_prop", {{"type", kind->clickType}});
    }
    if (host_) host_->updatePowerupShow();
    return result;
}

PowerupBar::Apply PowerupBar::apply(BoardRules& rules, int x, int y) {
    const int k = armedProp;
    // A cell the rules refuse leaves the powerup armed, so another cell can be tried without
    // paying again.
    if (!powerupKind(k) || !rules.applyPowerup(k, x, y)) return Apply::None;
    armedProp = 0;
    if (host_) host_->updatePropButtonEnable(k, true);
    return k == kLollipop ? Apply::Removed : Apply::Converted;
}

} // namespace passmode
