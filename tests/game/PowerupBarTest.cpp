// The powerup buttons in play: which levels unlock which, arming from the stock (free while the
// guide is up), the shop when none is left, the reports, and the armed powerup applied to the
// board by the next tap on a piece it can act on.
#include "Classes/passmode/PowerupBar.h"
#include "Classes/ScreenUtils.h"
#include "Classes/passmode/GuideLayer.h"
#include "Classes/passmode/rules/LevelProgress.h"
#include "tests/game/AdventureScreenFixture.h"
#include "tests/game/PlayBoardFixture.h"

#include "engine/scene/SystemLabel.h"
#include "engine/ui/ControlButton.h"

#include <map>

using namespace passmode;
using passmode::test::boardOf;
using passmode::test::Rows;
using passmode::test::rowsOf;

namespace {

using Strings = std::vector<std::string>;

// The level screen as the bar sees it: what it was asked to do.
class RecordingHost : public PowerupHost {
public:
    void openPowerupShop() override { ++shops; }
    void updatePropButtonEnable(int k, bool on) override { enabled[k] = on; }
    void updateCoins() override { ++coinRefreshes; }
    void updatePowerupShow() override { ++stockRefreshes; }

    int shops = 0, coinRefreshes = 0, stockRefreshes = 0;
    std::map<int, bool> enabled;
};

class PowerupBarTest : public AdventureScreenTest {
protected:
    void SetUp() override {
        AdventureScreenTest::SetUp();
        progress.hasShowIn = true;
        recorder->clear();
    }
    Strings clickTypes() const {
        Strings types;
        for (const auto& call : recorder->callsNamed("logEvent"))
            if (call.args.at(0) == "click_prop") types.push_back(call.params.at(0).second);
        return types;
    }
    Strings itemsUsed() const {
        Strings items;
        for (const auto& call : recorder->callsNamed("onItemUse")) items.push_back(call.args.at(0));
        return items;
    }
    std::vector<int> stock() const {
        std::vector<int> n;
        for (int k = 1; k <= kPowerupCount; ++k) n.push_back(data()->getPowerUpCount(k));
        return n;
    }

    RecordingHost host;
    PowerupBar bar{&host};
    LevelProgress progress{20};
};

} // namespace

TEST(PowerupRules, LevelsUnlockThePowerupsOneByOne) {
    const std::map<int, std::vector<int>> locked = {
        {1, {1, 2, 3, 4}}, {7, {1, 2, 3, 4}}, {8, {2, 3, 4}}, {11, {2, 3, 4}}, {12, {3, 4}},
        {15, {3, 4}},      {16, {4}},         {22, {4}},      {23, {}},        {160, {}}};
    for (const auto& [level, slots] : locked)
        EXPECT_EQ(lockedPowerupSlots(level), slots) << "level " << level;
    EXPECT_TRUE(isPowerupLocked(0, 100));
    EXPECT_TRUE(isPowerupLocked(5, 100));
    EXPECT_EQ(powerupKind(5), nullptr);
}

TEST(PowerupRules, TouchesMapToBoardCells) {
    // A 315-point board at scale 0.8 centred at (160, 200): its lower-left corner is (34, 74),
    // a cell 28 points.
    const sugar::Vec2 centre(160, 200);
    const sugar::Size size(315, 315);
    struct Case {
        sugar::Vec2 touch;
        bool on;
        int x, y;
    };
    for (const Case& c : {Case{{34, 74}, true, 0, 0}, Case{{34 + 28 * 3 + 1, 74 + 27}, true, 3, 0},
                          Case{{285.9f, 325.9f}, true, 8, 8}, Case{{286.1f, 200}, false, 0, 0},
                          // Just left of or below the board is off it, not column or row 0.
                          Case{{30, 100}, false, 0, 0}, Case{{100, 70}, false, 0, 0}}) {
        int x = -1, y = -1;
        EXPECT_EQ(boardCellForTouch(c.touch, centre, size, 0.8f, x, y), c.on)
            << c.touch.x << "," << c.touch.y;
        if (c.on) {
            EXPECT_EQ(x, c.x);
            EXPECT_EQ(y, c.y);
        }
    }
    int x, y;
    EXPECT_FALSE(boardCellForTouch({10, 10}, centre, size, 0, x, y)) << "a board shrunk to nothing";
}

// Level 8 with 3 lollipops: arming shows 2 and disables its button, the others stay usable.
TEST_F(PowerupBarTest, ArmingSpendsOneAndReportsIt) {
    EXPECT_EQ(bar.press(kLollipop, 8, progress, false), PowerupBar::Press::Armed);
    EXPECT_EQ(bar.armedProp, kLollipop);
    EXPECT_EQ(stock(), (std::vector<int>{2, 3, 3, 3}));
    EXPECT_EQ(host.enabled, (std::map<int, bool>{{1, false}, {2, true}, {3, true}, {4, true}}));
    EXPECT_EQ(progress.propUsage, 1);
    EXPECT_EQ(itemsUsed(), Strings{"lollipop"});
    EXPECT_EQ(clickTypes(), Strings{"hammer"});
    EXPECT_EQ(audio->takeEffectsPlayed(), Strings{kButtonClickSound});
    EXPECT_EQ(host.coinRefreshes, 1);
    EXPECT_EQ(host.stockRefreshes, 1);

    // Thunder, then bomb before any tap: both are spent, only the bomb stays armed.
    EXPECT_EQ(bar.press(kThunder, 30, progress, false), PowerupBar::Press::Armed);
    EXPECT_EQ(bar.press(kBomb, 30, progress, false), PowerupBar::Press::Armed);
    EXPECT_EQ(bar.armedProp, kBomb);
    EXPECT_EQ(stock(), (std::vector<int>{2, 2, 2, 3}));
    EXPECT_EQ(host.enabled[kThunder], true);
    EXPECT_EQ(host.enabled[kBomb], false);
    EXPECT_EQ(progress.propUsage, 1 + 100 + 1000);
    EXPECT_EQ(clickTypes(), (Strings{"hammer", "thunder", "bomb"}));
    EXPECT_EQ(bar.press(kColorful, 30, progress, false), PowerupBar::Press::Armed);
    EXPECT_EQ(progress.propUsage, 11101);
    EXPECT_EQ(itemsUsed(), (Strings{"lollipop", "thunder", "bomb", "colorful"}));
}

TEST_F(PowerupBarTest, PressesThatDoNotArm) {
    struct Case {
        const char* what;
        int k, level, stockBefore;
        bool hasShowIn, poping, guide;
        PowerupBar::Press expected;
        int stockAfter;
        bool click, event;
    };
    using P = PowerupBar::Press;
    const Case cases[] = {
        {"objectives banner still up", 1, 30, 3, false, false, false, P::Ignored, 3, false, false},
        {"the level is ending", 2, 30, 3, true, true, false, P::Ignored, 3, false, false},
        {"bomb before level 16: only the click", 3, 15, 3, true, false, false, P::Locked, 3, true,
         false},
        {"colorful at 22", 4, 22, 3, true, false, false, P::Locked, 3, true, false},
        {"none left: the shop", 2, 12, 0, true, false, false, P::Shop, 0, true, true},
        {"a negative stock counts as none", 1, 8, -2, true, false, false, P::Shop, -2, true, true},
        {"guide up: armed for free", 1, 8, 3, true, false, true, P::Armed, 3, true, true},
        {"guide up, none left: still the shop", 1, 8, 0, true, false, true, P::Shop, 0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data()->setPowerUpCount(c.k, c.stockBefore);
        progress.hasShowIn = c.hasShowIn;
        progress.poping = c.poping;
        bar.armedProp = 0;
        host = RecordingHost();
        recorder->clear();
        audio->takeEffectsPlayed();
        EXPECT_EQ(bar.press(c.k, c.level, progress, c.guide), c.expected);
        EXPECT_EQ(data()->getPowerUpCount(c.k), c.stockAfter);
        EXPECT_EQ(bar.armedProp, c.expected == P::Armed ? c.k : 0);
        EXPECT_EQ(host.shops, c.expected == P::Shop ? 1 : 0);
        EXPECT_EQ(audio->takeEffectsPlayed().size(), c.click ? 1u : 0u);
        EXPECT_EQ(clickTypes().size(), c.event ? 1u : 0u);
        EXPECT_EQ(host.stockRefreshes, c.expected == P::Ignored ? 0 : 1);
        EXPECT_EQ(itemsUsed().size(), c.expected == P::Armed ? 1u : 0u);
    }
}

// What an armed powerup does to the board, and that it stays armed on a piece it cannot use.
TEST_F(PowerupBarTest, AnArmedPowerupActsOnTheNextFittingPiece) {
    const Rows start = {
        "123412341", "21a4A2341", "12o41234S", "_1234#234", "123412xk4",
    };
    struct Case {
        const char* what;
        int k, x, y;
        PowerupBar::Apply expected;
        int typeAfter; // -1: the cell is emptied or left as it was
    };
    using A = PowerupBar::Apply;
    const Case cases[] = {
        {"lollipop on a candy", kLollipop, 0, 8, A::Removed, -1},
        {"lollipop on a cookie", kLollipop, 2, 6, A::Removed, -1},
        {"lollipop on a special", kLollipop, 8, 6, A::Removed, -1},
        {"lollipop on a cookie block", kLollipop, 5, 5, A::None, -1},
        {"lollipop on a piece to bring down", kLollipop, 6, 4, A::None, -1},
        {"lollipop on a cake", kLollipop, 7, 4, A::None, -1},
        {"lollipop on an empty cell", kLollipop, 0, 5, A::None, -1},
        {"thunder on a candy", kThunder, 1, 8, A::Converted, Candy::POWER_S},
        {"bomb on a candy", kBomb, 1, 8, A::Converted, Candy::POWER_BZ},
        {"colorful on a candy", kColorful, 1, 8, A::Converted, Candy::POWER_CS},
        {"thunder on an asleep candy", kThunder, 2, 7, A::None, -1},
        {"bomb on an iced candy", kBomb, 4, 7, A::None, -1},
        {"colorful on a cookie", kColorful, 2, 6, A::None, -1},
        {"thunder on a special", kThunder, 8, 6, A::None, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BoardRules rules(boardOf(start), {});
        const Rows before = rowsOf(rules.board);
        host = RecordingHost();
        bar.armedProp = c.k;
        EXPECT_EQ(bar.apply(rules, c.x, c.y), c.expected);
        if (c.expected == A::None) {
            EXPECT_EQ(bar.armedProp, c.k) << "stays armed";
            EXPECT_EQ(rowsOf(rules.board), before);
            EXPECT_TRUE(host.enabled.empty());
            continue;
        }
        EXPECT_EQ(bar.armedProp, 0);
        EXPECT_EQ(host.enabled, (std::map<int, bool>{{c.k, true}}));
        const auto& piece = rules.board.pieceAt(c.x, c.y);
        if (c.typeAfter < 0) {
            // A layered piece would only lose a layer; these go at once.
            EXPECT_FALSE(piece);
        } else {
            ASSERT_TRUE(piece);
            EXPECT_EQ(piece->type, c.typeAfter);
            EXPECT_EQ(piece->stateIndex, 0);
        }
    }

    // Nothing armed: a tap is the board's own.
    BoardRules rules(boardOf(start), {});
    bar.armedProp = 0;
    EXPECT_EQ(bar.apply(rules, 0, 8), A::None);
    EXPECT_TRUE(rules.board.pieceAt(0, 8));
}

// Pressing is ignored during the objectives banner or the level end, but a powerup armed
// earlier still applies, and applying spends no move.
TEST_F(PowerupBarTest, AnArmedPowerupOutlivesTheLockOnPresses) {
    ASSERT_EQ(bar.press(kThunder, 12, progress, false), PowerupBar::Press::Armed);
    progress.poping = true;
    EXPECT_EQ(bar.press(kBomb, 16, progress, false), PowerupBar::Press::Ignored);
    EXPECT_EQ(bar.armedProp, kThunder);
    BoardRules rules(boardOf({"12", "21"}), {});
    EXPECT_EQ(bar.apply(rules, 0, 8), PowerupBar::Apply::Converted);
    EXPECT_EQ(rules.board.pieceAt(0, 8)->type, Candy::POWER_S);
    EXPECT_EQ(progress.leftStep, 20);
}

// The bar as the layout builds it: locks for the level, the stock on the labels, the buttons
// switched; a slot the layout lacks is logged and the others still shown.
TEST_F(PowerupBarTest, TheBottomBarShowsLocksStockAndEnabledButtons) {
    auto* layerBottom = sugar::Node::create();
    for (int k = 1; k <= 3; ++k) { // no slot 4
        auto* slot = sugar::Node::create();
        slot->addChild(sugar::ControlButton::create(), 0, k);
        slot->addChild(sugar::Node::create(), 0, kTagIcon);
        slot->addChild(sugar::SystemLabel::create("", "Helvetica", 12), 0, kTagCount);
        auto* lock = sugar::Node::create();
        lock->setVisible(false);
        slot->addChild(lock, 0, kTagLock);
        layerBottom->addChild(slot, 0, k);
    }
    auto part = [&](int k, int tag) { return layerBottom->getChildByTag(k)->getChildByTag(tag); };
    data()->setPowerUpCount(2, 7);
    data()->setPowerUpCount(3, 0);

    showPowerupLocks(layerBottom, 12);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const bool locked = k == 3;
        EXPECT_EQ(part(k, kTagLock)->isVisible(), locked);
        EXPECT_EQ(part(k, kTagIcon)->isVisible(), !locked);
        EXPECT_EQ(part(k, kTagCount)->isVisible(), !locked);
        EXPECT_TRUE(static_cast<sugar::ControlButton*>(part(k, k))->isEnabled());
    }
    EXPECT_TRUE(loggedContaining("slot 4")) << "the missing slot is named";

    showPowerupCounts(layerBottom);
    EXPECT_EQ(static_cast<sugar::Label*>(part(1, kTagCount))->getString(), "3");
    EXPECT_EQ(static_cast<sugar::Label*>(part(2, kTagCount))->getString(), "7");
    EXPECT_EQ(static_cast<sugar::Label*>(part(3, kTagCount))->getString(), "0");

    setPropButtonEnabled(layerBottom, 2, false);
    EXPECT_FALSE(static_cast<sugar::ControlButton*>(part(2, 2))->isEnabled());
    setPropButtonEnabled(layerBottom, 2, true);
    EXPECT_TRUE(static_cast<sugar::ControlButton*>(part(2, 2))->isEnabled());
    setPropButtonEnabled(nullptr, 1, false); // no bar at all: logged, nothing else

    // A layout whose count is not a label says so rather than showing nothing silently.
    layerBottom->getChildByTag(1)->removeChildByTag(kTagCount);
    layerBottom->getChildByTag(1)->addChild(sugar::Node::create(), 0, kTagCount);
    showPowerupCounts(layerBottom);
    EXPECT_TRUE(loggedContaining("slot 1 part 14 is not a label"));
}

// The level screen passes "holds a guide" as the guide being open: a level without steps ends
// its guide at once, but until the first turn end takes it away a powerup armed costs nothing.
TEST_F(PowerupBarTest, AGuideHeldUntilTheFirstTurnEndMakesArmingFree) {
    sugar::Scene* scene = sugar::Scene::create();
    director()->runWithScene(scene);
    sugar::RefPtr<GuideLayer> guide = GuideLayer::create(30, 1, sugar::Vec2(0, 60), 35);
    scene->addChild(guide.get(), GuideLayer::kZOrder);
    ASSERT_FALSE(guide->isGuiding);

    EXPECT_EQ(bar.press(kBomb, 30, progress, guide != nullptr), PowerupBar::Press::Armed);
    EXPECT_EQ(data()->getPowerUpCount(kBomb), 3);
    GuideLayer::turnEnded(guide);
    EXPECT_EQ(bar.press(kBomb, 30, progress, guide != nullptr), PowerupBar::Press::Armed);
    EXPECT_EQ(data()->getPowerUpCount(kBomb), 2);
}
