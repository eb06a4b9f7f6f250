/*
 * Opens the main menu under chosen stored settings and online configurations, taps it at fixed
 * screen points, and checks its captions, items, dialogs, sounds, analytics events and host
 * messages. A typical test sets the stored values, calls openMenu(), taps, and then reads the node
 * tree or the records that the fixture collects. Timed behaviour, such as the check-in dialog, is
 * reached by stepping frames, so the frames spent in openMenu() and in each tap() count towards
 * it. The last tests replace the layout, the store or the whole resource folder to see what the
 * menu does without them.
 */
#include "Classes/MainScene.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/RecordingAnalyticsSink.h"
#include "Classes/passmode/LevelLayer.h"

#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/Localization.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/ui/Menu.h"
#include "tests/engine/ServicesTestSupport.h"
#include "tests/game/ScreenFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Where the layout puts the menu's items.
const sugar::Vec2 kClassic(160, 185), kAdventure(160, 122), kHelp(30, 52), kMoreMenu(290, 52),
    kFeedback(94, 52), kMoreGames(160, 52), kCode(226, 52), kHelpOk(160, 106);

class MainSceneTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        HostBridge::setOutlet([this](const std::string& json) { sent.push_back(json); });
        recorder = std::make_shared<RecordingAnalyticsSink>();
        ASSERT_TRUE(sugar::Localization::getInstance()->load("en"));
    }

    // The menu as the game opens it, with this online configuration.
    MainScene* openMenu(const std::map<std::string, std::string>& config = {}) {
        // The configuration goes in before the scene is built, because the menu takes its optional
        // items from it. The frame after runWithScene() lets the new scene take over before menu()
        // looks for it. Each call builds a new menu, so fetch nodes again afterwards.
        OnlineConfig online;
        for (const auto& [key, value] : config) online.set(key, value);
        installLocalAnalytics({recorder}, online);
        loadAnalyticsPlugin();
        director()->runWithScene(MainScene::scene());
        frames(1);
        return menu();
    }
    // The menu is expected as the scene's first child. Null means no scene, an empty one or
    // another screen, so tests also use this to see that the player is back on the menu.
    MainScene* menu() {
        sugar::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<MainScene*>(scene->getChildren().front());
    }
    sugar::Node* find(const std::string& name) { return findIn(menu(), name); }
    static sugar::Node* findIn(sugar::Node* node, const std::string& name) {
        if (!node) return nullptr;
        for (sugar::Node* child : node->getChildren()) {
            if (child->getName() == name) return child;
            if (sugar::Node* deeper = findIn(child, name)) return deeper;
        }
        return nullptr;
    }
    // Press and release come at the same point before a frame runs. That one frame counts towards
    // timed behaviour in the test.
    void tap(const sugar::Vec2& at) {
        director()->getInputRouter()->touchDown(0, at);
        director()->getInputRouter()->touchUp(0, at);
        frames(1);
    }
    // Whether the item of the tag in the secondary menu is on screen.
    bool bottomItemShown(int tag) {
        // A missing menu, a missing item and a hidden item all give false, so false alone does not
        // tell a hidden item from one that was left out.
        auto* bottom = dynamic_cast<sugar::Menu*>(find("menuBottom"));
        sugar::Node* item = bottom ? bottom->getChildByTag(tag) : nullptr;
        return item && item->isVisible();
    }
    Strings events() const {
        Strings ids;
        for (const auto& call : recorder->callsNamed("logEvent")) ids.push_back(call.args.at(0));
        return ids;
    }
    // The quotes are part of the search, so a name does not match a longer one that starts with
    // it. The whole JSON text is searched, values included.
    bool sentMessage(const std::string& name) const {
        for (const auto& json : sent)
            if (json.find("\"" + name + "\"") != std::string::npos) return true;
        return false;
    }

    std::shared_ptr<RecordingAnalyticsSink> recorder;
    // The host messages as JSON text, oldest first. openMenu() does not empty the list, so a test
    // that looks for the effect of a later step clears it first.
    Strings sent;
};

TEST_F(MainSceneTest, ShowsTheStoredBestScoreAndItsCaptions) {
    for (int best : {0, 12345}) {
        GameData::getInstance()->setHighScore(best);
        openMenu();
        auto* label = dynamic_cast<sugar::Label*>(find("lblHighScore"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Best: " + std::to_string(best));
    }
    EXPECT_EQ(dynamic_cast<sugar::Label*>(find("lbNewGame"))->getString(),
              localizedText("main_new_game"));
    EXPECT_EQ(dynamic_cast<sugar::Label*>(find("lbHelpContent"))->getString(),
              localizedText("help_content"));
}

TEST_F(MainSceneTest, StarsTwinkleOverTheMiddleOfTheMenu) {
    openMenu();
    sugar::ParticleSystem* stars = nullptr;
    for (sugar::Node* child : menu()->getChildren())
        if (auto* p = dynamic_cast<sugar::ParticleSystem*>(child)) stars = p;
    ASSERT_NE(stars, nullptr);
    EXPECT_EQ(stars->getPosition(), sugar::Vec2(160, 240));
    EXPECT_EQ(stars->getZOrder(), 1);
    frames(120);
    EXPECT_GT(stars->getParticleCount(), 0u);
}

// Where a caption's letters are drawn on the screen (the union of its glyphs).
sugar::Rect inkOnScreen(sugar::BitmapLabel* label) {
    // The bounds start inside out, so the first corner replaces all four. A caption without glyphs
    // would keep them and give a rectangle of negative size, which is why the caller checks the
    // glyph count first. Two opposite corners are enough as long as the label is not rotated.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i < label->getGlyphCount(); ++i) {
        const sugar::Rect g = label->getGlyphRect(i);
        for (sugar::Vec2 corner : {g.origin, g.origin + sugar::Vec2(g.size.width, g.size.height)}) {
            sugar::Vec2 p = label->convertToWorldSpace(corner);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    }
    return sugar::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The comparisons are strict, so boxes that merely touch do not overlap: one from 0 to 10 and one
// from 10 to 20 fail at 10 < 10.
bool overlap(const sugar::Rect& a, const sugar::Rect& b) {
    return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
           a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

// With every item shown, the captions of the bottom row stay apart and on screen, in both
// languages and on both screen heights.
TEST_F(MainSceneTest, BottomRowCaptionsNeitherOverlapNorLeaveTheScreen) {
    for (const char* lang : {"en", "zh"}) {
        for (float high : {960.0f, 1136.0f}) {
            ASSERT_TRUE(sugar::Localization::getInstance()->load(lang));
            director()->setFrameSize(640, high);
            // These two values bring in the optional items, and the tap opens the secondary menu,
            // so the bottom row is as crowded as it can get here.
            openMenu({{"showRate", "9"}, {"showCode", "1"}});
            tap(kMoreMenu);
            std::vector<std::pair<std::string, sugar::Rect>> boxes;
            for (const char* name : {"lbHelp", "lbFeedback", "lbMore", "lbCode"}) {
                auto* caption = dynamic_cast<sugar::BitmapLabel*>(find(name));
                ASSERT_NE(caption, nullptr) << name;
                ASSERT_GT(caption->getGlyphCount(), 0u) << name;
                boxes.emplace_back(name, inkOnScreen(caption));
            }
            const sugar::Size screen = director()->getVisibleSize();
            for (size_t i = 0; i < boxes.size(); ++i) {
                const sugar::Rect& r = boxes[i].second;
                EXPECT_GE(r.origin.x, 0) << lang << " " << boxes[i].first;
                EXPECT_GE(r.origin.y, 0) << lang << " " << boxes[i].first;
                EXPECT_LE(r.origin.x + r.size.width, screen.width) << lang << " " << boxes[i].first;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(overlap(r, boxes[j].second))
                        << lang << ": " << boxes[i].first << " and " << boxes[j].first;
            }
        }
    }
}

TEST_F(MainSceneTest, MenuMusicFollowsTheMusicSwitch) {
    openMenu();
    EXPECT_EQ(audio->musicTrack(), "sounds/bg1.mp3");
    EXPECT_TRUE(audio->musicLooping());

    sugar::AudioEngine::getInstance()->stopBackgroundMusic();
    GameData::getInstance()->setMusicOn(false);
    // The count is a running total, so it is read before the second menu opens and must be
    // unchanged afterwards. The switch has to be off by then.
    int starts = audio->musicStarts();
    openMenu();
    EXPECT_EQ(audio->musicStarts(), starts);
}

// The online configuration decides the secondary menu's items, the ad and the check-in opener.
TEST_F(MainSceneTest, OnlineConfigurationCases) {
    struct Case {
        std::map<std::string, std::string> config;
        bool rateItem, codeItem, screenAd;
    };
    // The rate item needs a showRate of at least 8: 7 is too low, and junk or a missing value
    // counts as too low as well. The other two switches want exactly 1, so yes leaves the
    // gift-code item out and 0 keeps the ad away.
    const Case cases[] = {
        {{}, false, false, false},
        {{{"showRate", "7"}, {"showCode", "0"}, {"showChaping", "0"}}, false, false, false},
        {{{"showRate", "8"}}, true, false, false},
        {{{"showRate", "junk"}, {"showCode", "1"}}, false, true, false},
        {{{"showChaping", "1"}, {"showCode", "yes"}}, false, false, true},
    };
    for (const Case& c : cases) {
        // Without this, an ad message sent in one case would still be found in the next.
        sent.clear();
        openMenu(c.config);
        std::string which = "case with " + std::to_string(c.config.size()) + " values";
        // Hidden until the player opens the secondary menu, and the feedback item always there.
        EXPECT_FALSE(bottomItemShown(MainScene::kTagFeedback)) << which;
        tap(kMoreMenu);
        EXPECT_TRUE(bottomItemShown(MainScene::kTagFeedback)) << which;
        EXPECT_EQ(bottomItemShown(MainScene::kTagMoreGames), c.rateItem) << which;
        EXPECT_EQ(bottomItemShown(MainScene::kTagCode), c.codeItem) << which;
        EXPECT_EQ(sentMessage("showScreenAd"), c.screenAd) << which;
        EXPECT_FALSE(recorder->callsNamed("updateOnlineConfig").empty()) << which;
        tap(kMoreMenu);
        EXPECT_FALSE(bottomItemShown(MainScene::kTagFeedback)) << which;
    }
}

// A stand-in for the daily check-in dialog, counted by the tag it carries.
constexpr int kCheckinStandIn = 4242;

void installCheckinStandIn() {
    MainScene::setCheckinDialogFactory([] {
        sugar::Node* dialog = sugar::Layer::create();
        dialog->setTag(kCheckinStandIn);
        return dialog;
    });
}

// The dialog must hang on the scene, beside the menu, and at the dialog z order. One placed at
// another depth is not counted and fails like a missing one.
int checkinDialogsShown(sugar::Scene* scene) {
    int n = 0;
    for (sugar::Node* child : scene->getChildren())
        if (child->getTag() == kCheckinStandIn && child->getZOrder() == MainScene::kDialogZOrder)
            ++n;
    return n;
}

TEST_F(MainSceneTest, CheckinOpensSixTenthsOfASecondAfterEachEntryWhenConfigured) {
    installCheckinStandIn();
    struct Case {
        const char* showRate;
        int dialogs;
    };
    // At 60 frames a second, 0.6 s is 36 frames. openMenu() has run one, so 34 more make 35 and
    // nothing may show yet; another 2 make 37. The value is compared as a number, since as text 12
    // would sort before 8. The second entry shows that the dialog is not limited to the first
    // visit.
    for (Case c : {Case{"8", 1}, Case{"12", 1}, Case{"7", 0}, Case{"", 0}}) {
        for (int entry = 0; entry < 2; ++entry) {
            openMenu({{"showRate", c.showRate}}); // one frame in
            frames(34);
            EXPECT_EQ(checkinDialogsShown(director()->getRunningScene()), 0) << c.showRate;
            frames(2);
            EXPECT_EQ(checkinDialogsShown(director()->getRunningScene()), c.dialogs) << c.showRate;
        }
    }
}

TEST_F(MainSceneTest, CheckinOpenerReadsTheConfigurationAgainWhenItRuns) {
    installCheckinStandIn();
    openMenu({{"showRate", "9"}});
    OnlineConfig lowered;
    lowered.set("showRate", "7");
    // The menu was opened with 9 and is still on screen when the value drops to 7. The 60 frames
    // go past the 0.6 s at which the opener runs, so a value kept from the opening would show the
    // dialog.
    installLocalAnalytics({recorder}, lowered);
    loadAnalyticsPlugin();
    frames(60);
    EXPECT_EQ(checkinDialogsShown(director()->getRunningScene()), 0);
}

TEST_F(MainSceneTest, MenuItemsByTag) {
    openMenu({{"showRate", "9"}, {"showCode", "1"}});
    tap(kMoreMenu);
    sent.clear();
    tap(kFeedback);
    tap(kMoreGames);
    EXPECT_TRUE(sentMessage("startFeedback"));
    EXPECT_TRUE(sentMessage("startExchangeAd"));
    tap(kCode);
    // Held, so the closed dialog can still be asked for its parent.
    sugar::RefPtr<EditBoxDialog> code = dynamic_cast<EditBoxDialog*>(menu()->getChildren().back());
    ASSERT_NE(code, nullptr) << "the gift-code item opens its dialog";
    EXPECT_EQ(code->getZOrder(), MainScene::kDialogZOrder);
    sugar::Node* close = code->rootSprite()->getChildByTag(EditBoxDialog::kTagClose);
    ASSERT_NE(close, nullptr);
    // openMenu() and the four taps have used 5 frames, and 22 more make 27, still short of the 36
    // at which the check-in opener runs. Adding many frames here would bring it into the test.
    frames(22); // it pops in (and the check-in opener has not run yet)
    tap(close->convertToWorldSpace(
        sugar::Vec2(close->getContentSize().width / 2, close->getContentSize().height / 2)));
    EXPECT_EQ(code->getParent(), nullptr);
    tap(kClassic); // last: it opens the classic screen, which starts its first stage
    EXPECT_EQ(events(),
              (Strings{"startFeedback", "startExchangeAd", "startModeClassic", "initStage"}));
    EXPECT_EQ(audio->takeEffectsPlayed().size(), 5u); // every press clicks, the toggle too
}

TEST_F(MainSceneTest, ClassicItemOpensTheClassicScreenAndItsWayBackOpensTheMenu) {
    openMenu();
    tap(kClassic);
    frames(1);
    sugar::Scene* scene = director()->getRunningScene();
    ASSERT_FALSE(scene->getChildren().empty());
    auto* classic = dynamic_cast<GameScene*>(scene->getChildren().front());
    ASSERT_NE(classic, nullptr);

    classic->onBack();
    frames(1);
    EXPECT_NE(menu(), nullptr);
    EXPECT_TRUE(GameData::getInstance()->isGameSaved());
}

TEST_F(MainSceneTest, AdventureItemOpensTheLevelMapAndItsBackKeyOpensTheMenu) {
    openMenu();
    tap(kAdventure);
    frames(1);
    sugar::Scene* scene = director()->getRunningScene();
    ASSERT_FALSE(scene->getChildren().empty());
    auto* map = dynamic_cast<passmode::LevelLayer*>(scene->getChildren().front());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(events(), Strings{"startModeAdventure"});

    map->keyBackClicked();
    frames(1);
    EXPECT_NE(menu(), nullptr);
}

TEST_F(MainSceneTest, HelpPanelHoldsTheMenuUntilConfirmed) {
    openMenu();
    sugar::Node* help = find("layerHelp");
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isVisible());

    tap(kHelp);
    EXPECT_TRUE(help->isVisible());
    tap(kClassic); // under the panel: the menu does not take it
    EXPECT_TRUE(events().empty());

    // Taking the list also empties it, so the next read holds the confirm button's click alone.
    // The last tap repeats the point that did nothing under the panel and shows that it works once
    // the panel is gone.
    audio->takeEffectsPlayed();
    tap(kHelpOk);
    EXPECT_FALSE(help->isVisible());
    EXPECT_EQ(audio->takeEffectsPlayed(), Strings{kButtonClickSound});
    tap(kClassic);
    EXPECT_EQ(events(), (Strings{"startModeClassic", "initStage"}));
}

TEST_F(MainSceneTest, WithSoundOffItemsStillActSilently) {
    GameData::getInstance()->setSoundOn(false);
    openMenu();
    tap(kMoreMenu);
    EXPECT_TRUE(bottomItemShown(MainScene::kTagFeedback));
    EXPECT_TRUE(audio->takeEffectsPlayed().empty());
}

TEST_F(MainSceneTest, CoinsRefreshWithTheMenuOnTopChangesNothing) {
    GameData::getInstance()->setHighScore(40);
    openMenu();
    GameData::getInstance()->addPropCount(25);
    updateLayerCoinsShow();
    frames(1);
    EXPECT_EQ(dynamic_cast<sugar::Label*>(find("lblHighScore"))->getString(), "Best: 40");
    EXPECT_FALSE(find("layerHelp")->isVisible());
}

TEST_F(MainSceneTest, TitleArtShrinksOnlyOnShortScreens) {
    struct Case {
        float framePixelsHigh, scale;
    };
    // The scale is the height in points over 480, held to at most 1: 800 pixels are 400 points and
    // give 400 / 480, while 1136 pixels are 568 points and stay at 1.
    for (Case c : {Case{960, 1.0f}, Case{1136, 1.0f}, Case{800, 400.0f / 480.0f}}) {
        director()->setFrameSize(640, c.framePixelsHigh);
        openMenu();
        ASSERT_NE(find("nodeCenter"), nullptr);
        EXPECT_FLOAT_EQ(find("nodeCenter")->getScale(), c.scale) << c.framePixelsHigh;
    }
}

TEST_F(MainSceneTest, BackEndsTheProgram) {
    auto backend = std::make_unique<sugar::HeadlessBackend>();
    ASSERT_TRUE(backend->init(640, 960));
    // Ownership moves to the director below, so this plain pointer is kept for the checks. It is
    // good for as long as the director holds on to that backend.
    sugar::HeadlessBackend* headless = backend.get();
    director()->setBackend(std::move(backend));
    openMenu();
    EXPECT_FALSE(headless->quitRequested());
    director()->getInputRouter()->backKey();
    EXPECT_TRUE(headless->quitRequested());
}

// A layout that lacks the menu's members, or gives one of the wrong kind: the assertion line,
// and the menu runs without them.
TEST_F(MainSceneTest, ALayoutWithoutItsMembersStillRuns) {
    testsupport::ScratchDir dir;
    dir.write("layouts/MainScene.xml", R"(<?xml version="1.0"?>
<layout version="1">
  <layer class="MainScene" size="100%,100%">
    <sprite member="menu" frame="images/bg_toast.png" position="50%,50%"/>
  </layer>
</layout>)");
    // The scratch folder comes first in the search order, so its MainScene layout wins, while the
    // other files still come from the real resources.
    sugar::FileUtils::getInstance()->setSearchPaths({dir.path() + "/", WUNDO_RESOURCES});
    openMenu({{"showRate", "8"}, {"showChaping", "1"}});
    ASSERT_NE(menu(), nullptr);
    EXPECT_TRUE(loggedContaining("layout member 'menu' is a Sprite"));
    // Called directly, because without a menu no tap can reach them. Both work on members that
    // this layout lacks and have to get by without them. The 60 frames after the tap also go past
    // the check-in opener's time.
    menu()->setBottomMenuVisible(true);
    menu()->onHelpConfirm(nullptr, 0);
    tap(kClassic);
    frames(60);
    EXPECT_TRUE(sentMessage("showScreenAd"));
}

// A store found damaged at start is told of once, on the first menu.
TEST_F(MainSceneTest, ADamagedStoreIsToldOfOnce) {
    const std::string file = testing::TempDir() + "wundo-damaged-store.db";
    // The temporary stream closes at the end of the statement, so all 3000 bytes are on disk
    // before open() reads them. They are no valid store, yet open() has to succeed, and the 10
    // props read below show that default values are in use.
    std::ofstream(file, std::ios::binary) << std::string(3000, '\x5a');
    ASSERT_TRUE(sugar::UserDefault::getInstance()->open(file));
    std::vector<std::string> shown;
    for (int opening = 0; opening < 2; ++opening) {
        openMenu();
        for (sugar::Node* child : menu()->getChildren())
            if (auto* toast = dynamic_cast<Toast*>(child)) shown.push_back(toast->text());
    }
    EXPECT_EQ(shown, std::vector<std::string>{localizedText("store_damaged")});
    EXPECT_EQ(GameData::getInstance()->getPropCount(), 10);
    // The store is closed before its file is removed, since some systems refuse to delete an open
    // file. Matching by prefix also removes files left beside it under a longer name.
    sugar::UserDefault::getInstance()->close();
    for (const auto& entry : std::filesystem::directory_iterator(testing::TempDir()))
        if (entry.path().filename().string().starts_with("wundo-damaged-store.db"))
            std::filesystem::remove(entry.path());
}

// With no content at all (not even the texts) the plain page still says what is wrong.
TEST_F(MainSceneTest, AMissingLayoutGivesThePlainDamagedFilesPage) {
    // The folder does not exist, so loading the texts is expected to fail and its result is not
    // checked. The message on the page therefore cannot come from the text files.
    sugar::FileUtils::getInstance()->setResourceRoot("/nonexistent-wundo-resources");
    sugar::Localization::getInstance()->load("en");
    sugar::Scene* scene = MainScene::scene();
    ASSERT_NE(scene, nullptr);
    auto* label = dynamic_cast<sugar::Label*>(scene->getChildByName("lbDamaged"));
    ASSERT_NE(label, nullptr);
    // rfind() with position 0 can match at the start alone, so this asks whether the text begins
    // with the sentence and leaves the rest open.
    EXPECT_EQ(label->getString().rfind("The game's files are damaged.", 0), 0u);
    EXPECT_TRUE(loggedContaining("MainScene"));
}

} // namespace
