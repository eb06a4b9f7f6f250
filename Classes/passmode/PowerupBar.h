// The four powerup buttons of the level screen's bottom bar and the powerup they arm: which
// ones a level has unlocked, spending one from the stock when it is armed (nothing while the
// tutorial guide is up), the shop when none is left, and the armed powerup applied to the board
// by the next tap on a piece it can act on. Plain rules; the level screen owns the buttons and
// runs the refill or the move search afterwards.
//
// `passmode::PowerupBar`: the bottom bar's four powerups in play (`powerupKind`: item and report
// names, first level, tally, the special it makes). `press` arms one, spending it from the stock
// unless the screen holds a guide, or opens the shop through the screen's `PowerupHost` when
// none is left; `apply` hands the armed one to `BoardRules::applyPowerup` on the next board
// touch (`boardCellForTouch`) and says what the screen runs next: the refill after a lollipop,
// the move search after a conversion. No move is spent either way. `showPowerupLocks`,
// `showPowerupCounts` and `setPropButtonEnabled` work on the layout's `layerBottom` (slots
// tagged 1 to 4 with the button tagged as its slot, the icon 12, the count 14 and the lock 15).
// The guide's powerup steps highlight fixed screen rectangles 60 points square from y 56, at x
// 44 (lollipop), 104 (thunder), 160 (bomb) and 218 (colorful): the screen's layout puts each
// slot's button there.
#pragma once

#include "engine/base/Geometry.h"

namespace sugar {
class Node;
}

#include <vector>

namespace passmode {

class BoardRules;
class LevelProgress;

// One kind of powerup: its number (the stock index "pu_<n>" and the button's tag), the item
// name of the shop and the reports, the type the "click_prop" event names, the first level
// that lets it be used, what one use adds to the level's powerup tally, and the special candy
// it turns a candy into (0 for the lollipop, which removes the piece).
struct PowerupKind {
    int number;
    const char* itemName;
    const char* clickType;
    int firstLevel;
    int tally;
    int special;
};

constexpr int kPowerupCount = 4;
constexpr int kLollipop = 1, kThunder = 2, kBomb = 3, kColorful = 4;

// The kind of powerup k (1 to 4); null for any other number.
const PowerupKind* powerupKind(int k);
// Whether level `level` keeps powerup k locked; any number outside 1 to 4 is always locked.
bool isPowerupLocked(int k, int level);
// The slots a level shows locked, in order.
std::vector<int> lockedPowerupSlots(int level);

// The board cell under a touch, for a board node at `position` (its centre) with `size` and
// `scale`; false when the touch is off the 9 x 9 grid.
bool boardCellForTouch(sugar::Vec2 touch, sugar::Vec2 position, sugar::Size size, float scale,
                       int& x, int& y);

// The bottom bar as the level screen's layout builds it: a child tagged k for each slot (1 to
// 4), holding the button (a control tagged k), the icon (kTagIcon), the count label
// (kTagCount) and the lock (kTagLock). A slot or part the layout lacks is logged and skipped.
constexpr int kTagIcon = 12, kTagCount = 14, kTagLock = 15;
// Every slot's count label shows that powerup's stock.
void showPowerupCounts(sugar::Node* layerBottom);
// Slot k shows its lock in place of the icon and the count. The button stays enabled; its
// presses are turned away by PowerupBar::press.
void showPropButtonLock(sugar::Node* layerBottom, int k);
// Every slot the level keeps locked shows its lock.
void showPowerupLocks(sugar::Node* layerBottom, int level);
// Enables or disables the button of slot k.
void setPropButtonEnabled(sugar::Node* layerBottom, int k, bool enabled);

// What the bar needs from the level screen.
class PowerupHost {
public:
    virtual ~PowerupHost() = default;
    // The powerup shop over the screen (no stock left).
    virtual void openPowerupShop() = 0;
    // Enables or disables the button of slot k.
    virtual void updatePropButtonEnable(int k, bool enabled) = 0;
    // The coin balance shown again, and with it the stock of every powerup.
    virtual void updateCoins() = 0;
    // The stock of every powerup shown again.
    virtual void updatePowerupShow() = 0;
};

class PowerupBar {
public:
    explicit PowerupBar(PowerupHost* host) : host_(host) {}

    enum class Press {
        Ignored, // the objectives banner is still up or the level is ending: not even a click
        Locked,  // the level has not reached the powerup yet: only the click
        Shop,    // none left: the shop opened instead
        Armed,
    };
    // The button of powerup k was pressed in level `level`. Arming another powerup while one
    // is armed spends that one too; the first is lost.
    Press press(int k, int level, LevelProgress& progress, bool guideOpen);

    enum class Apply {
        None,      // nothing armed, or a piece the armed powerup cannot act on: it stays armed
        Removed,   // the lollipop took the piece: cancel the hints and refill
        Converted, // the candy became the powerup's special: search for a move again
    };
    // A touch began on board cell (x, y) while the bar may hold an armed powerup. It works at
    // any time, also in bonus time or at the level end, and spends no move.
    Apply apply(BoardRules& rules, int x, int y);

    int armedProp = 0; // 0 none, else the armed powerup's number

private:
    PowerupHost* host_;
};

} // namespace passmode
