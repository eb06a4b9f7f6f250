#include "Classes/passmode/ShopLayer.h"

#include "Classes/GameData.h"
#include "Classes/ScreenUtils.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/PowerupDisplay.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "tests/engine/ServicesTestSupport.h"
#include "tests/game/CoinsFixture.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using passmode::PassGameData;
using passmode::ShopLayer;
using Stock = std::array<int, 4>;

// The adventure game screen as the shop sees it: coins and powerup counters. Each refresh notes
// what the store held at that moment, so a test sees that the refresh came after the change.
class FakeGameScreen : public sugar::Layer, public CoinsDisplay, public passmode::PowerupDisplay {
public:
    static FakeGameScreen* create() { return sugar::createAutoreleased<FakeGameScreen>(); }
    bool init() { return sugar::Layer::init(); }
    void updateCoins() override { coinsShown.push_back(GameData::getInstance()->getPropCount()); }
    void updatePowerupShow() override {
        bombsShown.push_back(PassGameData::getInstance()->getPowerUpCount(3));
    }
    std::vector<int> coinsShown, bombsShown;
};

// The screen below a dialog: it takes at menu priority every touch that reaches it.
class TouchedScreen : public sugar::Layer {
public:
    static TouchedScreen* create() {
        auto* s = sugar::createAutoreleased<TouchedScreen>();
        s->setTouchMode(TouchMode::OneByOne);
        s->setTouchPriority(sugar::kMenuTouchPriority);
        s->setTouchEnabled(true);
        return s;
    }
    bool onTouchBegan(sugar::Touch*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class ShopLayerTest : public CoinsTest {
protected:
    static int coins() { return GameData::getInstance()->getPropCount(); }
    static void setCoins(int n) { GameData::getInstance()->setPropCount(n); }
    static Stock stock() {
        Stock s{};
        for (int k = 1; k <= 4; ++k) s[k - 1] = PassGameData::getInstance()->getPowerUpCount(k);
        return s;
    }
    static void setStock(const Stock& s) {
        for (int k = 1; k <= 4; ++k) PassGameData::getInstance()->setPowerUpCount(k, s[k - 1]);
    }

    // The shop opened over the screen at the depth its callers use, its pop-in played out.
    template <class Screen>
    ShopLayer* openShop(Screen* screen, int zOrder = ShopLayer::kZOrderOverMap) {
        ShopLayer* shop = openOver(screen, ShopLayer::getLayer(), zOrder);
        EXPECT_NE(shop, nullptr);
        frames(30);
        return shop;
    }
    ShopLayer* openOnMap() {
        if (!screen) openScreen();
        return openShop(screen);
    }
    FakeGameScreen* openGameScreen() {
        sugar::Scene* scene = sugar::Scene::create();
        auto* game = FakeGameScreen::create();
        scene->addChild(game);
        director()->runWithScene(scene);
        frames(1);
        return game;
    }

    // The text of the `nodeInfo` label of the tag.
    static std::string info(ShopLayer* shop, int tag) {
        sugar::Node* node = findNamed(shop, "nodeInfo");
        auto* label = dynamic_cast<sugar::Label*>(node ? node->getChildByTag(tag) : nullptr);
        return label ? label->getString() : "<no label>";
    }
    // The item purchases reported, as "item count price".
    Strings purchases() const {
        Strings out;
        for (const auto& call : recorder->callsNamed("onItemPurchase"))
            out.push_back(call.args.at(0) + " " + call.args.at(1) + " " + call.args.at(2));
        return out;
    }
    static Stock plus(Stock s, const Stock& d) {
        for (int i = 0; i < 4; ++i) s[i] += d[i];
        return s;
    }
};

// Every item at exactly its price and at one coin short.
TEST_F(ShopLayerTest, BuyingTable) {
    struct Case {
        int tag;
        int coins;
        Stock added; // zero when refused
        const char* reported;
    };
    const Case cases[] = {
        {ShopLayer::kTagPackage, 40, {3, 3, 3, 3}, "package 1 40"},
        {ShopLayer::kTagPackage, 39, {}, nullptr},
        {ShopLayer::kTagLollipop, 10, {3, 0, 0, 0}, "lollipop 3 10"},
        {ShopLayer::kTagLollipop, 9, {}, nullptr},
        {ShopLayer::kTagThunder, 10, {0, 3, 0, 0}, "thunder 3 10"},
        {ShopLayer::kTagThunder, 9, {}, nullptr},
        {ShopLayer::kTagBomb, 15, {0, 0, 3, 0}, "bomb 3 15"},
        {ShopLayer::kTagBomb, 14, {}, nullptr},
        {ShopLayer::kTagColorful, 15, {0, 0, 0, 3}, "colorful 3 15"},
        {ShopLayer::kTagColorful, 14, {}, nullptr},
        // Nothing runs out or fills up: empty stocks, a balance of 0 left, very large stocks.
        {ShopLayer::kTagPackage, 41, {3, 3, 3, 3}, "package 1 40"},
        {ShopLayer::kTagBomb, 0, {}, nullptr},
    };
    const Stock starts[] = {{3, 3, 3, 3}, {0, 0, 0, 0}, {999, 5, 0, 12}};
    for (const Stock& start : starts) {
        for (const Case& c : cases) {
            SCOPED_TRACE("tag " + std::to_string(c.tag) + " with " + std::to_string(c.coins) +
                         " coins, stock " + std::to_string(start[0]));
            setCoins(c.coins);
            setStock(start);
            ShopLayer* shop = openOnMap();
            forgetReports();
            audio->takeEffectsPlayed();
            tap(button(shop, c.tag));
            const bool bought = c.reported != nullptr;
            const int price = bought ? ShopLayer::itemForTag(c.tag)->price : 0;
            EXPECT_EQ(coins(), c.coins - price);
            EXPECT_EQ(stock(), plus(start, c.added));
            EXPECT_EQ(purchases(), bought ? Strings{c.reported} : Strings{});
            EXPECT_EQ(toastsOn(screen),
                      Strings{text(bought ? "shop_buy_success" : "shop_no_candy_bowl")});
            EXPECT_EQ(audio->takeEffectsPlayed(), Strings{kButtonClickSound});
            EXPECT_EQ(shop->getParent(), screen) << "buying or not, the shop stays open";
            EXPECT_EQ(info(shop, 9), std::to_string(coins()));
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(info(shop, k), std::to_string(stock()[k - 1]));
            shop->removeFromParent();
            frames(120); // the toast goes
        }
    }
}

TEST_F(ShopLayerTest, OpensShowingTheStockAndBalanceAndBuysAgainAndAgain) {
    setStock({0, 7, 12, 1});
    setCoins(123);
    ShopLayer* shop = openOnMap();
    EXPECT_EQ((Strings{info(shop, 1), info(shop, 2), info(shop, 3), info(shop, 4)}),
              (Strings{"0", "7", "12", "1"}));
    EXPECT_EQ(info(shop, ShopLayer::kTagCoins), "123");

    // Each purchase stands alone, down to the one the balance no longer covers.
    for (int i = 0; i < 13; ++i) tap(button(shop, ShopLayer::kTagLollipop));
    EXPECT_EQ(coins(), 3);
    EXPECT_EQ(stock(), (Stock{36, 7, 12, 1}));
    tap(button(shop, ShopLayer::kTagColorful));
    tap(button(shop, ShopLayer::kTagPackage));
    EXPECT_EQ(purchases().size(), 12u);
    EXPECT_EQ(coins(), 3);
    EXPECT_EQ(stock(), (Stock{36, 7, 12, 1}));
    EXPECT_EQ(info(shop, 1), "36");
    EXPECT_EQ(info(shop, ShopLayer::kTagCoins), "3");
}

TEST_F(ShopLayerTest, CloseLeavesTheStoresAlone) {
    setCoins(50);
    ShopLayer* shop = openOnMap();
    sugar::RefPtr<ShopLayer> keep(shop);
    forgetReports();
    tap(button(shop, ShopLayer::kTagClose));
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(stock(), (Stock{3, 3, 3, 3}));
    EXPECT_TRUE(purchases().empty());
    EXPECT_TRUE(toastsOn(screen).empty());
    // A closed shop has nowhere to show a toast.
    shop->showToast("late", 1);
    EXPECT_TRUE(toastsOn(screen).empty());
}

TEST_F(ShopLayerTest, WithSoundOffButtonsStayQuietButStillAct) {
    GameData::getInstance()->setSoundOn(false);
    setCoins(15);
    ShopLayer* shop = openOnMap();
    sugar::RefPtr<ShopLayer> keep(shop); // asked for its parent once it has closed
    audio->takeEffectsPlayed();
    tap(button(shop, ShopLayer::kTagColorful));
    EXPECT_EQ(stock(), (Stock{3, 3, 3, 6}));
    tap(button(shop, ShopLayer::kTagClose));
    EXPECT_EQ(shop->getParent(), nullptr);
    EXPECT_TRUE(audio->takeEffectsPlayed().empty());
}

// Over the game screen a purchase shows at once on its coins and its powerup buttons.
TEST_F(ShopLayerTest, PurchasesRefreshTheGameScreenBelow) {
    setCoins(30);
    FakeGameScreen* game = openGameScreen();
    ShopLayer* shop = openShop(game, ShopLayer::kZOrderOverGame);
    EXPECT_EQ(shop->getZOrder(), ShopLayer::kZOrderOverGame);
    game->coinsShown.clear();
    game->bombsShown.clear();

    tap(button(shop, ShopLayer::kTagBomb));
    EXPECT_EQ(coins(), 15);
    EXPECT_EQ(info(shop, 3), "6");
    EXPECT_EQ(info(shop, ShopLayer::kTagCoins), "15");
    EXPECT_EQ(game->coinsShown, std::vector<int>{15});
    ASSERT_FALSE(game->bombsShown.empty());
    EXPECT_EQ(game->bombsShown.back(), 6);

    // A refused purchase changes nothing below, and the coins shown there stay as they were.
    game->coinsShown.clear();
    tap(button(shop, ShopLayer::kTagPackage));
    EXPECT_EQ(coins(), 15);
    EXPECT_TRUE(game->coinsShown.empty());
    EXPECT_EQ(game->bombsShown.back(), 6);
}

// Over the level map only the balance below is refreshed: the map shows no powerups.
TEST_F(ShopLayerTest, PurchasesRefreshTheMapsCoins) {
    setCoins(10);
    ShopLayer* shop = openOnMap();
    const int before = screen->refreshes;
    tap(button(shop, ShopLayer::kTagThunder));
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(screen->refreshes, before + 1);
    tap(button(shop, ShopLayer::kTagThunder));
    EXPECT_EQ(screen->refreshes, before + 1);
}

TEST_F(ShopLayerTest, ButtonsGetTheAdventureFontAndTheirTitlesInThePlayersLanguage) {
    for (const char* lang : {"en", "zh"}) {
        SCOPED_TRACE(lang);
        language(lang);
        ShopLayer* shop = openOnMap();
        ASSERT_EQ(shop->buttons().size(), 6u);
        std::vector<int> tags;
        for (const auto& node : shop->buttons()) {
            auto* b = dynamic_cast<sugar::ControlButton*>(node.get());
            ASSERT_NE(b, nullptr);
            tags.push_back(b->getTag());
            for (auto state : {sugar::ControlState::Normal, sugar::ControlState::Highlighted}) {
                EXPECT_EQ(b->getTitleColorForState(state), sugar::Color3B::white());
                EXPECT_EQ(b->getTitleBitmapFontForState(state), "passmode_font/font_button.fnt");
            }
            if (b->getTag() != ShopLayer::kTagClose) {
                EXPECT_EQ(b->getTitleForState(sugar::ControlState::Normal), text("shop_buy"));
            }
        }
        std::sort(tags.begin(), tags.end());
        EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 4, 5}));
        shop->removeFromParent();
    }
}

// The shop takes every touch while it is open: its buttons get theirs, the rest is swallowed,
// and after closing the screen below has its touches back.
TEST_F(ShopLayerTest, TouchesStopAtTheShop) {
    sugar::Scene* scene = sugar::Scene::create();
    auto* below = TouchedScreen::create();
    scene->addChild(below);
    director()->runWithScene(scene);
    frames(1);
    setCoins(100);
    ShopLayer* shop = openShop(below);

    auto* router = director()->getInputRouter();
    auto press = [&](sugar::Vec2 at) {
        router->touchDown(0, at);
        router->touchUp(0, at);
        frames(1);
    };
    press(sugar::Vec2(160, 240 - 190)); // inside the box, on no button
    press(sugar::Vec2(4, 4));           // the dimmed screen outside the box
    EXPECT_EQ(below->touches, 0);
    EXPECT_EQ(coins(), 100);

    // A press that starts on a button and ends off it buys nothing.
    sugar::ControlButton* bomb = button(shop, ShopLayer::kTagBomb);
    const sugar::Vec2 on = bomb->convertToWorldSpace(
        sugar::Vec2(bomb->getContentSize().width / 2, bomb->getContentSize().height / 2));
    router->touchDown(0, on);
    router->touchMove(0, sugar::Vec2(on.x - 150, on.y));
    router->touchUp(0, sugar::Vec2(on.x - 150, on.y));
    frames(1);
    EXPECT_EQ(coins(), 100);

    tap(bomb);
    EXPECT_EQ(coins(), 85);
    EXPECT_EQ(below->touches, 0);

    tap(button(shop, ShopLayer::kTagClose));
    press(sugar::Vec2(160, 240));
    EXPECT_EQ(below->touches, 1);
}

// A layout without the stock display still sells; buttons outside `nodes` are not the shop's.
TEST_F(ShopLayerTest, ALayoutWithoutItsInfoStillSells) {
    testsupport::ScratchDir dir;
    dir.write("layouts/passmode/ShopLayer.xml", R"(<?xml version="1.0"?>
<layout version="1">
  <layer class="ShopLayer" size="100%,100%">
    <sprite member="nodeInfo" frame="images/bg_toast.png" position="50%,80%"/>
    <node member="nodes" position="50%,50%" size="0,0">
      <sprite tag="9" frame="images/bg_toast.png" position="0,100"/>
      <button tag="4" title="shop_buy" selector="onButtonClicked" size="80,40" position="0,0"/>
    </node>
  </layer>
</layout>)");
    sugar::FileUtils::getInstance()->setSearchPaths({dir.path() + "/", ""});
    setCoins(20);
    ShopLayer* shop = openOnMap();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->buttons().size(), 1u);
    tap(button(shop, ShopLayer::kTagBomb));
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(stock(), (Stock{3, 3, 6, 3}));
}

TEST_F(ShopLayerTest, AMissingLayoutGivesNoShop) {
    sugar::FileUtils::getInstance()->setResourceRoot("/nonexistent-wundo-resources");
    EXPECT_EQ(ShopLayer::getLayer(), nullptr);
}

// The box and everything on it fit both screen shapes. With WUNDO_SHOTS set to a folder, the
// shop is also drawn there in both languages, to be looked at.
TEST_F(ShopLayerTest, FitsBothScreenShapes) {
    const char* shots = std::getenv("WUNDO_SHOTS");
    for (float high : {960.0f, 1136.0f}) {
        for (const char* lang : {"en", "zh"}) {
            SCOPED_TRACE(std::to_string(int(high)) + " " + lang);
            // A new game in each: pictures with words are cached under one name for both
            // languages.
            freshContexts();
            auto backend = std::make_unique<sugar::HeadlessBackend>();
            ASSERT_TRUE(backend->init(640, int(high)));
            director()->setBackend(std::move(backend));
            language(lang);
            // Numbers of several digits, as a long-time player has them.
            setStock({3, 12, 0, 105});
            setCoins(1250);
            ShopLayer* shop = openOnMap();
            const sugar::Size visible = director()->getVisibleSize();
            sugar::Node* box = findNamed(shop, "box");
            ASSERT_NE(box, nullptr);
            const sugar::Rect boxRect(box->convertToWorldSpace(sugar::Vec2()),
                                      box->getContentSize());
            EXPECT_GE(boxRect.minY(), 0);
            EXPECT_LE(boxRect.maxY(), visible.height);
            EXPECT_GE(boxRect.minX(), 0);
            EXPECT_LE(boxRect.maxX(), visible.width);
            for (const auto& b : shop->buttons()) {
                const sugar::Vec2 centre = b->convertToWorldSpace(
                    sugar::Vec2(b->getContentSize().width / 2, b->getContentSize().height / 2));
                EXPECT_TRUE(boxRect.containsPoint(centre)) << "button " << b->getTag();
            }
            if (shots) {
                std::filesystem::create_directories(shots);
                const std::string file = std::string(shots) + "/shop-" +
                                         std::to_string(int(high / 2)) + "-" + lang + ".png";
                EXPECT_TRUE(director()->saveScreenshot(file));
                tap(button(shop, ShopLayer::kTagBomb));
                frames(15);
                EXPECT_TRUE(director()->saveScreenshot(std::string(shots) + "/shop-" +
                                                       std::to_string(int(high / 2)) + "-" + lang +
                                                       "-bought.png"));
            }
        }
    }
}

} // namespace
