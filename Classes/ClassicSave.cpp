#include "Classes/ClassicSave.h"

#include "Classes/ClassicBoard.h"
#include "Classes/ClassicRules.h"
#include "Classes/GameData.h"
#include "engine/base/Log.h"
#include "engine/platform/UserDefault.h"

#include <charconv>
#include <cstdio>

std::string boardText() {
    // Each column's gems from the bottom up: a tapped cell still waiting for its removal step is
    // left out, and the gems above it are written where they are about to land.
    std::vector<int> cells(kNumTotalGems, kCellEmpty);
    for (int x = 0; x < kBoardWidth; ++x) {
        int row = 0;
        for (int y = 0; y < kBoardHeight; ++y)
            if (gBoard()[boardIndex(x, y)] > kCellEmpty)
                cells[boardIndex(x, row++)] = gBoard()[boardIndex(x, y)];
    }
    std::string text;
    text.reserve(kNumTotalGems * 3);
    char value[16];
    for (int cell : cells) {
        std::snprintf(value, sizeof value, "%d,", cell);
        text += value;
    }
    return text;
}

bool parseBoardText(const std::string& text, std::vector<int>& cells) {
    cells.clear();
    const char* p = text.data();
    const char* end = p + text.size();
    while (p != end) {
        int value = 0;
        auto [next, ec] = std::from_chars(p, end, value);
        if (ec != std::errc() || next == end || *next != ',') {
            SUGAR_LOGE("saved board: value %zu is not a number followed by a comma",
                       cells.size() + 1);
            return false;
        }
        if (value < kCellEmpty || value >= kNumGemColours) {
            SUGAR_LOGE("saved board: value %zu is %d, outside -1..%d", cells.size() + 1, value,
                       kNumGemColours - 1);
            return false;
        }
        if (cells.size() == kNumTotalGems) {
            SUGAR_LOGE("saved board: more than %d values", kNumTotalGems);
            return false;
        }
        cells.push_back(value);
        p = next + 1;
    }
    if (cells.size() != kNumTotalGems) {
        SUGAR_LOGE("saved board: %zu values instead of %d", cells.size(), kNumTotalGems);
        return false;
    }
    for (int x = 0; x < kBoardWidth; ++x) {
        for (int y = 1; y < kBoardHeight; ++y) {
            if (cells[boardIndex(x, y)] != kCellEmpty &&
                cells[boardIndex(x, y - 1)] == kCellEmpty) {
                SUGAR_LOGE("saved board: column %d has a gem above an empty cell at row %d", x,
                           y - 1);
                return false;
            }
        }
    }
    return true;
}

namespace {

// The running game's sets, for the caller's batch.
void storeRunningGame() {
    GameData* data = GameData::getInstance();
    data->setScore(gScore());
    data->setHighScore(gHighScore());
    data->setStage(gCurrentStage());
    data->setBoard(gInitedBoardSprite() && !gIsGameOver() ? boardText() : std::string());
    data->setIsGameSaved(true);
}

} // namespace

void save() {
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    {
        // One commit for the whole game: a process killed half-way finds the last save whole,
        // never the score of one stage beside the board of another.
        sugar::UserDefault::Batch batch(*store);
        storeRunningGame();
    }
    store->flush();
}

bool buyBrush(int index, int colour) {
    const int before = gBoard()[index];
    gBoard()[index] = colour;
    // The coin and the repainted gem in one commit: a kill cannot take the coin and leave the
    // saved board without the new colour.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    GameData::getInstance()->addPropCount(-kBrushPrice);
    storeRunningGame();
    if (batch.commit()) return true;
    gBoard()[index] = before;
    return false;
}

ClassicStart loadClassicGame(bool isResume) {
    GameData* data = GameData::getInstance();
    sugar::UserDefault* store = sugar::UserDefault::getInstance();
    if (store->getBoolForKey(kStageFailedKey, false)) {
        data->setStage(0);
        data->setScore(0);
        data->setIsGameSaved(false);
    }
    store->setBoolForKey(kStageFailedKey, false);

    gHighScore() = data->getHighScore();
    gScore() = data->getScore();
    gCurrentStage() = data->getStage();
    const std::string text = data->getBoard();

    ClassicStart start;
    if (!data->isGameSaved() || !isResume || text.empty()) return start;
    if (!parseBoardText(text, start.cells)) {
        SUGAR_LOGE("the saved classic board is dropped; stage %d starts afresh",
                   gCurrentStage() + 1);
        data->setBoard(std::string());
        start.cells.clear();
        return start;
    }
    start.resume = true;
    return start;
}

void storeStageFailed() {
    sugar::UserDefault::getInstance()->setBoolForKey(kStageFailedKey, true);
    sugar::UserDefault::getInstance()->flush();
}

void storeGameOver() {
    GameData::getInstance()->setIsGameSaved(false);
}

bool buyContinueReplay(int stageStartScore) {
    GameData* data = GameData::getInstance();
    if (data->getPropCount() < kContinuePrice) return false;
    // Paid and granted in one commit: a kill cannot take the coins without the replay.
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    data->setScore(stageStartScore);
    sugar::UserDefault::getInstance()->setBoolForKey(kStageFailedKey, false);
    data->addPropCount(-kContinuePrice);
    return batch.commit();
}

void storeNewGame() {
    GameData* data = GameData::getInstance();
    sugar::UserDefault::Batch batch(*sugar::UserDefault::getInstance());
    sugar::UserDefault::getInstance()->setBoolForKey(kNewHighScoreAwardedKey, false);
    data->setScore(0);
    data->setStage(0);
    data->setIsGameSaved(false);
}
