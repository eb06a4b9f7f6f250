/*
 * Drives the adventure mode's level map with touches, key presses and stepped frames, and compares
 * its node tree, scroll offset, dialogs, analytics events and host messages with expected results.
 * Most tests store progress, lives, language or screen size first and call openMap() afterwards,
 * since the map is built from those values. Touches then go through the input router, and frames()
 * lets slides, ticks and scene changes run before the result is read.
 */
#include "Classes/CheckinLayer.h"
#include "Classes/MainScene.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/passmode/AddHeartLayer.h"
#include "Classes/passmode/LevelDetailLayer.h"
#include "Classes/passmode/ShopLayer.h"
#include "tests/game/AdventureScreenFixture.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ScrollView.h"

#include <cmath>

namespace {

using passmode::LevelLayer;

// The non-static helpers ask map() again on every call, so they still fit when a test opens one
// map after another. A node pointer they return belongs to the map it was read from; do not use it
// after the next openMap().
class LevelLayerTest : public AdventureScreenTest {
protected:
    // The button of a level (1-based) on the map's pages.
    sugar::Sprite* button(int level) {
        sugar::Node* pages = map()->getScrollView()->getContainer();
        return dynamic_cast<sugar::Sprite*>(pages->getChildByTag(level - 1));
    }
    static bool isLit(sugar::Node* button) {
        for (sugar::Node* child : button->getChildren())
            if (auto* sprite = dynamic_cast<sugar::Sprite*>(child))
                if (sprite->getFrameName() == "level_current_light.png") return true;
        return false;
    }
    static int starsOn(sugar::Node* button) {
        int stars = 0;
        for (sugar::Node* child : button->getChildren())
            if (auto* sprite = dynamic_cast<sugar::Sprite*>(child))
                stars += sprite->getFrameName() == "level/icon_star.png";
        return stars;
    }
    std::string label(const std::string& name) {
        auto* node = dynamic_cast<sugar::Label*>(findIn(map(), name));
        return node ? node->getString() : "(no " + name + ")";
    }
    // Depth-first search: a child is tested before its own subtree, and that subtree before the
    // next sibling, so the first match in that order wins. A null start gives null, which lets
    // lookups be chained.
    static sugar::Node* findIn(sugar::Node* node, const std::string& name) {
        if (!node) return nullptr;
        for (sugar::Node* child : node->getChildren()) {
            if (child->getName() == name) return child;
            if (sugar::Node* deeper = findIn(child, name)) return deeper;
        }
        return nullptr;
    }
    // A button of the map's bars, wherever it stands under `layerButtons`.
    sugar::Node* barButton(int tag) { return findTag(findIn(map(), "layerButtons"), tag); }
    static sugar::Node* findTag(sugar::Node* node, int tag) {
        if (!node) return nullptr;
        for (sugar::Node* child : node->getChildren()) {
            if (child->getTag() == tag) return child;
            if (sugar::Node* deeper = findTag(child, tag)) return deeper;
        }
        return nullptr;
    }
    // Gives the tag of the selected ball, which the tests compare with the page index. It gives -1
    // when no ball or more than one has the selected frame, so a page turn that leaves the old
    // ball lit fails too.
    int selectedBall() {
        sugar::Node* balls = map()->getChildByTag(LevelLayer::kTagPageBalls);
        int selected = -1, count = 0;
        for (sugar::Node* ball : balls->getChildren())
            if (static_cast<sugar::Sprite*>(ball)->getFrameName() == "level/ball_sel.png") {
                selected = ball->getTag();
                ++count;
            }
        return count == 1 ? selected : -1;
    }
    float offsetX() { return map()->getScrollView()->getContentOffset().x; }
};

// The map has 161 buttons for 160 playable levels. At twelve to a page, button 161 has index 160
// and lands on page 160 / 12 = 13, which makes 14 pages counted from 0.
TEST_F(LevelLayerTest, FreshProgressUnlocksOnlyLevelOneUnderTheLightOnTheFirstPage) {
    openMap();
    EXPECT_EQ(map()->getCurPage(), 0);
    EXPECT_EQ(map()->getPageCount(), 14);
    EXPECT_EQ(offsetX(), 0);
    EXPECT_EQ(selectedBall(), 0);
    for (int level = 1; level <= 161; ++level) {
        sugar::Sprite* b = button(level);
        ASSERT_NE(b, nullptr) << "level " << level;
        EXPECT_EQ(b->getFrameName(), level == 1 ? "level/level_1.png" : "level/level_disable.png")
            << "level " << level;
        EXPECT_EQ(isLit(b), level == 1) << "level " << level;
    }
    EXPECT_EQ(label("lbStars"), "0");
    EXPECT_EQ(label("lbCoins"), "10");
    EXPECT_EQ(label("lbLeftLife"), "5");
    EXPECT_EQ(label("lbLeftTime"), "00:00");
    EXPECT_TRUE(sentMessage("startAd"));
    EXPECT_NE(sent.front().find("{\"false\":\"show\"}"), std::string::npos) << sent.front();
}

TEST_F(LevelLayerTest, TheNewestLevelsLightTurnsEighteenDegreesASecond) {
    data()->setMaxLevel(7);
    openMap();
    sugar::Node* light = nullptr;
    for (sugar::Node* child : button(7)->getChildren()) // the level's number is a label
        if (auto* sprite = dynamic_cast<sugar::Sprite*>(child);
            sprite && sprite->getFrameName() == "level_current_light.png")
            light = child;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->getZOrder(), -1);
    const float before = light->getRotation();
    // At 60 frames a second, 120 frames are 2 seconds, and 2 x 18 = 36 degrees. A frame turns the
    // light by 0.3 degrees, so the tolerance allows for one frame more or less.
    frames(120);
    EXPECT_NEAR(light->getRotation() - before, 36, 0.5);
}

// Columns are 90 points apart from x = 70, rows 70 points apart downwards, and pages 320 points
// apart. Level 161 has index 160 and page 13 starts at index 156, so it is in the second column of
// the second row: x = 13 x 320 + 70 + 90 = 4320 and y = 375 - 70 = 305.
TEST_F(LevelLayerTest, ButtonsStandInThreeColumnsAndFourRowsAPageOnBothScreens) {
    struct Case {
        float heightPixels;
        int level;
        sugar::Vec2 where;
    };
    // top = int(H / 2 - 170): 70 on a 480-point screen, 114 on 568 points.
    const Case cases[] = {
        {960, 1, {70, 375}},    {960, 3, {250, 375}},    {960, 12, {250, 165}},
        {960, 13, {390, 375}},  {960, 161, {4320, 305}}, {1136, 1, {70, 419}},
        {1136, 12, {250, 209}},
    };
    for (const Case& c : cases) {
        // The size has to be set before the map is built. It is in pixels, two to a point, so 960
        // gives 480 points.
        director()->setFrameSize(640, c.heightPixels);
        openMap();
        EXPECT_EQ(button(c.level)->getPosition(), c.where)
            << "level " << c.level << " at " << c.heightPixels << " px";
    }
}

// The page is (level - 1) / 12 in whole numbers, with the level held within 1 to 161: 12 gives 11
// / 12 = 0, 13 gives 12 / 12 = 1, 161 gives 160 / 12 = 13, and 999 ends on 13 as well.
TEST_F(LevelLayerTest, TheMapOpensOnThePageOfTheCurrentLevel) {
    struct Case {
        int current, page;
    };
    // Stored levels outside the map (a damaged store) still open on a page that exists.
    for (const Case c : {Case{1, 0}, Case{12, 0}, Case{13, 1}, Case{24, 1}, Case{25, 2},
                         Case{160, 13}, Case{161, 13}, Case{0, 0}, Case{-40, 0}, Case{999, 13}}) {
        data()->setCurrentLevel(c.current);
        openMap();
        EXPECT_EQ(map()->getCurPage(), c.page) << "current level " << c.current;
        EXPECT_EQ(offsetX(), -320.0f * c.page) << "current level " << c.current;
        EXPECT_EQ(selectedBall(), c.page) << "current level " << c.current;
    }
    data()->setCurrentLevel(13);
    openMap();
    for (int level = 13; level <= 24; ++level) {
        const sugar::Vec2 at = centreOf(button(level));
        EXPECT_TRUE(at.x > 0 && at.x < 320) << "level " << level << " is on the page shown";
    }
}

// A drag has to exceed 50 points to turn the page: -50 snaps back and -51 turns. A longer one
// still turns a single page, so -120 from page 1 ends on page 2. At the first and last page a drag
// outwards leaves the map where it is.
TEST_F(LevelLayerTest, SwipesTurnOnePageAndShortOnesSnapBack) {
    struct Case {
        int startLevel;
        float dx;
        int page;
    };
    const Case cases[] = {
        {1, -50, 0},   {1, -51, 1},  {1, 50, 0},     {1, 51, 0},     {13, 51, 0},
        {13, -120, 2}, {13, -30, 1}, {160, -51, 13}, {160, 200, 12},
    };
    for (const Case& c : cases) {
        data()->setCurrentLevel(c.startLevel);
        openMap();
        drag({160, 300}, {c.dx, 0});
        frames(30); // the slide takes 0.2 s
        EXPECT_EQ(map()->getCurPage(), c.page) << "from level " << c.startLevel << " by " << c.dx;
        EXPECT_EQ(offsetX(), -320.0f * c.page) << "from level " << c.startLevel << " by " << c.dx;
        EXPECT_EQ(selectedBall(), c.page);
        EXPECT_EQ(dialogOnMap<passmode::LevelDetailLayer>(), nullptr) << "a swipe is no tap";
    }
}

TEST_F(LevelLayerTest, TheDragMovesThePagesUnderTheFinger) {
    openMap();
    director()->getInputRouter()->touchDown(0, {200, 300});
    // The finger goes 60 points left and 10 up, and the offset is read before the release, so
    // nothing has snapped yet. The vertical part is dropped. On release, 60 exceeds the 50 points
    // a swipe needs.
    director()->getInputRouter()->touchMove(0, {140, 310});
    frames(1);
    EXPECT_EQ(map()->getScrollView()->getContentOffset(), sugar::Vec2(-60, 0));
    director()->getInputRouter()->touchUp(0, {140, 310});
    frames(30);
    EXPECT_EQ(offsetX(), -320);
}

// The limit is taken on each axis and excludes 13 itself: 12.5 still opens the level. A move of
// (12, -12) is about 17 points long and yet counts as a tap, so measuring the straight distance
// instead would break this.
TEST_F(LevelLayerTest, ATouchThatStaysWithinThirteenPointsIsATapOnTheLevel) {
    struct Case {
        sugar::Vec2 by;
        bool opens;
    };
    for (const Case c : {Case{{0, 0}, true}, Case{{12, -12}, true}, Case{{-12.5f, 0}, true},
                         Case{{13, 0}, false}, Case{{0, 13}, false}, Case{{0, -40}, false}}) {
        openMap();
        drag(centreOf(button(1)), c.by);
        frames(30);
        EXPECT_EQ(dialogOnMap<passmode::LevelDetailLayer>() != nullptr, c.opens)
            << c.by.x << "," << c.by.y;
        EXPECT_EQ(offsetX(), 0) << "the page is back in place";
    }
}

TEST_F(LevelLayerTest, ATouchOnALevelLightsItUntilItEnds) {
    openMap();
    sugar::Node* pages = map()->getScrollView()->getContainer();
    director()->getInputRouter()->touchDown(0, centreOf(button(2)));
    frames(1);
    // The highlight is a sibling of the buttons, so its tag must stay clear of theirs, 0 to 160.
    // Sharing the container also lets the two positions be compared directly.
    sugar::Node* highlight = pages->getChildByTag(LevelLayer::kTagHighlight);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->getPosition(), button(2)->getPosition());
    EXPECT_EQ(highlight->getZOrder(), 1);
    EXPECT_FLOAT_EQ(highlight->getScaleX(), 2.5f);
    EXPECT_FLOAT_EQ(highlight->getScaleY(), 4.0f);
    director()->getInputRouter()->touchUp(0, centreOf(button(2)));
    frames(1);
    EXPECT_EQ(pages->getChildByTag(LevelLayer::kTagHighlight), nullptr);
}

// A level below the highest unlocked one opens its details even with no lives. The highest one
// needs a life, or the lives dialog comes up. Button 161 has no level behind it: once 161 is
// unlocked the lives check comes first, so 0 lives give the dialog and 3 give the toast, while
// with 160 unlocked it gives the toast even at 0 lives.
TEST_F(LevelLayerTest, LevelTapsFollowTheUnlockAndLivesRules) {
    enum Opens { kDetail, kLives, kToast, kNothing };
    struct Case {
        int maxLevel, lives, tapped;
        Opens opens;
    };
    const Case cases[] = {
        {1, 5, 1, kDetail},    {1, 0, 1, kLives},      {5, 0, 3, kDetail},
        {5, 5, 6, kNothing},   {5, 5, 160, kNothing},  {5, 0, 5, kLives},
        {161, 0, 161, kLives}, {161, 3, 161, kToast},  {161, 0, 160, kDetail},
        {160, 0, 161, kToast}, {160, 2, 160, kDetail},
    };
    for (const Case& c : cases) {
        const std::string what = "max " + std::to_string(c.maxLevel) + ", " +
                                 std::to_string(c.lives) + " lives, level " +
                                 std::to_string(c.tapped);
        data()->setMaxLevel(c.maxLevel);
        data()->setLifeCount(c.lives);
        data()->setCurrentLevel(c.tapped); // opens on the tapped level's page
        openMap();
        // Reset once the map has opened on the right page, so that for levels other than 1 the
        // checks below show whether the tap itself stored the level. Clearing the recorder
        // likewise leaves the tap's own events.
        data()->setCurrentLevel(1);
        recorder->clear();
        tapNode(button(c.tapped));

        auto* detail = dialogOnMap<passmode::LevelDetailLayer>();
        auto* lives = dialogOnMap<passmode::AddHeartLayer>();
        Toast* toast = nullptr;
        for (sugar::Node* child : director()->getRunningScene()->getChildren())
            if (auto* t = dynamic_cast<Toast*>(child)) toast = t;
        EXPECT_EQ(detail != nullptr, c.opens == kDetail) << what;
        EXPECT_EQ(lives != nullptr, c.opens == kLives) << what;
        EXPECT_EQ(toast != nullptr, c.opens == kToast) << what;
        if (detail) {
            EXPECT_EQ(detail->getLevel(), c.tapped) << what;
            EXPECT_EQ(data()->getCurrentLevel(), c.tapped) << what;
            EXPECT_EQ(lastEventParams("level_click_item"),
                      (TextPairs{{"__ct__", std::to_string(c.tapped)}}))
                << what;
        } else {
            EXPECT_EQ(data()->getCurrentLevel(), 1) << what;
            EXPECT_TRUE(events().empty()) << what;
        }
        if (lives) {
            EXPECT_EQ(lives->getZOrder(), LevelLayer::kDialogZOrder) << what;
        }
        if (toast) {
            EXPECT_EQ(toast->text(), localizedText("level_not_open")) << what;
        }
    }
}

TEST_F(LevelLayerTest, AfterTheLastLevelIsWonItKeepsTheLightAndButton161StaysShut) {
    data()->setMaxLevel(161);
    data()->setCurrentLevel(160);
    openMap();
    EXPECT_EQ(button(160)->getFrameName(), "level/level_1.png");
    EXPECT_TRUE(isLit(button(160)));
    EXPECT_EQ(button(161)->getFrameName(), "level/level_disable.png");
    EXPECT_FALSE(isLit(button(161)));
    EXPECT_EQ(button(161)->getChildrenCount(), 0u);
}

// A score equal to a threshold earns its star, so threestar gives level 1 three stars and twostar
// gives level 160 two. The score stored under 161 must not raise the total.
TEST_F(LevelLayerTest, StarsComeFromTheBestScoresAgainstEachLevelsThresholds) {
    const passmode::LevelItem& one = *data()->levelItem(1);
    const passmode::LevelItem& two = *data()->levelItem(2);
    const passmode::LevelItem& last = *data()->levelItem(160);
    data()->setMaxLevel(161);
    data()->setLevelMaxScore(1, one.threestar);
    data()->setLevelMaxScore(2, two.twostar - 1); // just short of two: one star
    data()->setLevelMaxScore(160, last.twostar);
    data()->setLevelMaxScore(161, 1'000'000); // no such level: counts nothing
    openMap();
    EXPECT_EQ(map()->getTotalStars(), 3 + 1 + 2);
    EXPECT_EQ(label("lbStars"), "6");
    EXPECT_EQ(starsOn(button(1)), 3);
    EXPECT_EQ(starsOn(button(2)), 1);
    EXPECT_EQ(starsOn(button(3)), 0);
}

// A life takes 1500 seconds. After 100 seconds 1400 are left, shown as 23:20. After 3100 seconds
// two lives have come and 100 seconds carry over, so the text is 23:20 again. Full lives show
// 00:00.
TEST_F(LevelLayerTest, TheCountdownTicksOnTheLivesClock) {
    struct Case {
        int lives, elapsed;
        const char* shown;
        int livesAfter;
    };
    const Case cases[] = {
        {3, 100, "23:20", 3},  {4, 1499, "0:01", 4}, {4, 0, "25:00", 4},     {4, 1500, "00:00", 5},
        {2, 3100, "23:20", 4}, {5, 0, "00:00", 5},   {0, 10000, "00:00", 5},
    };
    for (const Case& c : cases) {
        // Each case starts from full lives, whatever the one before left. Dropping from full
        // starts the refill clock at the present time, so the shortage time has to be written
        // after the count.
        data()->setLifeCount(5);
        data()->setLifeCount(c.lives);
        data()->setLifeShortageTime(static_cast<int>(clock->nowSeconds()) - c.elapsed);
        openMap();
        EXPECT_EQ(label("lbLeftTime"), c.shown) << c.lives << " lives, " << c.elapsed << " s";
        EXPECT_EQ(label("lbLeftLife"), std::to_string(c.livesAfter))
            << c.lives << " lives, " << c.elapsed << " s";
    }

    data()->setLifeCount(3);
    data()->setLifeShortageTime(static_cast<int>(clock->nowSeconds()) - 100);
    openMap();
    // The clock and the frames advance separately: the clock decides what the text says, the
    // frames decide when it is rewritten. After 61 frames the tick has come, and 1500 - 101 = 1399
    // seconds read 23:19.
    clock->advanceSeconds(1);
    frames(30);
    EXPECT_EQ(label("lbLeftTime"), "23:20") << "half a second: no tick yet";
    frames(31);
    EXPECT_EQ(label("lbLeftTime"), "23:19");
    clock->advanceSeconds(1399);
    frames(60);
    EXPECT_EQ(label("lbLeftTime"), "25:00");
    EXPECT_EQ(label("lbLeftLife"), "4");
}

TEST_F(LevelLayerTest, BarButtonsOpenTheirDialogsAndReport) {
    openMap();
    data()->setLifeCount(5);
    // Changed after the map was built, so the event's parameter 3 shows that the count is read at
    // the tap.
    data()->setLifeCount(3);

    tapNode(barButton(LevelLayer::kTagSettings));
    auto* pause = dialogOnMap<PauseLayer>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getZOrder(), LevelLayer::kDialogZOrder);
    pause->removeFromParent();

    tapNode(barButton(LevelLayer::kTagLives));
    auto* lives = dialogOnMap<passmode::AddHeartLayer>();
    ASSERT_NE(lives, nullptr);
    EXPECT_EQ(lives->getZOrder(), LevelLayer::kDialogZOrder);
    EXPECT_EQ(lastEventParams("level_click_add_life"), (TextPairs{{"__ct__", "3"}}));
    lives->removeFromParent();

    tapNode(barButton(LevelLayer::kTagCoins));
    auto* checkin = dialogOnMap<CheckinLayer>();
    ASSERT_NE(checkin, nullptr);
    EXPECT_EQ(checkin->getZOrder(), CheckinLayer::kZOrder);
    checkin->removeFromParent();

    tapNode(barButton(LevelLayer::kTagShop));
    auto* shop = dialogOnMap<passmode::ShopLayer>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getZOrder(), LevelLayer::kDialogZOrder);
    EXPECT_EQ(lastEventParams("level_click_add_coins"), (TextPairs{{"__ct__", "10"}}));
    shop->removeFromParent();

    sent.clear();
    tapNode(barButton(LevelLayer::kTagExchangeAd));
    EXPECT_TRUE(sentMessage("startExchangeAd"));

    EXPECT_EQ(events(), (std::vector<std::string>{"level_click_add_life", "level_click_get_jars",
                                                  "level_click_add_coins"}));
    EXPECT_EQ(audio->takeEffectsPlayed().size(), 5u);
    EXPECT_EQ(map()->getCurPage(), 0) << "button taps leave the page alone";
}

TEST_F(LevelLayerTest, ABalanceChangedElsewhereIsShownWhenTheMapIsOnTop) {
    openMap();
    data()->addCoinsCount(32);
    EXPECT_EQ(label("lbCoins"), "10");
    updateLayerCoinsShow();
    EXPECT_EQ(label("lbCoins"), "42");
}

TEST_F(LevelLayerTest, TheCommunityButtonShowsOnlyInChineseWithTheServiceEnabled) {
    struct Case {
        const char* language;
        bool enabled, shown;
    };
    // Both settings must be in place before openMap(), which decides whether the button shows.
    // Keep the zh and true case last, because the code after the loop taps the map it leaves open.
    for (const Case c : {Case{"en", false, false}, Case{"en", true, false},
                         Case{"zh", false, false}, Case{"zh", true, true}}) {
        sugar::Device::setLanguage(c.language);
        KTPlayC::setEnabled(c.enabled);
        openMap();
        EXPECT_EQ(barButton(LevelLayer::kTagCommunity)->isVisible(), c.shown)
            << c.language << (c.enabled ? " enabled" : " disabled");
        EXPECT_FALSE(map()->getIconNew()->isVisible());
    }
    // The last map (Chinese, enabled): its button opens the community window.
    tapNode(barButton(LevelLayer::kTagCommunity));
    EXPECT_EQ(KTPlayC::timesShown(), 1);
    EXPECT_EQ(events(), std::vector<std::string>{"level_click_ktplay"});
    passmode::updateKTTip(true);
    EXPECT_TRUE(map()->getIconNew()->isVisible());
}

TEST_F(LevelLayerTest, TheLiveMapPointerFollowsTheNewestMap) {
    EXPECT_EQ(passmode::g_pLevelLayer(), nullptr);
    openMap();
    LevelLayer* first = map();
    EXPECT_EQ(passmode::g_pLevelLayer(), first);
    // The old map's destruction must not clear a pointer that already names the new map. Both were
    // alive together, so their addresses differ; the old address is compared below but not
    // followed.
    director()->replaceScene(LevelLayer::scene()); // built before the old map goes
    frames(2);
    EXPECT_EQ(passmode::g_pLevelLayer(), map());
    EXPECT_NE(map(), first);
    director()->replaceScene(MainScene::scene());
    frames(2);
    EXPECT_EQ(passmode::g_pLevelLayer(), nullptr);
    passmode::updateKTTip(true); // no map: nothing to do
}

TEST_F(LevelLayerTest, BackKeyReturnsToTheMainMenu) {
    openMap();
    map()->keyBackClicked();
    frames(1);
    sugar::Scene* scene = director()->getRunningScene();
    ASSERT_FALSE(scene->getChildren().empty());
    EXPECT_NE(dynamic_cast<MainScene*>(scene->getChildren().front()), nullptr);
}

} // namespace
