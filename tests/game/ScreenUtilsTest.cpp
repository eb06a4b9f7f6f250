#include "Classes/ScreenUtils.h"
#include "Classes/CoinsDisplay.h"
#include "Classes/GameData.h"

#include "engine/scene/Layer.h"
#include "tests/game/ScreenFixture.h"

#include <string>
#include <vector>

namespace {

using Parts = std::vector<std::string>;

TEST(SplitString, CutsAtEveryDelimiterWithoutATrailingEmptyPart) {
    struct Case {
        std::string text;
        Parts parts;
    };
    // An empty part is kept at the start or between two delimiters, but not after the last one:
    // ",a" gives two parts, and so does "3,5,". Empty text gives no parts at all.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"3,5,7", {"3", "5", "7"}},
        {"3,5,", {"3", "5"}},
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"中文,英文", {"中文", "英文"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitString(c.text, ','), c.parts) << c.text;
}

// The settings store is in memory and opened afresh for each test, so a switch turned off or coins
// added here need no undoing.
class ScreenUtilsTest : public ScreenTest {};

TEST_F(ScreenUtilsTest, SoundPlaysOnlyWhileItsSwitchIsOn) {
    playSound(kButtonClickSound);
    EXPECT_EQ(audio->takeEffectsPlayed(), Parts{kButtonClickSound});

    GameData::getInstance()->setSoundOn(false);
    playSound(kButtonClickSound);
    // Taking the effects also empties the recorder, so the click from the first half is not
    // counted again.
    EXPECT_TRUE(audio->takeEffectsPlayed().empty());
}

// Handlers answer by their sender's tag; a sender that is no node (or none) matches no tag.
TEST_F(ScreenUtilsTest, HandlersReadTheirSendersTag) {
    struct NotANode : sugar::Ref {};
    // The table below holds raw pointers, so these references keep the nodes alive through the
    // loop.
    sugar::RefPtr<sugar::Node> tagged = sugar::Node::create();
    tagged->setTag(4);
    sugar::RefPtr<sugar::Node> untagged = sugar::Node::create();
    NotANode other;
    const struct {
        sugar::Ref* sender;
        int tag;
    } cases[] = {{tagged, 4},
                 {untagged, sugar::kInvalidTag},
                 {&other, sugar::kInvalidTag},
                 {nullptr, sugar::kInvalidTag}};
    for (const auto& c : cases) {
        EXPECT_EQ(senderTag(c.sender), c.tag);
        // Reading a tag must stay silent; only clickedTag adds the sound.
        EXPECT_TRUE(audio->takeEffectsPlayed().empty()) << "no click";
        EXPECT_EQ(clickedTag(c.sender), c.tag);
        EXPECT_EQ(audio->takeEffectsPlayed(), Parts{kButtonClickSound})
            << "the click, whatever the sender";
    }
}

TEST_F(ScreenUtilsTest, MusicStartsOnlyWhileItsSwitchIsOn) {
    GameData::getInstance()->setMusicOn(false);
    playMusic("sounds/bg1.mp3");
    EXPECT_EQ(audio->musicStarts(), 0);

    GameData::getInstance()->setMusicOn(true);
    playMusic("sounds/bg1.mp3");
    playMusic("sounds/bg2.mp3", false);
    // The attempt with the switch off is not counted, nor is it made up for later.
    EXPECT_EQ(audio->musicStarts(), 2);
    EXPECT_EQ(audio->musicTrack(), "sounds/bg2.mp3");
    EXPECT_FALSE(audio->musicLooping());
}

TEST_F(ScreenUtilsTest, MillisecondsComeFromTheGameClock) {
    clock->setSeconds(1'700'000'000);
    // 123,999 microseconds must give 123 milliseconds: the remainder is cut off, where rounding
    // would give 124.
    clock->advanceMicros(123'999);
    EXPECT_EQ(currentTimeMillis(), 1'700'000'000'123);
}

// A screen with a coins label, counting its refreshes.
class CoinsScreen : public sugar::Layer, public CoinsDisplay {
public:
    static CoinsScreen* create() { return sugar::createAutoreleased<CoinsScreen>(); }
    // Notes the balance at each refresh, so the list shows both how often it ran and what it saw.
    void updateCoins() override { shown.push_back(GameData::getInstance()->getPropCount()); }
    std::vector<int> shown;
};

TEST_F(ScreenUtilsTest, CoinsRefreshReachesOnlyACoinsScreenOnTop) {
    updateLayerCoinsShow(); // no scene yet: nothing to do

    sugar::Scene* scene = runScene();
    updateLayerCoinsShow(); // an empty scene

    // The menu on top: a coins screen further down is not the one the player sees.
    auto* menu = sugar::Layer::create();
    auto* below = CoinsScreen::create();
    scene->addChild(menu);
    scene->addChild(below);
    GameData::getInstance()->addPropCount(5);
    updateLayerCoinsShow();
    EXPECT_TRUE(below->shown.empty());

    auto* game = CoinsScreen::create();
    auto* gameScene = sugar::Scene::create();
    gameScene->addChild(game);
    director()->replaceScene(gameScene);
    // Lets the replacement scene take over before the refresh looks for the running one.
    frames(1);
    updateLayerCoinsShow();
    // One refresh, showing the starting 10 coins plus the 5 added above.
    EXPECT_EQ(game->shown, std::vector<int>{15});
}

} // namespace
