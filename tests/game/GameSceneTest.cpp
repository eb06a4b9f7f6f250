// The classic screen on the virtual clock: stages start, fill, play, end and pass or fail.
#include "Classes/GameScene.h"
#include "Classes/ClassicRules.h"
#include "Classes/ClassicSave.h"
#include "Classes/GameData.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "Classes/PauseLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/bridge/Analytics.h"
#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/KTPlayC.h"
#include "Classes/bridge/OnlineConfig.h"
#include "ClassicFixture.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/InputRouter.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/Localization.h"
#include "engine/platform/RecordingAudioBackend.h"
#include "tests/support/StoreFault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// Runs the classic screen on frames stepped by hand. The usual order is start(), untilFilled(),
// replaceBoard() with known gems, then calls to the screen's own handlers with frames() in between
// wherever an animation has to run.
class GameSceneTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        auto* files = sugar::FileUtils::getInstance();
        files->setSearchPaths({"", "share/Localized_en"});
        files->loadFilenameLookup("fileLookup.plist");
        sugar::Localization::getInstance()->load("en");
        auto backend = std::make_unique<sugar::RecordingAudioBackend>();
        // A borrowed pointer: the audio engine owns the backend after the move, and the tests only
        // read what it recorded.
        audio = backend.get();
        sugar::AudioEngine::getInstance()->setBackend(std::move(backend));
        // A fixed seed makes the random boards the same on each run.
        sugar::seedRandom(5);
        sugar::setStderrLevel(sugar::LogLevel::Error);
    }

    // Ends the screen and starts the game afresh over the same store, as a new run of the
    // program does.
    void restart() {
        // Pointers to the old screen must not be used after this; the next start() gives the new
        // one.
        sugar::Director::getInstance()->reset();
        freshGameContext();
    }
    GameScene* start(bool resume, float height = 568) {
        // The frame is 640 pixels wide for a 320 point layout, so the height is doubled too: 568
        // points give 640 x 1136.
        sugar::Director::getInstance()->setFrameSize(640, height * 2);
        sugar::Scene* scene = GameScene::scene(resume);
        sugar::Director::getInstance()->runWithScene(scene);
        sugar::Director::getInstance()->stepFrame();
        // Null when the scene is empty or its first child is of another type, so tests check the
        // result before they use it.
        GameScene* layer =
            scene->getChildrenCount() ? dynamic_cast<GameScene*>(scene->getChildren()[0]) : nullptr;
        return layer;
    }
    void frames(int n) { sugar::Director::getInstance()->stepFrames(n); }
    void untilFilled() {
        // The limit of 1000 frames lets a fill that never ends fail the test's later checks
        // instead of hanging the run.
        for (int i = 0; i < 1000 && !gInitedBoardSprite(); ++i) frames(1);
        frames(60); // the last gems of the other columns land
    }
    // Puts a known board in place of the filled one (the fill must be complete).
    void replaceBoard(const std::vector<std::string>& rows) {
        // Rows are written as they are seen, top row first, one character a cell: a digit is a
        // colour and a dot an empty cell. The last string is therefore row y = 0. The old gems'
        // sprites are cleared from the layer before the new board is set.
        gGameLayer()->removeAllChildren();
        setBoard(rows);
    }
    // A tap on the centre of a cell, on an unscaled board.
    static sugar::Vec2 cellPoint(int x, int y) {
        // The board starts 55 points above the bottom edge and y counts upwards. The 16 is half a
        // gem, so cell (0, 0) gives the point (16, 71).
        return sugar::Vec2(x * kGemSize + 16.0f, 55 + y * kGemSize + 16.0f);
    }
    bool played(const std::string& effect) {
        // Taking the list empties it in the backend, so the names are gathered in effects and a
        // test can ask about several sounds in any order. A test that cares only about what comes
        // next has to clear effects and, if sounds may be waiting there, drain the backend too.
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

    void tap(const sugar::Vec2& at) {
        // Goes through the input router, unlike a direct call of processClick, so a dialog lying
        // over the board gets its chance to take the touch. The frame afterwards lets a requested
        // scene change happen.
        sugar::Director::getInstance()->getInputRouter()->touchDown(0, at);
        sugar::Director::getInstance()->getInputRouter()->touchUp(0, at);
        frames(1);
    }
    static PauseLayer* pauseDialog(GameScene* scene) {
        // Looks at the screen's direct children only and answers null when no pause dialog is
        // open.
        for (sugar::Node* child : scene->getChildren())
            if (auto* dialog = dynamic_cast<PauseLayer*>(child)) return dialog;
        return nullptr;
    }
    // The options dialog over a filled board.
    PauseLayer* openPause(GameScene* scene) {
        // Pause is not enabled before the board has filled.
        untilFilled();
        scene->btnPauseClicked(nullptr, 0);
        return pauseDialog(scene);
    }
    // The first node below `node` with the tag, depth first.
    static sugar::Node* findTagged(sugar::Node* node, int tag) {
        // The starting node itself is not compared; null means that no node below it has the tag.
        for (sugar::Node* child : node->getChildren()) {
            if (child->getTag() == tag) return child;
            if (sugar::Node* deeper = findTagged(child, tag)) return deeper;
        }
        return nullptr;
    }

    sugar::RecordingAudioBackend* audio = nullptr;
    // The effects taken from the backend so far, in the order they were played.
    std::vector<std::string> effects;
};

// The settings store in a file, so that a write can be made to fail and a restart finds what
// was committed.
class StoredGameSceneTest : public GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        file.emplace("classic");
        ASSERT_TRUE(file->opened());
    }
    void TearDown() override {
        // The base class is torn down while the store file is still there; the file goes last.
        GameSceneTest::TearDown();
        file.reset();
    }

    // Optional, so that it can be opened after the base set-up and dropped at a chosen point of
    // the teardown.
    std::optional<StoreFile> file;
};

TEST_F(GameSceneTest, FillsTheBoardThenSavesItAndEnablesPause) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    EXPECT_FALSE(scene->isPauseEnabled());
    EXPECT_EQ(audio->musicTrack(), "sounds/bg2.mp3");
    untilFilled();
    EXPECT_TRUE(scene->isPauseEnabled());
    GameData* data = GameData::getInstance();
    // The full board is saved before any move is made, so a game left right after the fill can
    // already be resumed.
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
    // The click sound is the sign that Back was taken as a press of the pause button, so silence
    // means that the key did nothing.
    EXPECT_FALSE(played(kButtonClickSound));
    untilFilled();
    scene->keyBackClicked();
    EXPECT_TRUE(played(kButtonClickSound)) << "Back acts as the pause button once it is enabled";
}

TEST_F(GameSceneTest, BackOverTheFreeCoinsDialogOpensNoPauseOverIt) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    scene->onGetPropClicked(nullptr, 0);
    // The key goes in through the input router, as a real one would, and not straight to the
    // scene's handler, so the open dialog has its say first.
    sugar::Director::getInstance()->getInputRouter()->backKey();
    int pauses = 0, coins = 0;
    for (sugar::Node* child : scene->getChildren()) {
        pauses += dynamic_cast<PauseLayer*>(child) != nullptr;
        coins += dynamic_cast<GetFreeCoinsLayout*>(child) != nullptr;
    }
    // The dialog must also still be there: the key neither closes it nor opens a second copy.
    EXPECT_EQ(coins, 1);
    EXPECT_EQ(pauses, 0) << "the dialog covers the pause button";
}

TEST_F(GameSceneTest, TapScoresTheGroupAndItsGemsFlyOff) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData::getInstance()->setPropCount(10);
    // The five 0s lie in the top row, so nothing falls when they go and the row below keeps its
    // place.
    replaceBoard({"0000012341", "1234123412"});
    const int before = gScore();
    const size_t layerChildren = gScoreLayer()->getChildrenCount();
    scene->processClick(cellPoint(0, 1));
    EXPECT_EQ(gScore(), before + groupScore(5));
    EXPECT_TRUE(played("sounds/syms.wav"));
    EXPECT_TRUE(played("sounds/Good.wav")) << "five gems earn praise";
    EXPECT_EQ(GameData::getInstance()->getCollectCandyCount(), 5);
    // Five numbers and five gems fly on the score layer, then go.
    EXPECT_EQ(gScoreLayer()->getChildrenCount(), layerChildren + 10);
    frames(120);
    EXPECT_EQ(gScoreLayer()->getChildrenCount(), layerChildren);
    EXPECT_EQ(boardRows(), (std::vector<std::string>{".....12341", "1234123412"}));

    scene->processClick(cellPoint(9, 0));
    EXPECT_EQ(gScore(), before + groupScore(5)) << "a lone gem scores nothing";
}

// What a test waits on in the dump before its next tap: idle once filled, not from a pop until
// the gems above it have landed.
TEST_F(GameSceneTest, TheBoardIsIdleWhenFilledAndAgainWhenAPopsGemsHaveLanded) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    // A dump without a boardIdle entry counts as not idle.
    auto idle = [&] {
        sugar::ValueMap out;
        scene->describe(out);
        return out.count("boardIdle") && out.at("boardIdle").asBool();
    };
    frames(1);
    EXPECT_FALSE(idle()) << "the board is filling";
    untilFilled();
    EXPECT_TRUE(idle());
    // The 0s lie in the middle row. When they go, the 2, 3, 4, 1, 2 above them drop by one, which
    // turns that row into 2341212341 and leaves five empty cells at the top left.
    replaceBoard({"2341234123", "0000012341", "1234123412"});
    scene->processClick(cellPoint(0, 1));
    EXPECT_FALSE(idle()) << "the popped gems wait to be removed";
    frames(1);
    EXPECT_FALSE(idle()) << "the gems above them fall";
    // The wait ends after 600 frames, so a board that never settles fails the assert below instead
    // of looping forever.
    int waited = 0;
    while (!idle() && waited < 10 * 60) frames(1), ++waited;
    ASSERT_TRUE(idle());
    EXPECT_EQ(boardRows(), (std::vector<std::string>{".....34123", "2341212341", "1234123412"}));
}

TEST_F(GameSceneTest, PassedStageAddsTheBonusAndStartsTheNext) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    // The pair adds 20 and makes 920, still short of the target, which other tests show to lie
    // above 990. The stage is therefore passed by the bonus for the two gems left over.
    gScore() = 900;
    replaceBoard({"0012......"});
    scene->processClick(cellPoint(0, 0));
    frames(3);
    ASSERT_TRUE(gIsGameOver());
    EXPECT_EQ(scene->stageBonus(), leftGemBonus(2));
    // Stages count from 0. The counter moves on as soon as the stage ends, while the stored stage
    // is looked at only after the next board has filled and been saved.
    EXPECT_EQ(gCurrentStage(), 1);
    EXPECT_TRUE(scene->finishLayer()->isVisible());
    EXPECT_TRUE(played("sounds/light.wav"));

    frames(60 * 5); // finish panel, gems hidden, bonus flies to the score
    EXPECT_FALSE(scene->finishLayer()->isVisible());
    EXPECT_EQ(gScore(), 900 + groupScore(2) + leftGemBonus(2));
    EXPECT_TRUE(played("sounds/Cartoon_Win.wav"));
    int waited = 0; // "Win", then "NewStage" starts the next stage
    // Both flags are needed: the next stage must be set up and the finished one's game-over mark
    // must be gone. The limit keeps a stuck animation from hanging the test.
    for (; waited < 600 && (!gIsStageInited() || gIsGameOver()); ++waited) frames(1);
    EXPECT_TRUE(gIsStageInited());
    EXPECT_FALSE(gInitedBoardSprite()) << "the next stage fills";
    // The next stage starts from the score with the bonus in it; this is the score that a continue
    // would go back to.
    EXPECT_EQ(scene->stageStartScore(), gScore());
    EXPECT_EQ(GameData::getInstance()->getMaxLevel(), 1);
    untilFilled();
    EXPECT_EQ(GameData::getInstance()->getStage(), 1);
}

TEST_F(GameSceneTest, FailedStageOffersTheContinue) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    // Apart from the two 0s no neighbours share a colour, so removing that pair ends the stage
    // with 28 gems left and a score of 20, far short of the target.
    replaceBoard({"0012341234", "1234123412", "2341234123"});
    scene->processClick(cellPoint(0, 2));
    frames(60 * 6);
    EXPECT_TRUE(gIsAllGameOver());
    EXPECT_TRUE(played("sounds/disappointment.wav"));
    EXPECT_TRUE(scene->continueLayer()->isVisible());
    // The failure has a flag of its own in the store, and the board no longer counts as a saved
    // game.
    EXPECT_TRUE(store().getBoolForKey(kStageFailedKey, false));
    EXPECT_FALSE(GameData::getInstance()->isGameSaved());
    EXPECT_EQ(gCurrentStage(), 0);
}

TEST_F(GameSceneTest, ContinueWithFiveCoinsReplaysTheStage) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    // Points gained within the stage: the replay has to drop them and go back to the score the
    // stage started with.
    gScore() = 700;
    replaceBoard({"0012341234", "1234123412", "2341234123"});
    scene->processClick(cellPoint(0, 2));
    frames(60 * 6);
    ASSERT_TRUE(gIsAllGameOver());

    data->setPropCount(4);
    // Tag 0 is the button that pays for a continue; tag 1, used in the record test, gives up and
    // starts a new game.
    scene->onContinueGameButtonClicked(sender(0).get(), 0);
    EXPECT_EQ(data->getPropCount(), 4) << "four coins open the no-coins dialog instead";
    // No scene is waiting to take over, so the screen with the offer stays.
    EXPECT_EQ(sugar::Director::getInstance()->getNextScene(), nullptr);

    data->setPropCount(5);
    scene->onContinueGameButtonClicked(sender(0).get(), 0);
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_FALSE(store().getBoolForKey(kStageFailedKey, true));
    EXPECT_EQ(data->getScore(), 0) << "the stage started at 0";
    // The replacement screen takes over on a frame, so the state of the new game can only be read
    // after stepping.
    frames(2);
    EXPECT_FALSE(gIsAllGameOver()) << "a new classic screen runs";
    EXPECT_EQ(gCurrentStage(), 0);
}

// The continue's coins and its replay are one commit: a store that fails to keep the coins
// (injected after the replay was set) keeps neither, and the offer stays for another try.
TEST_F(StoredGameSceneTest, AContinueTheStoreCannotKeepIsNotGiven) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    data->setPropCount(7);
    replaceBoard({"0012341234", "1234123412", "2341234123"});
    scene->processClick(cellPoint(0, 2));
    frames(60 * 6);
    ASSERT_TRUE(scene->continueLayer()->isVisible());
    sugar::Director* director = sugar::Director::getInstance();
    // The reference keeps the old scene alive, so a new scene cannot turn up at the same address
    // and be mistaken for it.
    const sugar::RefPtr<sugar::Scene> screen(director->getRunningScene());
    // A scene change shows first as a next scene and, once a frame has run, as another running
    // scene. Either counts.
    auto replaced = [&] {
        return director->getNextScene() || director->getRunningScene() != screen;
    };
    // The button's middle as drawn now, before the tap that may replace the screen.
    sugar::Node* button = findTagged(scene->continueLayer(), 0);
    ASSERT_TRUE(button);
    const sugar::Vec2 middle = button->convertToWorldSpace(
        sugar::Vec2(button->getContentSize().width / 2, button->getContentSize().height / 2));
    {
        // While this object lives, the store fails to keep the coins; the end of the block lifts
        // the fault.
        StoreFault fault(file->path(), "prop");
        ASSERT_TRUE(fault.ok());
        tap(middle);
        EXPECT_FALSE(replaced());
        EXPECT_TRUE(scene->continueLayer()->isVisible());
        EXPECT_EQ(data->getPropCount(), 7);
        EXPECT_TRUE(store().getBoolForKey(kStageFailedKey, false)) << "no replay without the coins";
    }
    // The store reopened (a restart) holds neither half either.
    ASSERT_TRUE(file->reopen());
    // The same data object can be asked after the reopening, because its getters read the store
    // each time.
    EXPECT_EQ(data->getPropCount(), 7);
    EXPECT_TRUE(store().getBoolForKey(kStageFailedKey, false));

    // With the fault gone the same tap goes through: 7 coins less the price of 5 leave 2.
    tap(middle);
    EXPECT_EQ(data->getPropCount(), 2);
    EXPECT_FALSE(store().getBoolForKey(kStageFailedKey, true));
    EXPECT_TRUE(replaced()) << "the stage is replayed";
}

TEST_F(GameSceneTest, ResumesTheSavedBoard) {
    start(false);
    untilFilled();
    replaceBoard({"0023401234", "1234012340"});
    gScore() = 120;
    save();
    // A copy, because the restart replaces the state that gBoard() shows.
    const std::vector<int> saved = gBoard();
    restart();

    GameScene* scene = start(true);
    ASSERT_TRUE(scene);
    // A resumed board stands complete after the first frame; there is no fill to wait for, and
    // pause is enabled at once.
    EXPECT_TRUE(gInitedBoardSprite());
    EXPECT_TRUE(scene->isPauseEnabled());
    EXPECT_EQ(gBoard(), saved);
    EXPECT_EQ(gScore(), 120);
    // One sprite for each gem of the two full rows.
    EXPECT_EQ(gGameLayer()->getChildrenCount(), 20u);
}

// A stage resumed after a restart has its target effect behind it when its saved score already
// reached the target, and ahead of it otherwise.
TEST_F(GameSceneTest, ResumedStagePlaysTheTargetEffectOnlyIfNotReachedYet) {
    // 1200 is already past the target, so going to 1220 plays nothing. 990 is below it, and the
    // tap's 20 points carry it over to 1010.
    for (int savedScore : {1200, 990}) {
        SCOPED_TRACE(savedScore);
        start(false);
        untilFilled();
        replaceBoard({"0011223344", "1122334400"});
        gScore() = savedScore;
        save();
        restart();

        GameScene* scene = start(true);
        ASSERT_TRUE(scene);
        // Whatever the start of the resumed screen played is thrown away, so that only the tap's
        // sounds count.
        audio->takeEffectsPlayed();
        effects.clear();
        scene->processClick(cellPoint(0, 0));
        EXPECT_EQ(gScore(), savedScore + 20);
        EXPECT_EQ(played("sounds/finish-stage.wav"), savedScore < 1000);
        // The next pass begins on a new run of the game, not on top of this screen.
        restart();
    }
}

TEST_F(GameSceneTest, ShortScreensShrinkTheBoardAndTapsFollow) {
    struct Case {
        float height, scale;
    } cases[] = {{480, 0.984375f}, {568, 1.0f}};
    for (const auto& c : cases) {
        GameScene* scene = start(false, c.height);
        ASSERT_TRUE(scene);
        EXPECT_FLOAT_EQ(gScale(), c.scale) << c.height;
        EXPECT_FLOAT_EQ(scene->gameLayer()->getScale(), c.scale);
        EXPECT_FLOAT_EQ(gScoreLayer()->getScale(), c.scale);
        untilFilled();
        replaceBoard({"0012341234"});
        // The right gem of the pair, tapped at its drawn place.
        const float cell = kGemSize * c.scale;
        // The shrunk board is centred across the 320 points: at 0.984375 it is 315 wide, which
        // leaves 2.5 on each side.
        const float margin = 320 * (1 - c.scale) / 2;
        // One and a half cells from the board's left edge is the middle of column 1, and half a
        // cell up is the middle of row 0.
        scene->processClick(sugar::Vec2(margin + 1.5f * cell, 55 + 0.5f * cell));
        // Read before another frame runs, while the popped cell still carries its removed mark.
        // Index 1 is column 1 of row 0.
        EXPECT_EQ(gBoard()[1], kCellRemoved) << c.height;
        restart();
    }
}

// The row of the stage, target and score stands right on the board, and the top bar with the
// pause button and best score sits in the middle of the room left above it: a tall screen shows
// no empty band between the two, a short one no overlap.
TEST_F(GameSceneTest, TheTopBarSharesTheRoomAboveTheBoardOnEveryHeight) {
    for (float height : {480.0f, 568.0f, 640.0f}) {
        SCOPED_TRACE(height);
        GameScene* scene = start(false, height);
        ASSERT_TRUE(scene);
        sugar::Node* row = scene->getChildByName("nodeTopBottom");
        sugar::Node* bar = scene->getChildByName("nodeTopTop");
        ASSERT_TRUE(row && bar);
        // The board's bottom edge stays at 55 and its height follows the scale: 55 + 315 = 370 on
        // a 480 point screen, 55 + 320 = 375 on a 568 point one.
        const float boardTop = 55 + 320 * gScale();
        EXPECT_NEAR(row->getPosition().y, boardTop, 0.01f);
        const float rowTop = row->getPosition().y + row->getContentSize().height;
        // The gap between the row and the bar, taking positions as lower edges. It would turn
        // negative if the two overlapped, as the gap above would if the bar left the screen.
        const float below = bar->getPosition().y - rowTop;
        const float above = height - (bar->getPosition().y + bar->getContentSize().height);
        EXPECT_GE(below, 0);
        EXPECT_GE(above, 0);
        EXPECT_NEAR(below, above, 6) << "the bar is off the middle of its room";
        restart();
    }
}

TEST_F(GameSceneTest, BrushRecoloursOneGemForACoin) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    replaceBoard({"0123401234"});

    data->setPropCount(0);
    // The first click on the brush costs nothing; the coin is taken only when a gem is painted, so
    // a balance of 0 has to be turned away here.
    scene->onPropClicked(nullptr, 0);
    EXPECT_FALSE(scene->isPropMode()) << "no coins: the no-coins dialog, no brush";

    data->setPropCount(1);
    scene->onPropClicked(nullptr, 0);
    ASSERT_TRUE(scene->isPropMode());
    scene->processClick(cellPoint(1, 0));
    EXPECT_EQ(gBoard()[1], 1) << "no colour chosen yet: only the hint";

    // A colour item's tag is the colour it stands for: 3 is chosen first, then 0.
    auto first = sender(3), second = sender(0);
    scene->onPropItemClicked(first.get());
    scene->onPropItemClicked(second.get());
    EXPECT_EQ(scene->selectedColour(), 0);
    // A blink cut short could leave the item half faded, so giving up a choice must both stop the
    // action and bring the opacity back to full.
    EXPECT_EQ(first->numberOfRunningActions(), 0u);
    EXPECT_EQ(first->getOpacity(), 255);
    EXPECT_EQ(second->numberOfRunningActions(), 1u) << "only the last choice blinks";

    // Painting the 1 at column 1 with colour 0 puts it next to the 0 at column 0. The tap must
    // only paint: the new pair stays on the board, as the last check shows.
    scene->processClick(cellPoint(1, 0));
    EXPECT_EQ(gBoard()[1], 0);
    EXPECT_EQ(gBoardSprites()[1]->getFrameName(), "syms/0.png");
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_FALSE(scene->isPropMode());
    // -1 means that no colour is chosen, so the next brush starts without the old choice.
    EXPECT_EQ(scene->selectedColour(), -1);
    EXPECT_EQ(second->numberOfRunningActions(), 0u);
    EXPECT_TRUE(played("sounds/bubbleStick.wav"));
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"0023401234"})) << "no group removed";
}

// The brush's coin and its gem are one commit, saved at once: a restart right after finds
// both, and a store that fails to keep the coin keeps neither and leaves the brush in hand.
TEST_F(StoredGameSceneTest, ABrushIsSavedWithItsCoin) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    GameData* data = GameData::getInstance();
    replaceBoard({"0123401234"});
    data->setPropCount(3);
    scene->onPropClicked(nullptr, 0);
    auto colour = sender(0);
    scene->onPropItemClicked(colour.get());
    {
        // The fault covers only the first try at painting; the same tap is repeated after the
        // block.
        StoreFault fault(file->path(), "prop");
        ASSERT_TRUE(fault.ok());
        scene->processClick(cellPoint(1, 0));
        // Neither the cell nor its sprite may change before the commit has succeeded, or the
        // screen would show a gem that the store does not have.
        EXPECT_EQ(gBoard()[1], 1);
        EXPECT_EQ(gBoardSprites()[1]->getFrameName(), "syms/1.png");
        EXPECT_EQ(data->getPropCount(), 3);
        EXPECT_TRUE(scene->isPropMode());
    }
    // The brush and its colour outlived the failure, so the tap works without choosing again.
    scene->processClick(cellPoint(1, 0));
    EXPECT_EQ(gBoard()[1], 0);
    // Taken before the reopening, to compare the board on the screen with the one the store kept.
    const std::string painted = boardText();
    ASSERT_TRUE(file->reopen());
    // 3 coins less 1: the failed try cost nothing.
    EXPECT_EQ(data->getPropCount(), 2);
    EXPECT_EQ(data->getBoard(), painted);
    EXPECT_TRUE(data->isGameSaved());
}

TEST_F(GameSceneTest, CoinsAndGaugeFollowTheBalance) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    GameData* data = GameData::getInstance();
    data->setPropCount(4);
    data->setCollectCandyCount(100);
    scene->updateCoins();
    // 100 candies are half of a bowl of 200 while the player has 4 coins. With 5 coins the same
    // 100 are a quarter, so the bowl then holds 400.
    EXPECT_EQ(scene->gaugePercent(), 50);
    data->setPropCount(5);
    scene->updateCoins();
    EXPECT_EQ(scene->gaugePercent(), 25) << "a richer player fills a bigger bowl";
}

TEST_F(GameSceneTest, ScoreAndBestChangeTogetherAndTheTargetEffectPlaysOncePerStage) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    ASSERT_TRUE(scene->scoreLabel() && scene->highScoreLabel());
    gScore() = 990;
    // The best score is held both in the running game and in the store, so the test sets the two
    // alike.
    gHighScore() = 1000;
    GameData::getInstance()->setHighScore(1000);
    replaceBoard({"0011223344", "1122334400", "0011223344"});
    scene->processClick(cellPoint(0, 0)); // +20: past the target, not past the best
    // The tap makes 1010, which is over the best of 1000 too, so both labels have to show the new
    // number.
    EXPECT_EQ(scene->scoreLabel()->getString(), "1010");
    EXPECT_EQ(scene->highScoreLabel()->getString(), "1010");
    EXPECT_TRUE(played("sounds/finish-stage.wav"));
    effects.clear();
    // No frame runs between the taps, so the first gap is still open. Had the 1s above it fallen
    // in, four 1s would stand side by side and this tap would take four gems instead of two.
    scene->processClick(cellPoint(2, 0));
    EXPECT_EQ(scene->scoreLabel()->getString(), "1030");
    EXPECT_EQ(scene->highScoreLabel()->getString(), "1030");
    EXPECT_EQ(GameData::getInstance()->getHighScore(), 1030);
    EXPECT_FALSE(played("sounds/finish-stage.wav")) << "once per stage";
}

TEST_F(GameSceneTest, ShareWritesThePictureAndAsksTheHost) {
    std::vector<std::string> messages;
    HostBridge::setOutlet([&](const std::string& json) { messages.push_back(json); });
    const std::string picture = std::string(WUNDO_BINARY_DIR) + "/classic-share-test.jpg";
    // A picture left by an earlier run would make the existence check below pass without anything
    // being written.
    std::filesystem::remove(picture);
    GameScene::setSharePicturePath(picture);
    auto backend = std::make_unique<sugar::HeadlessBackend>();
    // The same size as the frame that start() sets for its default height.
    ASSERT_TRUE(backend->init(640, 1136));
    sugar::Director::getInstance()->setBackend(std::move(backend));
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    gScore() = 345;
    scene->onShareClicked(nullptr, 0);
    // The path and the outlet are put back before the checks: a failing ASSERT returns from the
    // test at once, and the outlet refers to the local list of messages.
    GameScene::setSharePicturePath("");
    HostBridge::setOutlet(nullptr);
    EXPECT_TRUE(std::filesystem::exists(picture));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("\"startShare\""), std::string::npos);
    EXPECT_NE(messages[0].find("\"onShared\""), std::string::npos);
    EXPECT_NE(messages[0].find(picture), std::string::npos);
    EXPECT_NE(messages[0].find("345"), std::string::npos) << messages[0];
    std::filesystem::remove(picture);
    sugar::Director::getInstance()->setBackend(nullptr);
}

TEST_F(GameSceneTest, PauseDialogSavesAndLeavesOrCloses) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    PauseLayer* dialog = openPause(scene);
    ASSERT_TRUE(dialog);
    auto* picture = dynamic_cast<sugar::Sprite*>(findTagged(dialog, PauseLayer::kTagLeavePicture));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getFrameName(), "text/btn_save.png") << "the classic screen saves";
    // Calls the scene's handler directly, so it is the scene itself that has to notice the dialog
    // already open.
    scene->keyBackClicked();
    int dialogs = 0;
    for (sugar::Node* child : scene->getChildren())
        dialogs += dynamic_cast<PauseLayer*>(child) != nullptr;
    EXPECT_EQ(dialogs, 1) << "Back does not open a second dialog";

    // A touch beside the buttons stays with the dialog: the board below keeps its gems.
    replaceBoard({"0012341234"});
    // Without the dialog this tap would remove the two 0s and score 20.
    tap(cellPoint(0, 0));
    EXPECT_EQ(gBoard()[0], 0);
    EXPECT_EQ(gScore(), 0);

    dialog->onButtonClicked(sender(PauseLayer::kTagClose).get(), 0);
    EXPECT_FALSE(pauseDialog(scene));

    scene->btnPauseClicked(nullptr, 0);
    dialog = pauseDialog(scene);
    ASSERT_TRUE(dialog);
    // The fill has already saved the board, so the save is wiped here; what is found afterwards
    // can only come from the leave button.
    GameData::getInstance()->setIsGameSaved(false);
    GameData::getInstance()->setBoard("");
    dialog->onButtonClicked(sender(PauseLayer::kTagLeave).get(), 0);
    EXPECT_TRUE(GameData::getInstance()->isGameSaved());
    EXPECT_EQ(GameData::getInstance()->getBoard(), boardText());
    // The menu takes over on the next frame.
    frames(1);
    sugar::Scene* running = sugar::Director::getInstance()->getRunningScene();
    ASSERT_TRUE(running && running->getChildrenCount());
    EXPECT_STREQ(running->getChildren()[0]->className(), "MainScene");
}

TEST_F(GameSceneTest, PauseDialogSwitchesSoundAndMusic) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    PauseLayer* dialog = openPause(scene);
    ASSERT_TRUE(dialog);
    sugar::Node* soundMark = findTagged(dialog, PauseLayer::kTagSoundOffMark);
    sugar::Node* musicMark = findTagged(dialog, PauseLayer::kTagMusicOffMark);
    ASSERT_TRUE(soundMark && musicMark);
    // A visible mark means off, and both switches start as on.
    EXPECT_FALSE(soundMark->isVisible());
    EXPECT_FALSE(musicMark->isVisible());

    dialog->onButtonClicked(sender(PauseLayer::kTagSound).get(), 0);
    EXPECT_FALSE(GameData::getInstance()->isSoundOn());
    EXPECT_TRUE(soundMark->isVisible());
    // The click that turned the sound off may have been recorded itself, so both lists are emptied
    // before the next click is judged.
    effects.clear();
    audio->takeEffectsPlayed();
    dialog->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    EXPECT_FALSE(played(kButtonClickSound)) << "sound off silences the next click";
    EXPECT_FALSE(GameData::getInstance()->isMusicOn());
    EXPECT_TRUE(musicMark->isVisible());
    EXPECT_EQ(audio->musicState(), sugar::MusicState::Stopped);

    // Turning the music on again must start the track anew, which adds one to the count of starts.
    const int starts = audio->musicStarts();
    dialog->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    EXPECT_TRUE(GameData::getInstance()->isMusicOn());
    EXPECT_FALSE(musicMark->isVisible());
    EXPECT_EQ(audio->musicStarts(), starts + 1);
    EXPECT_EQ(audio->musicTrack(), "sounds/bg2.mp3");

    // Away from the game screens the dialog restarts the menu music.
    sugar::RefPtr<sugar::Layer> other = sugar::Layer::create();
    sugar::Director::getInstance()->getRunningScene()->addChild(other);
    PauseLayer* elsewhere = openOver(other.get(), PauseLayer::getLayer(), 0);
    ASSERT_TRUE(elsewhere);
    auto* picture =
        dynamic_cast<sugar::Sprite*>(findTagged(elsewhere, PauseLayer::kTagLeavePicture));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getFrameName(), "text/text_option_quit.png");
    // Two presses, off and on again: the second one starts the music and shows which track the
    // dialog picks for this screen.
    elsewhere->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    elsewhere->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    EXPECT_EQ(audio->musicTrack(), "sounds/bg1.mp3");
}

// Stands in for the adventure game screen, which hands itself over to the dialog and leaves in
// its own way.
class AdventureScreenStandIn : public sugar::Layer, public PauseLeaveHandler {
public:
    bool init() { return sugar::Layer::init(); }
    void onBack() override { ++leaves; }
    // Counts the calls, so a test can tell one leave from none or from two.
    int leaves = 0;
};

// Over the adventure game screen the dialog offers to quit, restarts the game music and hands
// its leave button to the screen; over a screen that hands over nothing (the level map) leaving
// opens the menu.
TEST_F(GameSceneTest, PauseDialogOverTheOtherScreensGoesByWhatTheyHandOver) {
    sugar::Scene* scene = sugar::Scene::create();
    sugar::Director::getInstance()->runWithScene(scene);
    frames(1);
    sugar::RefPtr<AdventureScreenStandIn> adventure =
        sugar::createAutoreleased<AdventureScreenStandIn>();
    scene->addChild(adventure);
    PauseLayer* dialog = openOver(adventure.get(), PauseLayer::getLayer(), 0);
    ASSERT_TRUE(dialog);
    auto* picture = dynamic_cast<sugar::Sprite*>(findTagged(dialog, PauseLayer::kTagLeavePicture));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getFrameName(), "text/text_option_quit.png");
    // Off and on again, so that the dialog has to choose a track.
    dialog->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    dialog->onButtonClicked(sender(PauseLayer::kTagMusic).get(), 0);
    EXPECT_EQ(audio->musicTrack(), "sounds/bg2.mp3");
    dialog->onButtonClicked(sender(PauseLayer::kTagLeave).get(), 0);
    EXPECT_EQ(adventure->leaves, 1);
    // The dialog takes itself off the screen when it hands the leaving over; the frame after this
    // shows that it changed no scene by itself.
    EXPECT_EQ(dialog->getParent(), nullptr);
    frames(1);
    EXPECT_EQ(sugar::Director::getInstance()->getRunningScene(), scene)
        << "the screen leaves itself";

    // A plain layer is no PauseLeaveHandler, so the dialog has to do the leaving itself.
    sugar::RefPtr<sugar::Layer> map = sugar::Layer::create();
    scene->addChild(map);
    dialog = openOver(map.get(), PauseLayer::getLayer(), 0);
    ASSERT_TRUE(dialog);
    dialog->onButtonClicked(sender(PauseLayer::kTagLeave).get(), 0);
    frames(1);
    sugar::Scene* running = sugar::Director::getInstance()->getRunningScene();
    ASSERT_TRUE(running && running->getChildrenCount());
    EXPECT_STREQ(running->getChildren()[0]->className(), "MainScene");
}

TEST_F(GameSceneTest, ShareAndCommunityButtonsOnlyWhereOffered) {
    // The second case has the community switched on and still shows no button for it; the last has
    // it off and shows only the share button. As text, 12 would sort before 8, so the last case
    // also fails if the rate is not compared as a number.
    struct Case {
        const char* showRate;
        bool community;
        const char* language;
        bool shareShown, communityShown;
    } cases[] = {
        {nullptr, false, "en", false, false},
        {"7", true, "en", false, false},
        {"8", true, "zh", true, true},
        {"12", false, "zh", true, false},
    };
    for (const auto& c : cases) {
        OnlineConfig config;
        // The first case leaves the rate unset, which must hide the share button just as a low
        // rate does.
        if (c.showRate) config.set("showRate", c.showRate);
        installLocalAnalytics({}, config);
        loadAnalyticsPlugin();
        KTPlayC::setEnabled(c.community);
        sugar::Device::setLanguage(c.language);
        GameScene* scene = start(false);
        ASSERT_TRUE(scene && scene->shareButton() && scene->communityButton());
        EXPECT_EQ(scene->shareButton()->isVisible(), c.shareShown)
            << (c.showRate ? c.showRate : "none");
        EXPECT_EQ(scene->communityButton()->isVisible(), c.communityShown) << c.language;
        // Ends this case's screen so that the next one is built under its own settings.
        restart();
    }
}

TEST_F(GameSceneTest, BrushPanelOpenedAndClosedQuicklyComesBackHome) {
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    sugar::Node* panel = scene->propPanel();
    ASSERT_TRUE(panel);
    const sugar::Vec2 home = panel->getPosition();
    // Each pass opens the panel and closes it again before either move is done: 10 frames down,
    // then 5 back. A panel that moved by a distance from wherever it happened to stand would drift
    // and end away from home.
    for (int i = 0; i < 3; ++i) {
        scene->onPropClicked(nullptr, 0);
        frames(10); // half-way down
        scene->onPropClicked(nullptr, 0);
        frames(5);
    }
    frames(60);
    EXPECT_EQ(panel->getPosition(), home);
    // After three opens and three closes this click opens the panel again, and left alone it must
    // stop exactly one panel height below home.
    scene->onPropClicked(nullptr, 0);
    frames(60);
    EXPECT_EQ(panel->getPosition(), home - sugar::Vec2(0, panel->getContentSize().height));
}

TEST_F(GameSceneTest, RecordAwardOnlyAfterANewGame) {
    GameData* data = GameData::getInstance();
    data->setPropCount(0);
    GameScene* scene = start(false);
    ASSERT_TRUE(scene);
    untilFilled();
    replaceBoard({"0011223344"});
    scene->processClick(cellPoint(0, 0)); // the first best score ever
    // The old best is 0 here, so the 20 points are stored as the new one, but a first best earns
    // neither coins nor the sound.
    EXPECT_EQ(data->getHighScore(), 20);
    EXPECT_EQ(data->getPropCount(), 0);
    EXPECT_FALSE(played("sounds/record-breaking.wav"));

    scene->onContinueGameButtonClicked(sender(1).get(), 0); // new game, back to the menu
    frames(1);
    restart();

    scene = start(true);
    ASSERT_TRUE(scene);
    untilFilled();
    replaceBoard({"0011223344"});
    // The first pair only equals the best of 20, so it is the second that breaks the record. No
    // frame runs between the taps, so the columns do not close up and x = 2 and x = 4 still hit
    // the pairs of 1s and 2s.
    scene->processClick(cellPoint(0, 0));
    scene->processClick(cellPoint(2, 0)); // 40 beats 20
    EXPECT_EQ(data->getPropCount(), kHighScoreAward);
    EXPECT_TRUE(played("sounds/record-breaking.wav"));
    ASSERT_TRUE(gAnimationManager());
    EXPECT_EQ(gAnimationManager()->runningTimeline(), "NewHighScore");
    scene->processClick(cellPoint(4, 0));
    // The third pair raises the best once more, yet the coins stay as they were.
    EXPECT_EQ(data->getPropCount(), kHighScoreAward) << "once per new game";
}

TEST_F(GameSceneTest, ResumedBoardWithEmptyColumnsClosesThemAtOnce) {
    GameData* data = GameData::getInstance();
    // Builds the text in its saved form: row 0 first, a comma after each cell and -1 for an empty
    // one.
    std::string text;
    for (int y = 0; y < kBoardHeight; ++y)
        for (int x = 0; x < kBoardWidth; ++x)
            text += y == 0 && (x == 0 || x == 2) ? "3," : y == 0 && x == 5 ? "1," : "-1,";
    data->setBoard(text); // gems in columns 0, 2 and 5 only
    data->setIsGameSaved(true);
    GameScene* scene = start(true);
    ASSERT_TRUE(scene);
    frames(1);
    // Columns 0, 2 and 5 move together into columns 0 to 2, which brings the two 3s side by side
    // with the 1 after them.
    EXPECT_EQ(gCurrentWidth(), 3);
    EXPECT_EQ(boardRows(), (std::vector<std::string>{"331......."}));
}

} // namespace
