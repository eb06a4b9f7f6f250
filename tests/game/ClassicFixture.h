// A classic board to play on in tests: fresh engine and game contexts (a fresh store, director
// and board), the gem sheet loaded and a board layer; boards are drawn as rows of text, top row
// first.
#pragma once

#include "Classes/ClassicBoard.h"
#include "StoreFixture.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SpriteFrameCache.h"

#include <string>
#include <vector>

class ClassicTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        sugar::FileUtils::getInstance()->setResourceRoot(WUNDO_RESOURCES);
        sugar::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist");
        gGameLayer() = sugar::Layer::create();
        gIsStageInited() = true;
    }

    // Settles the board given as rows of text, top row first, bottom row last: a digit is a
    // gem of that colour, '.' an empty cell. Rows are kBoardWidth wide; missing rows on top are
    // empty. The fill counts as complete.
    void setBoard(const std::vector<std::string>& rowsTopFirst) {
        std::vector<int> cells(kNumTotalGems, kCellEmpty);
        const int rows = static_cast<int>(rowsTopFirst.size());
        for (int r = 0; r < rows; ++r) {
            const int y = rows - 1 - r;
            for (int x = 0; x < kBoardWidth; ++x) {
                const std::string& row = rowsTopFirst[r];
                const char c = x < static_cast<int>(row.size()) ? row[x] : '.';
                cells[boardIndex(x, y)] = c == '.' ? kCellEmpty : c - '0';
            }
        }
        restoreBoard(cells);
        gCurrentWidth() = kBoardWidth;
    }

    // The board as rows of text (top first, empty top rows left out); a cell waiting for
    // removal shows as 'x'.
    static std::vector<std::string> boardRows() {
        std::vector<std::string> rows;
        for (int y = kBoardHeight - 1; y >= 0; --y) {
            std::string row;
            for (int x = 0; x < kBoardWidth; ++x) {
                const int v = gBoard()[boardIndex(x, y)];
                row += v == kCellEmpty ? '.' : v == kCellRemoved ? 'x' : static_cast<char>('0' + v);
            }
            if (!rows.empty() || row != std::string(kBoardWidth, '.')) rows.push_back(row);
        }
        return rows;
    }

    // Runs the frame step until the board has settled (or the frame budget is spent).
    int stepUntilSettled(BoardListener& listener, int budget = 600) {
        int frames = 0;
        do {
            stepBoard(listener);
            ++frames;
        } while ((!isBoardSettled() || !gInitedBoardSprite()) && frames < budget && !gIsGameOver());
        return frames;
    }

    // Checks the between-frames invariant of every column.
    static void expectColumnsConsistent() {
        for (int x = 0; x < kBoardWidth; ++x) {
            const int n = gNumGemsInColumn()[x];
            for (int y = 0; y < kBoardHeight; ++y) {
                const int v = gBoard()[boardIndex(x, y)];
                if (y < n) {
                    EXPECT_TRUE(v == kCellRemoved || (v >= 0 && v < kNumGemColours))
                        << "column " << x << " row " << y;
                    if (v >= 0) {
                        EXPECT_TRUE(gBoardSprites()[boardIndex(x, y)]) << x << "," << y;
                    }
                } else {
                    EXPECT_EQ(v, kCellEmpty) << "column " << x << " row " << y;
                }
            }
        }
    }
};

// Records what the frame step reports.
struct RecordingListener : BoardListener {
    int filled = 0, landingFrames = 0, noMove = 0;
    void onBoardFilled() override { ++filled; }
    void onFirstLandingInFrame() override { ++landingFrames; }
    void onNoMoveLeft() override {
        ++noMove;
        gIsGameOver() = true; // as the screen does when it ends the stage
    }
};
