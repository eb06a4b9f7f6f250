/*
 * Opens the map's level detail and lives dialogs, taps their buttons and compares what shows, the
 * player's data and the recorded service calls with what is expected. The helpers build the map
 * anew, let 30 frames pass and then look the dialog up by type on the map; its buttons are found
 * by tag and its other nodes by name. The tests share the player's data and the call recorder with
 * the base fixture. Lives, coins, scores and levels are therefore set before a dialog opens, and
 * the recorder is cleared after that, so that it holds just what the tap caused.
 */
#include "Classes/CheckinLayer.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/passmode/AddHeartLayer.h"
#include "Classes/passmode/AdventureButtons.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/LevelDetailLayer.h"
#include "Classes/passmode/rules/SlotItem.h"
#include "tests/game/AdventureScreenFixture.h"

#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"

namespace {

using passmode::AddHeartLayer;
using passmode::LevelDetailLayer;
using passmode::LevelLayer;

// The open helpers return null when no dialog of that type is on the map, so a test asserts on the
// result before using it.
class AdventureDialogsTest : public AdventureScreenTest {
protected:
    // The level button's centre on the screen (its page shown).
    sugar::Vec2 levelButton(int level) {
        sugar::Node* pages = map()->getScrollView()->getContainer();
        // Buttons are tagged from zero: level 17 is the child tagged 16.
        return centreOf(pages->getChildByTag(level - 1));
    }
    // Opens the detail dialog by tapping the level, and lets it pop in.
    LevelDetailLayer* openDetail(int level) {
        // Set before the map is built, because the map opens at the current level's page: level
        // 27's button would otherwise not be on the screen to tap.
        data()->setCurrentLevel(level);
        openMap();
        tap(levelButton(level));
        frames(30);
        return dialogOnMap<LevelDetailLayer>();
    }
    AddHeartLayer* openLives() {
        openMap();
        // Puts the dialog straight on the map instead of tapping for it, at the same z-order the
        // detail dialog uses.
        openOver(map(), AddHeartLayer::getLayer(), LevelLayer::kDialogZOrder);
        frames(30);
        return dialogOnMap<AddHeartLayer>();
    }
    // `dialog` must be a ModalDialog and the tagged button a ControlButton, as neither cast is
    // checked. The pointer is borrowed from the dialog's own list, and is null when no button has
    // the tag.
    static sugar::ControlButton* buttonOf(sugar::Node* dialog, int tag) {
        for (const auto& button : static_cast<ModalDialog*>(dialog)->buttons())
            if (button->getTag() == tag) return static_cast<sugar::ControlButton*>(button.get());
        return nullptr;
    }
    // The index in the result is the star's tag, so one star earned reads {true, false, false}.
    std::vector<bool> starsShown(LevelDetailLayer* dialog) {
        sugar::Node* stars = find(dialog, "starLayer");
        std::vector<bool> shown;
        for (int tag = 0; tag < 3; ++tag) shown.push_back(stars->getChildByTag(tag)->isVisible());
        return shown;
    }
    // Searches depth first and returns the first match: a node deep under an earlier child wins
    // over a later direct child. `node` itself is not compared, and null means the name is nowhere
    // below it.
    static sugar::Node* find(sugar::Node* node, const std::string& name) {
        for (sugar::Node* child : node->getChildren()) {
            if (child->getName() == name) return child;
            if (sugar::Node* deeper = find(child, name)) return deeper;
        }
        return nullptr;
    }
    // One line of text for each recorded purchase, in call order, such as "heart x1 for 5": item,
    // count and price in coins.
    std::vector<std::string> purchases() const {
        std::vector<std::string> items;
        for (const auto& call : recorder->callsNamed("onItemPurchase"))
            items.push_back(call.args.at(0) + " x" + call.args.at(1) + " for " + call.args.at(2));
        return items;
    }
};

TEST_F(AdventureDialogsTest, DetailShowsTheStarsOfTheBestScore) {
    const passmode::LevelItem& row = *data()->levelItem(1);
    struct Case {
        int score;
        std::vector<bool> shown;
    };
    // Thresholds are inclusive, so a score one below is paired with the score itself. They come
    // from the level's own row, which lets the catalogue change without breaking the cases.
    const Case cases[] = {
        {0, {false, false, false}},
        {row.onestar - 1, {false, false, false}},
        {row.onestar, {true, false, false}},
        {row.twostar, {true, true, false}},
        {row.threestar - 1, {true, true, false}},
        {row.threestar, {true, true, true}},
        {row.threestar * 10, {true, true, true}},
    };
    for (const Case& c : cases) {
        data()->setLevelMaxScore(1, c.score);
        LevelDetailLayer* detail = openDetail(1);
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(starsShown(detail), c.shown) << "best score " << c.score;
    }
}

TEST_F(AdventureDialogsTest, ALevelWithoutAOneStarScoreShowsAStarBeforeItIsPlayed) {
    // A best score of 0 already reaches a threshold of 0, so the first star is lit with no play at
    // all.
    data()->levels().at(2).onestar = 0; // the fixture reads the catalogue afresh for each test
    data()->setMaxLevel(2);
    LevelDetailLayer* detail = openDetail(2);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(starsShown(detail), (std::vector<bool>{true, false, false}));
}

TEST_F(AdventureDialogsTest, DetailNamesTheLevelAndItsButtonsAreWhiteInTheAdventureFont) {
    data()->setMaxLevel(30);
    LevelDetailLayer* detail = openDetail(27);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->getZOrder(), LevelLayer::kDialogZOrder);
    EXPECT_EQ(static_cast<sugar::Label*>(find(detail, "lbTitle"))->getString(), "Level 27");
    // What the level asks for: each piece to collect over its count, and the moves it gives.
    const passmode::LevelItem* item = data()->levelItem(27);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(static_cast<sugar::Label*>(find(detail, "lbMoves"))->getString(),
              std::to_string(item->move) + " moves");
    // The expected pieces come from the rules' own reading of the target, in the order the dialog
    // should show them.
    const auto slots = passmode::slotsForTarget(item->target);
    // With no slots the loop below would compare nothing and still pass.
    ASSERT_FALSE(slots.empty());
    std::vector<int> types;
    std::vector<std::string> counts;
    // Candies and labels are siblings in one layer. Sorting them into two lists keeps each kind's
    // order, so entry i of both belongs to slot i.
    for (sugar::Node* child : find(detail, "layerTargets")->getChildren()) {
        if (auto* piece = dynamic_cast<passmode::Candy*>(child)) types.push_back(piece->type);
        if (auto* label = dynamic_cast<sugar::Label*>(child)) counts.push_back(label->getString());
    }
    ASSERT_EQ(types.size(), slots.size());
    for (size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(types[i], slots[i].candyType);
        EXPECT_EQ(counts.at(i), std::to_string(slots[i].count));
    }
    sugar::ControlButton* play = buttonOf(detail, LevelDetailLayer::kTagPlay);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(buttonOf(detail, LevelDetailLayer::kTagClose), nullptr);
    EXPECT_EQ(play->getTitleForState(sugar::ControlState::Normal), localizedText("level_play"));
    // Title colour and font are held per state, so the pressed look is checked as well as the
    // resting one.
    for (auto state : {sugar::ControlState::Normal, sugar::ControlState::Highlighted}) {
        EXPECT_EQ(play->getTitleColorForState(state), sugar::Color3B::white());
        EXPECT_EQ(play->getTitleBitmapFontForState(state), passmode::kAdventureButtonFont);
    }
}

TEST_F(AdventureDialogsTest, ClosingTheDetailKeepsTheTappedLevelForTheNextMap) {
    data()->setMaxLevel(40);
    openMap();
    drag({200, 300}, {-80, 0}); // to the second page
    frames(30);
    // The current level was not set beforehand here: the tap alone has to record 17.
    tap(levelButton(17));
    frames(30);
    LevelDetailLayer* detail = dialogOnMap<LevelDetailLayer>();
    ASSERT_NE(detail, nullptr);
    tap(centreOf(buttonOf(detail, LevelDetailLayer::kTagClose)));
    EXPECT_EQ(dialogOnMap<LevelDetailLayer>(), nullptr);
    EXPECT_EQ(data()->getCurrentLevel(), 17);
    openMap();
    // Pages count from zero, so 1 is the second page, the one with level 17.
    EXPECT_EQ(map()->getCurPage(), 1);
}

TEST_F(AdventureDialogsTest, TheDetailTakesEveryTouchAndPlayKeepsItsLevel) {
    LevelDetailLayer* detail = openDetail(1);
    ASSERT_NE(detail, nullptr);
    // Drops what opening the map and the dialog recorded, so the empty event list below speaks for
    // the blocked touches alone.
    recorder->clear();
    tap({34, 40}); // the options button under the dimmed screen
    // Longer than the 80 point drag that turns the page when no dialog is open, so staying on page
    // 0 shows that the dialog took it.
    drag({200, 300}, {-100, 0});
    frames(30);
    EXPECT_EQ(dialogOnMap<PauseLayer>(), nullptr);
    EXPECT_EQ(map()->getCurPage(), 0);
    EXPECT_TRUE(events().empty());

    // The play button starts the level's game screen and keeps the level.
    tap(centreOf(buttonOf(detail, LevelDetailLayer::kTagPlay)));
    // The scene change takes effect with the next frame.
    frames(1);
    sugar::Scene* running = director()->getRunningScene();
    ASSERT_FALSE(running->getChildren().empty());
    EXPECT_STREQ(running->getChildren().front()->className(), "passmode::GameScene");
    EXPECT_EQ(data()->getCurrentLevel(), 1);
}

// One life costs 5 coins and leaves the dialog open; filling up costs 20 however many lives are
// missing, and closes it. With too few coins nothing is bought and the check-in opens over the
// dialog.
TEST_F(AdventureDialogsTest, LivesDialogOffers) {
    enum Result { kStays, kCloses };
    struct Case {
        int lives, coins, tag;
        int livesAfter, coinsAfter;
        Result result;
        bool checkin, disabled;
        std::vector<std::string> bought;
        const char* type;
    };
    // The coins sit on the edges of the prices: 19 is one short of a fill-up and 4 one short of a
    // life, while 20 and 5 pay exactly and leave 0. The third case buys the fifth life, after
    // which both offers are shut although the dialog stays.
    const Case cases[] = {
        {3, 19, AddHeartLayer::kTagFillUp, 3, 19, kStays, true, false, {}, "full"},
        {3, 19, AddHeartLayer::kTagOneLife, 4, 14, kStays, false, false, {"heart x1 for 5"}, "one"},
        {4, 5, AddHeartLayer::kTagOneLife, 5, 0, kStays, false, true, {"heart x1 for 5"}, "one"},
        {0,
         25,
         AddHeartLayer::kTagFillUp,
         5,
         5,
         kCloses,
         false,
         false,
         {"heart5 x1 for 20"},
         "full"},
        {4,
         20,
         AddHeartLayer::kTagFillUp,
         5,
         0,
         kCloses,
         false,
         false,
         {"heart5 x1 for 20"},
         "full"},
        {3, 4, AddHeartLayer::kTagOneLife, 3, 4, kStays, true, false, {}, "one"},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.lives) + " lives, " + std::to_string(c.coins) +
                                 " coins, button " + std::to_string(c.tag);
        // Passing through full lives gives each case the same start, whatever the one before it
        // bought.
        data()->setLifeCount(5);
        data()->setLifeCount(c.lives);
        // Moved away from the value just set, so that a purchase which restarted the clock would
        // show as a different time.
        const int shortage = data()->getLifeShortageTime() - 321;
        data()->setLifeShortageTime(shortage);
        data()->setCoinsCount(c.coins);
        AddHeartLayer* dialog = openLives();
        ASSERT_NE(dialog, nullptr) << what;
        recorder->clear();
        tap(centreOf(buttonOf(dialog, c.tag)));
        frames(1);

        EXPECT_EQ(data()->getLifeCount(), c.livesAfter) << what;
        EXPECT_EQ(data()->getCoinsCount(), c.coinsAfter) << what;
        EXPECT_EQ(data()->getLifeShortageTime(), shortage) << what << ": the refill clock runs on";
        EXPECT_EQ(dialogOnMap<AddHeartLayer>() != nullptr, c.result == kStays) << what;
        auto* checkin = dialogOnMap<CheckinLayer>();
        EXPECT_EQ(checkin != nullptr, c.checkin) << what;
        if (checkin) {
            EXPECT_EQ(checkin->getZOrder(), CheckinLayer::kZOrder) << what;
        }
        EXPECT_EQ(purchases(), c.bought) << what;
        // The tap is reported even when the coins do not reach, so the first and last cases expect
        // the event without a purchase.
        EXPECT_EQ(lastEventParams("add_heart"), (TextPairs{{"type", c.type}})) << what;
        auto* label = dynamic_cast<sugar::Label*>(find(map(), "lbCoins"));
        EXPECT_EQ(label->getString(), std::to_string(c.coinsAfter)) << what;
        auto* lives = dynamic_cast<sugar::Label*>(find(map(), "lbLeftLife"));
        EXPECT_EQ(lives->getString(), std::to_string(c.livesAfter)) << what << ": at once";
        // After a fill-up the dialog has gone and `dialog` must not be used. Too few coins do not
        // shut the offers; full lives do.
        if (c.result == kStays) {
            for (int tag : {AddHeartLayer::kTagFillUp, AddHeartLayer::kTagOneLife})
                EXPECT_EQ(buttonOf(dialog, tag)->isEnabled(), !c.disabled) << what;
        }
    }
}

TEST_F(AdventureDialogsTest, WithFullLivesBothOffersAreShutAndTapsDoNothing) {
    // Enough for either offer, so full lives are the one reason left for the buttons to be shut.
    // The lives are left as the fixture starts them.
    data()->setCoinsCount(100);
    AddHeartLayer* dialog = openLives();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(static_cast<sugar::Label*>(find(dialog, "lbInfo"))->getString(),
              localizedText("heart_info"));
    recorder->clear();
    for (int tag : {AddHeartLayer::kTagFillUp, AddHeartLayer::kTagOneLife}) {
        sugar::ControlButton* button = buttonOf(dialog, tag);
        EXPECT_FALSE(button->isEnabled());
        EXPECT_EQ(button->getTitleBitmapFontForState(sugar::ControlState::Disabled),
                  passmode::kAdventureButtonFont);
        tap(centreOf(button));
    }
    EXPECT_EQ(data()->getCoinsCount(), 100);
    // Covers every recorded call, so a tap on a shut button must not even report an event.
    EXPECT_TRUE(recorder->calls().empty());
    EXPECT_NE(dialogOnMap<AddHeartLayer>(), nullptr);

    tap(centreOf(buttonOf(dialog, AddHeartLayer::kTagClose)));
    EXPECT_EQ(dialogOnMap<AddHeartLayer>(), nullptr);
}

TEST_F(AdventureDialogsTest, ClosingTheCheckinLeavesTheLivesDialogUnderIt) {
    data()->setLifeCount(2);
    data()->setCoinsCount(3);
    AddHeartLayer* dialog = openLives();
    ASSERT_NE(dialog, nullptr);
    tap(centreOf(buttonOf(dialog, AddHeartLayer::kTagFillUp)));
    CheckinLayer* checkin = dialogOnMap<CheckinLayer>();
    ASSERT_NE(checkin, nullptr);
    // Taken off the map directly, so the test does not depend on the check-in's own buttons.
    checkin->removeFromParent();
    frames(1);
    // The same object as before, not a lives dialog opened again.
    EXPECT_EQ(dialogOnMap<AddHeartLayer>(), dialog);
}

} // namespace
