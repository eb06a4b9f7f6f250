// The classic screen on the virtual clock: stages start, fill, play, end and pass or fail.
#include "Classes/GameScene.h"
#include "Classes/ClassicRules.h"
#include "Classes/ClassicSave.h"
#include "Classes/GameData.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "ClassicFixture.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Localization.h"
#include "engine/platform/RecordingAudioBackend.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class GameSceneTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        auto* files = sugar::FileUtils::getInstance();
        files->setSearchPaths({"", "share/Localized_en"});
        files->loadFilenameLookup("fileLookup.plist");
        sugar::Localization::getInstance()->load("en");
        auto backend = std::make_unique<sugar::RecordingAudioBackend>();
        audio = backend.get();
        sugar::AudioEngine::getInstance()->setBackend(std::move(backend));
        sugar::seedRandom(5);
        sugar::setStderrLevel(sugar::LogLevel::Error);
    }
    void TearDown() override {
        sugar::Director::getInstance()->reset();
        gScoreLayer = nullptr;
        sugar::AudioEngine::getInstance()->setBackend(nullptr);
        ClassicTest::TearDown();
    }

    GameScene* start(bool resume, float height = 568) {
        sugar::Director::getInstance()->setFrameSize(640, height * 2);
        sugar::Scene* scene = GameScene::scene(resume);
        sugar::Director::getInstance()->runWithScene(scene);
        sugar::Director::getInstance()->stepFrame();
        GameScene* layer =
            scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren()[0]) : nullptr;
        return layer;
    }
    void frames(int n) { sugar::Director::getInstance()->stepFrames(n); }
    void untilFilled() {
        for (int i = 0; i < 1000 && !gInitedBoardSprite; ++i) frames(1);
        frames(60); // the last gems of the other columns land
    }
    // Puts a known board in place of the filled one (the fill must be complete).
    void replaceBoard(const std::vector<std::string>& rows) {
        gGameLayer->removeAllChildren();
        setBoard(rows);
    }
    // A tap on the centre of a cell, on an unscaled board.
    static sugar::Vec2 cellPoint(int x, int y) {
        return sugar::Vec2(x * kGemSize + 16.0f, 55 + y * kGemSize + 16.0f);
    }
    bool played(const std::string& effect) {
        auto list = audio->takeEffectsPlayed();
        effects.insert(effects.end(), list.begin(), list.end());
        return std::find(effects.begin(), effects.end(), effect) != effects.end();
    }
    // A stand-in for a button or menu item of the layout, with its tag.
    static sugar::RefPtr<sugar::Node> sender(int tag) {
        sugar::RefPtr<sugar::Node> node = sugar::Node::create();
        node->setTag(tag);
        return node;
    }

    sugar::RecordingAudioBackend* audio = nullptr;
    std::vector<std::string> effects;
};

TEST_F(GameSceneTest, FillsTheBoardThenSavesItAndEnablesPause) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->isPauseEnabled());
    EXPECT_EQ(audio->musicTrack(), "sounds/bg2.mp3");
    untilFilled();
    EXPECT_TRUE(scene->isPauseEnabled());
    GameData* data = GameData::getInstance();
    EXPECT_TRUE(data->isGameSaved());
    std::vector<int> cells;
    EXPECT_TRUE(parseBoardText(data->getBoard(), cells));
    EXPECT_TRUE(played("sounds/tap-0.wav") || played("sounds/tap-1.wav") ||
                played("sounds/tap-2.wav") || played("sounds/tap-3.wav"));
}

TEST_F(GameSceneTest, BackIsIgnoredWhileTheBoardFills) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    scene->keyBackClicked();
    EXPECT_FALSE(played(kButtonClickSound));
    untilFilled();
    scene->keyBackClicked();
    EXPECT_TRUE(played(kButtonClickSound)) << "Back acts as the pause button once it is enabled";
}

TEST_F(GameSceneTest, TapScoresTheGroupAndItsGemsFlyOff) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData::getInstance()->setPropCount(10);
    replaceBoard({"0000012341", "1234123412"});
    const int before = gScore;
    const size_t layerChildren = gScoreLayer->getChildrenCount();
    scene->processClick(cellPoint(0, 1));
    EXPECT_EQ(gScore, before + groupScore(5));
    EXPECT_TRUE(played("sounds/syms.wav"));
    EXPECT_TRUE(played("sounds/Good.wav")) << "five gems earn praise";
    EXPECT_EQ(GameData::getInstance()->getCollectCandyCount(), 5);
    // Five numbers and five gems fly on the score layer, then go.
    EXPECT_EQ(gScoreLayer->getChildrenCount(), layerChildren + 10);
    frames(120);
    EXPECT_EQ(gScoreLayer->getChildrenCount(), layerChildren);
    EXPECT_EQ(boardRows(), (std::vector<std::string>{".....12341", "1234123412"}));

    scene->processClick(cellPoint(9, 0));
    EXPECT_EQ(gScore, before + groupScore(5)) << "a lone gem scores nothing";
}

TEST_F(GameSceneTest, PassedStageAddsTheBonusAndStartsTheNext) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    gScore = 900;
    replaceBoard({"0012......"});
    scene->processClick(cellPoint(0, 0));
    frames(3);
    ASSERT_TRUE(gIsGameOver);
    EXPECT_EQ(scene->stageBonus(), leftGemBonus(2));
    EXPECT_EQ(gCurrentStage, 1);
    EXPECT_TRUE(scene->finishLayer()->isVisible());
    EXPECT_TRUE(played("sounds/light.wav"));

    frames(60 * 5); // finish panel, gems hidden, bonus flies to the score
    EXPECT_FALSE(scene->finishLayer()->isVisible());
    EXPECT_EQ(gScore, 900 + groupScore(2) + leftGemBonus(2));
    EXPECT_TRUE(played("sounds/Cartoon_Win.wav"));
    int waited = 0; // "Win", then "NewStage" starts the next stage
    for (; waited < 600 && (!gIsStageInited || gIsGameOver); ++waited) frames(1);
    EXPECT_TRUE(gIsStageInited);
    EXPECT_FALSE(gInitedBoardSprite) << "the next stage fills";
    EXPECT_EQ(scene->stageStartScore(), gScore);
    EXPECT_EQ(GameData::getInstance()->getMaxLevel(), 1);
    untilFilled();
    EXPECT_EQ(GameData::getInstance()->getStage(), 1);
}

TEST_F(GameSceneTest, FailedStageOffersTheContinue) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    replaceBoard({"0012341234", "1234123412", "2341234123"});
    scene->processClick(cellPoint(0, 2));
    frames(60 * 6);
    EXPECT_TRUE(gIsAllGameOver);
    EXPECT_TRUE(played("sounds/disappointment.wav"));
    EXPECT_TRUE(scene->continueLayer()->isVisible());
    EXPECT_TRUE(store().getBoolForKey(kStageFailedKey, false));
    EXPECT_FALSE(GameData::getInstance()->isGameSaved());
    EXPECT_EQ(gCurrentStage, 0);
}

TEST_F(GameSceneTest, ContinueWithFiveCoinsReplaysTheStage) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    gScore = 700;
    replaceBoard({"0012341234", "1234123412", "2341234123"});
    scene->processClick(cellPoint(0, 2));
    frames(60 * 6);
    ASSERT_TRUE(gIsAllGameOver);

    data->setPropCount(4);
    scene->onContinueGameButtonClicked(sender(0).get(), 0);
    EXPECT_EQ(data->getPropCount(), 4) << "four coins open the no-coins dialog instead";
    EXPECT_EQ(sugar::Director::getInstance()->getNextScene(), nullptr);

    data->setPropCount(5);
    scene->onContinueGameButtonClicked(sender(0).get(), 0);
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_FALSE(store().getBoolForKey(kStageFailedKey, true));
    EXPECT_EQ(data->getScore(), 0) << "the stage started at 0";
    frames(2);
    EXPECT_FALSE(gIsAllGameOver) << "a new classic screen runs";
    EXPECT_EQ(gCurrentStage, 0);
}

TEST_F(GameSceneTest, ResumesTheSavedBoard) {
    start(false);
    untilFilled();
    replaceBoard({"0023401234", "1234012340"});
    gScore = 120;
    save();
    const std::vector<int> saved = gBoard;
    sugar::Director::getInstance()->reset();
    gScoreLayer = nullptr;
    setupBoard();

    GameScene* scene = start(true);
    ASSERT_TRUE(scene);
    EXPECT_TRUE(gInitedBoardSprite);
    EXPECT_TRUE(scene->isPauseEnabled());
    EXPECT_EQ(gBoard, saved);
    EXPECT_EQ(gScore, 120);
    EXPECT_EQ(gGameLayer->getChildrenCount(), 20u);
}

TEST_F(GameSceneTest, ShortScreensShrinkTheBoardAndTapsFollow) {
    struct Case {
        float height, scale;
    } cases[] = {{480, 0.984375f}, {568, 1.0f}};
    for (const auto& c : cases) {
        GameScene* scene = start(false, c.height);
        ASSERT_TRUE(scene);
        EXPECT_FLOAT_EQ(gScale, c.scale) << c.height;
        EXPECT_FLOAT_EQ(scene->gameLayer()->getScale(), c.scale);
        EXPECT_FLOAT_EQ(gScoreLayer->getScale(), c.scale);
        untilFilled();
        replaceBoard({"0012341234"});
        // The right gem of the pair, tapped at its drawn place.
        const float cell = kGemSize * c.scale;
        const float margin = 320 * (1 - c.scale) / 2;
        scene->processClick(sugar::Vec2(margin + 1.5f * cell, 55 + 0.5f * cell));
        EXPECT_EQ(gBoard[1], kCellRemoved) << c.height;
        sugar::Director::getInstance()->reset();
        gScoreLayer = nullptr;
        setupBoard();
    }
}

TEST_F(GameSceneTest, BrushRecoloursOneGemForACoin) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    replaceBoard({"0123401234"});

    data->setPropCount(0);
    scene->onPropClicked(nullptr, 0);
    EXPECT_FALSE(scene->isPropMode()) << "no coins: the no-coins dialog, no brush";

    data->setPropCount(1);
    scene->onPropClicked(nullptr, 0);
    ASSERT_TRUE(scene->isPropMode());
    scene->processClick(cellPoint(1, 0));
    EXPECT_EQ(gBoard[1], 1) << "no colour chosen yet: only the hint";

    auto first = sender(3), second = sender(0);
    scene->onPropItemClicked(first.get());
    scene->onPropItemClicked(second.get());
    EXPECT_EQ(scene->selectedColour(), 0);
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(second->numberOfRunningActions(), 1u) << "only the last choice blinks";

    scene->processClick(cellPoint(1, 0));
    EXPECT_EQ(gBoard[1], 0);
    EXPECT_EQ(gBoardSprites[1]->getFrameName(), "syms/0.png");
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_FALSE(scene->isPropMode());
    EXPECT_EQ(scene->selectedColour(), -1);
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    EXPECT_TRUE(played("sounds/bubbleStick.wav"));
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"0023401234"})) << "no group removed";
}

TEST_F(GameSceneTest, CoinsAndGaugeFollowTheBalance) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    GameData* data = GameData::getInstance();
    data->setPropCount(4);
    data->setCollectCandyCount(100);
    scene->updateCoins();
    EXPECT_EQ(scene->gaugePercent(), 50);
    data->setPropCount(5);
    scene->updateCoins();
    EXPECT_EQ(scene->gaugePercent(), 25) << "a richer player fills a bigger bowl";
}

} // namespace
