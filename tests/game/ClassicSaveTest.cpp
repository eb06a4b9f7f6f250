// The classic board text and the flags that decide between resume, replay and a new game.
#include "Classes/ClassicSave.h"
#include "Classes/ClassicRules.h"
#include "Classes/GameData.h"
#include "ClassicFixture.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <gtest/gtest.h>

namespace {

// Builds long board texts from one cell: repeat("-1,", 90) is ninety empty cells, each with its
// comma. A count of zero or less gives an empty string.
std::string repeat(const std::string& value, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += value;
    return out;
}

// Adds a record of the error lines logged during a test, so a test can tell a quiet refusal from a
// reported one. Lines below the Error level are not kept.
class ClassicSaveTest : public ClassicTest {
protected:
    void SetUp() override {
        ClassicTest::SetUp();
        // The sink holds this fixture's pointer, so it must not outlive the test; TearDown takes
        // it out again.
        sugar::setLogSink([this](sugar::LogLevel level, const std::string& line) {
            if (level >= sugar::LogLevel::Error) errors.push_back(line);
        });
    }
    void TearDown() override {
        // Taken out before the base teardown, so nothing logged there reaches this fixture's
        // vector.
        sugar::setLogSink(nullptr);
        ClassicTest::TearDown();
    }
    std::vector<std::string> errors;
};

TEST_F(ClassicSaveTest, BoardTextOfTheBottomRowExample) {
    setBoard({"0123401234"});
    // Cells are written from the bottom row up, left to right, and -1 stands for an empty cell.
    // Ten gems and ninety empties make the hundred cells, and the last one has its comma too.
    EXPECT_EQ(boardText(), "0,1,2,3,4,0,1,2,3,4," + repeat("-1,", 90));
}

TEST_F(ClassicSaveTest, FullBoardRoundTrip) {
    // A fixed seed gives the same board on each run, so a failure can be repeated.
    sugar::seedRandom(11);
    std::vector<std::string> rows(kBoardHeight, std::string(kBoardWidth, '0'));
    for (auto& row : rows)
        for (auto& c : row) c = static_cast<char>('0' + sugar::random32() % kNumGemColours);
    setBoard(rows);
    const std::vector<int> before = gBoard();
    const std::string text = boardText();
    // A comma follows each cell instead of standing between cells, so there are as many commas as
    // cells.
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), kNumTotalGems);
    EXPECT_EQ(text.back(), ',');

    std::vector<int> cells;
    ASSERT_TRUE(parseBoardText(text, cells));
    // The old gem nodes must go first, or the child count below would include them along with the
    // restored ones.
    gGameLayer()->removeAllChildren();
    restoreBoard(cells);
    EXPECT_EQ(gBoard(), before);
    // The board vector alone is not enough: the column counts and the gem nodes have to be rebuilt
    // to agree with it.
    for (int x = 0; x < kBoardWidth; ++x) EXPECT_EQ(gNumGemsInColumn()[x], kBoardHeight);
    EXPECT_EQ(gGameLayer()->getChildrenCount(), static_cast<size_t>(kNumTotalGems));
    expectColumnsConsistent();
    EXPECT_TRUE(errors.empty());
}

// A save in the frame of a tap (before the removal step) stores the board the tap leaves once
// the gems above have landed, so the saved game resumes.
TEST_F(ClassicSaveTest, TappedCellsAreSavedAsTheBoardTheyLeave) {
    setBoard({"3.........", "12........", "004......."});
    // The last string is the bottom row, so this takes the two 0 gems at its left end.
    ASSERT_EQ(takeConnectedGems(0, 0).size(), 2u);
    const std::string text = boardText();
    // With both 0 gems gone, column 0 holds 1 then 3, column 1 holds 2 and column 2 keeps 4. The
    // bottom row therefore reads 1, 2, 4 and then empty, though no gem has moved yet.
    EXPECT_EQ(text.substr(0, 8), "1,2,4,-1");
    std::vector<int> cells;
    EXPECT_TRUE(parseBoardText(text, cells)) << text;
    BoardListener quiet;
    stepUntilSettled(quiet);
    EXPECT_EQ(boardText(), text) << "the gems land where the text put them";
}

TEST_F(ClassicSaveTest, BadBoardTextsAreRejected) {
    // The accepted counterpart of the texts below: exactly a hundred cells, each closed by a
    // comma.
    const std::string full = repeat("0,", 100);
    // Each text breaks one rule: the number of cells, the closing comma, the range -1 to 4, plain
    // digits without blanks, or no gem over a gap. In the last one the bottom left cell is empty
    // while the cell ten places later, right above it, holds a gem.
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {repeat("0,", 99), "values instead of"},
        {repeat("0,", 101), "more than"},
        {repeat("0,", 99) + "0", "not a number followed by a comma"},
        {repeat("0,", 99) + "5,", "outside"},
        {repeat("0,", 99) + "-2,", "outside"},
        {"a," + repeat("0,", 99), "not a number"},
        {" 0," + repeat("0,", 99), "not a number"},
        {"0,," + repeat("0,", 98), "not a number"},
        {"99999999999," + repeat("0,", 99), "not a number"},
        {"-1," + repeat("0,", 99), "gem above an empty cell"},
    };
    for (const auto& c : cases) {
        errors.clear();
        std::vector<int> cells;
        EXPECT_FALSE(parseBoardText(c.text, cells)) << c.text;
        // One refusal logs one error. The check is an ASSERT because the next line reads
        // errors[0].
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_NE(errors[0].find(c.why), std::string::npos) << errors[0];
    }
    std::vector<int> cells;
    EXPECT_TRUE(parseBoardText(full, cells));
}

TEST_F(ClassicSaveTest, SaveWritesTheBoardOnlyWhilePlaying) {
    GameData* data = GameData::getInstance();
    setBoard({"01"});
    gScore() = 450, gHighScore() = 900, gCurrentStage() = 2;
    save();
    EXPECT_EQ(data->getScore(), 450);
    EXPECT_EQ(data->getHighScore(), 900);
    EXPECT_EQ(data->getStage(), 2);
    EXPECT_EQ(data->getBoard(), boardText());
    EXPECT_TRUE(data->isGameSaved());

    // Saving after the game is over replaces the stored text with an empty one, so the finished
    // board cannot be resumed.
    gIsGameOver() = true;
    save();
    EXPECT_EQ(data->getBoard(), "");
    gIsGameOver() = false;
    gInitedBoardSprite() = false;
    save();
    EXPECT_EQ(data->getBoard(), "") << "a filling board is not saved";
}

TEST_F(ClassicSaveTest, ResumeNeedsTheFlagTheRequestAndABoard) {
    GameData* data = GameData::getInstance();
    setBoard({"0123401234"});
    save();
    // Resuming takes the saved flag, the caller's request and a board text together; each of the
    // last three cases lacks just one of them.
    struct Case {
        bool saved, resume;
        std::string board;
        bool resumes;
    } cases[] = {
        {true, true, boardText(), true},
        {true, false, boardText(), false},
        {false, true, boardText(), false},
        {true, true, "", false},
    };
    for (const auto& c : cases) {
        // Flag and board are written anew for each case, so nothing a load changes in the store
        // carries over to the next.
        data->setIsGameSaved(c.saved);
        data->setBoard(c.board);
        const ClassicStart start = loadClassicGame(c.resume);
        EXPECT_EQ(start.resume, c.resumes) << c.saved << c.resume << c.board;
        if (c.resumes) {
            // The fifth cell of "0123401234" is 4, which shows that the parsed cells come back
            // with the answer.
            EXPECT_EQ(start.cells[4], 4);
        }
    }
    // A missing board is an ordinary start, not damage, so nothing is logged as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(ClassicSaveTest, DamagedSavedBoardIsDroppedAndTheStageStartsAfresh) {
    GameData* data = GameData::getInstance();
    data->setIsGameSaved(true);
    data->setStage(3);
    data->setScore(7000);
    // Three cells instead of a hundred: the text fails to parse, but the stage and score stored
    // beside it are still used.
    data->setBoard("0,1,2,");
    const ClassicStart start = loadClassicGame(true);
    EXPECT_FALSE(start.resume);
    EXPECT_EQ(gCurrentStage(), 3);
    EXPECT_EQ(gScore(), 7000);
    EXPECT_EQ(data->getBoard(), "");
    EXPECT_FALSE(errors.empty());
}

// One game's life through the store: fill, save button, fail, continue or new game, the next
// classic screen.
TEST_F(ClassicSaveTest, FlagsOverAGame) {
    GameData* data = GameData::getInstance();
    // Exactly the price of one continue, so the second attempt further down finds no coins.
    data->setPropCount(5);
    gCurrentStage() = 1, gScore() = 3200, gHighScore() = 3200;
    setBoard({"0011223344"});
    save(); // the fill completes
    EXPECT_TRUE(data->isGameSaved());

    // The stage fails; the next screen would find "fail" and start over...
    gIsGameOver() = true;
    // From here the stored state says the stage failed, and a load would begin at stage 0 unless a
    // continue is bought first.
    storeStageFailed();
    storeGameOver();
    EXPECT_FALSE(data->isGameSaved());

    // ...unless the player pays to replay it.
    EXPECT_TRUE(buyContinueReplay(1500));
    EXPECT_EQ(data->getPropCount(), 0);
    // The board is gone, so this is no resume, yet stage 1 is kept and the score drops from 3200
    // to the 1500 paid for.
    ClassicStart start = loadClassicGame(true);
    EXPECT_FALSE(start.resume);
    EXPECT_EQ(gCurrentStage(), 1) << "the failed stage is replayed";
    EXPECT_EQ(gScore(), 1500) << "from its starting score";

    // Failed again, no coins left, and no continue: the next screen starts a new game.
    storeStageFailed();
    storeGameOver();
    EXPECT_FALSE(buyContinueReplay(1500));
    EXPECT_EQ(data->getPropCount(), 0);
    start = loadClassicGame(true);
    EXPECT_FALSE(start.resume);
    EXPECT_EQ(gCurrentStage(), 0);
    EXPECT_EQ(gScore(), 0);
    EXPECT_EQ(gHighScore(), 3200) << "the best score stays";
    // The default is true, so only a stored false passes: the load has used up the failure mark.
    EXPECT_FALSE(store().getBoolForKey(kStageFailedKey, true));

    // The new-game button clears the award flag and the saved game.
    store().setBoolForKey(kNewHighScoreAwardedKey, true);
    data->setStage(4);
    data->setIsGameSaved(true);
    // The award flag, stage and saved flag are set beforehand, so the checks below see them
    // cleared and not merely unset.
    storeNewGame();
    EXPECT_FALSE(store().getBoolForKey(kNewHighScoreAwardedKey, true));
    EXPECT_EQ(data->getStage(), 0);
    EXPECT_EQ(data->getScore(), 0);
    EXPECT_FALSE(data->isGameSaved());
}

TEST_F(ClassicSaveTest, ContinueCostsFiveCoins) {
    GameData* data = GameData::getInstance();
    // The price is 5: a balance of 5 ends at 0 and 12 ends at 7, while 4 and 0 are refused.
    const std::pair<int, bool> cases[] = {{5, true}, {4, false}, {0, false}, {12, true}};
    for (auto [coins, bought] : cases) {
        data->setPropCount(coins);
        store().setBoolForKey(kStageFailedKey, true);
        data->setScore(999);
        // A refused purchase must leave everything alone: the coins, the score of 999 and the
        // failure mark. A bought one changes all three.
        EXPECT_EQ(buyContinueReplay(100), bought) << coins;
        EXPECT_EQ(data->getPropCount(), bought ? coins - 5 : coins);
        EXPECT_EQ(data->getScore(), bought ? 100 : 999);
        EXPECT_EQ(store().getBoolForKey(kStageFailedKey, false), !bought);
    }
}

} // namespace
