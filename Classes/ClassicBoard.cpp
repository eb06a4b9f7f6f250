/*
 * Runs a grid of falling gems one frame at a time on shared state reached through the g-names.
 * takeConnectedGems marks a tapped group; stepBoard then has removeMarkedGems free those cells and
 * let go of the gems above, collapseColumns close gaps, and moveFallingGems settle what lands. A
 * column's count is also the row where its next gem lands, so count, cells and sprites have to
 * change together. Steps that alter the grid raise the changed flag, which tells findMove to
 * search again.
 */
#include "Classes/ClassicBoard.h"

#include "engine/base/Log.h"
#include "engine/base/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

bool isColour(int value) {
    return value >= 0 && value < kNumGemColours;
}

bool isColumnEmpty(int x) {
    // Tapped cells still count in gNumGemsInColumn, so a column is not empty until the removal
    // step has freed them.
    return gNumGemsInColumn()[x] == 0 && gFallingGems()[x].empty();
}

void placeSettled(sugar::Sprite* sprite, int x, int y) {
    if (sprite)
        sprite->setPosition(static_cast<float>(kGemSize * x), static_cast<float>(kGemSize * y));
}

void findConnectedGems_(int x, int y, std::vector<int>& list, int colour) {
    if (x < 0 || x >= kBoardWidth || y < 0 || y >= kBoardHeight) return;
    const int index = boardIndex(x, y);
    if (gBoard()[index] != colour) return;
    // The list doubles as the visited set; without this test two matching neighbours would call
    // each other without end.
    if (std::find(list.begin(), list.end(), index) != list.end()) return;
    list.push_back(index);
    findConnectedGems_(x + 1, y, list, colour);
    findConnectedGems_(x - 1, y, list, colour);
    findConnectedGems_(x, y + 1, list, colour);
    findConnectedGems_(x, y - 1, list, colour);
}

// Moves column `from`'s settled gems and falling list one place left into `from - 1`.
void shiftColumnLeft(int from) {
    const int to = from - 1;
    const int n = gNumGemsInColumn()[from];
    for (int j = 0; j < kBoardHeight; ++j) {
        const int dst = boardIndex(to, j);
        if (j < n) {
            const int src = boardIndex(from, j);
            gBoard()[dst] = gBoard()[src];
            gBoardSprites()[dst] = gBoardSprites()[src];
            placeSettled(gBoardSprites()[dst].get(), to, j);
        } else {
            gBoard()[dst] = kCellEmpty;
            gBoardSprites()[dst] = nullptr;
        }
    }
    gNumGemsInColumn()[to] = n;
    // The falling sprites keep their old x here; moveFallingGems places them by the list they are
    // in, later in the same step.
    gFallingGems()[to] = std::move(gFallingGems()[from]);
    gFallingGems()[from].clear();
}

void clearColumn(int x) {
    for (int j = 0; j < kBoardHeight; ++j) {
        gBoard()[boardIndex(x, j)] = kCellEmpty;
        gBoardSprites()[boardIndex(x, j)] = nullptr;
    }
    gNumGemsInColumn()[x] = 0;
    gFallingGems()[x] = {};
}

} // namespace

// Leaves gCurrentWidth, gInitedBoardSprite and the stage flags as they are; a fresh fill also
// needs gInitedBoardSprite to be false, or stepBoard skips addGemsToFill.
void setupBoard() {
    gBoard().assign(kNumTotalGems, kCellEmpty);
    gBoardSprites().assign(kNumTotalGems, nullptr);
    gNumGemsInColumn().assign(kBoardWidth, 0);
    gTimeSinceAddInColumn().assign(kBoardWidth, 0);
    gFallingGems().assign(kBoardWidth, {});
    gBoardChangedSinceEvaluation() = true;
    gPossibleMove() = false;
}

int getIntArrayValue(const std::vector<int>& array, int i) {
    if (!SUGAR_CHECK(i >= 0 && i < static_cast<int>(array.size()), "board index out of range"))
        return kCellEmpty;
    return array[i];
}

int getGemType(int x, int y) {
    if (x < 0 || x >= kBoardWidth || y < 0 || y >= kBoardHeight) return kCellEmpty;
    return gBoard()[boardIndex(x, y)];
}

int getFallingColumnCount(int x) {
    if (x < 0 || x >= kBoardWidth) return 0;
    return static_cast<int>(gFallingGems()[x].size());
}

// The list is not cleared, and cells already in it count as visited. The colour test keeps a start
// on an empty or tapped cell from flooding through others like it.
std::vector<int>& findConnectedGems(std::vector<int>& list, int x, int y) {
    const int colour = getGemType(x, y);
    if (isColour(colour)) findConnectedGems_(x, y, list, colour);
    return list;
}

// Changes nothing on the board; a lone gem gives 1.
int markConnectedGems(int x, int y) {
    std::vector<int> list;
    return static_cast<int>(findConnectedGems(list, x, y).size());
}

std::vector<RemovedGem> takeConnectedGems(int x, int y) {
    std::vector<int> group;
    findConnectedGems(group, x, y);
    std::vector<RemovedGem> removed;
    if (group.size() < 2) return removed;
    removed.reserve(group.size());
    for (int index : group) {
        removed.push_back({index, gBoard()[index], gBoardSprites()[index]});
        // The column count stays as it was; removeMarkedGems lowers it when it frees the cell.
        gBoard()[index] = kCellRemoved;
        gBoardSprites()[index] = nullptr;
    }
    gBoardChangedSinceEvaluation() = true;
    return removed;
}

void removeMarkedGems() {
    for (int x = 0; x < kBoardWidth; ++x) {
        for (int y = 0; y < kBoardHeight; ++y) {
            const int index = boardIndex(x, y);
            if (gBoard()[index] >= kCellEmpty) continue;
            // Counts up towards kCellEmpty, so a tapped cell at -2 is freed at once. Take a column
            // 2, -2, -2, 3 with count 4: row 1 is freed (3), the inner loop frees row 2 (2), and
            // the gem in row 3 starts falling (1). The outer loop then skips row 2, so it is not
            // counted twice.
            ++gBoard()[index];
            if (gBoard()[index] != kCellEmpty) continue;
            --gNumGemsInColumn()[x];
            gBoardChangedSinceEvaluation() = true;
            // Everything above the freed cell lets go at once, bottom first.
            for (int above = y + 1; above < kBoardHeight; ++above) {
                const int cell = boardIndex(x, above);
                if (gBoard()[cell] < kCellEmpty) {
                    gBoard()[cell] = kCellEmpty;
                    --gNumGemsInColumn()[x];
                } else if (isColour(gBoard()[cell])) {
                    gFallingGems()[x].push_back(Gem::make(gBoard()[cell],
                                                          gBoardSprites()[cell].get(),
                                                          static_cast<float>(above), 0.0f, x));
                    gBoard()[cell] = kCellEmpty;
                    gBoardSprites()[cell] = nullptr;
                    --gNumGemsInColumn()[x];
                }
            }
        }
    }
}

void addGemsToFill() {
    for (int x = 0; x < kBoardWidth; ++x) {
        const int inColumn = gNumGemsInColumn()[x] + static_cast<int>(gFallingGems()[x].size());
        // Settled and falling gems count together, so the fill stops at ten. The counter starts at
        // 0 and is raised after this test: the first gem drops on the ninth call, and later ones
        // follow 8 calls apart.
        if (inColumn < kBoardHeight && gTimeSinceAddInColumn()[x] >= kTimeBetweenGemAdds) {
            const int colour = static_cast<int>(sugar::random32() % kNumGemColours);
            sugar::Sprite* sprite = createGemSprite(colour);
            sprite->setPosition(static_cast<float>(kGemSize * x),
                                static_cast<float>(kBoardHeight * kGemSize));
            if (gGameLayer()) gGameLayer()->addChild(sprite);
            gFallingGems()[x].push_back(
                Gem::make(colour, sprite, static_cast<float>(kBoardHeight), 0.0f, x));
            gTimeSinceAddInColumn()[x] = 0;
        }
        ++gTimeSinceAddInColumn()[x];
    }
}

void collapseColumns() {
    // Closing a gap moves the next column into x while the loop goes on to x + 1, so one pass can
    // miss a neighbouring gap. With columns 1 and 2 empty, the first pass closes one and the
    // second pass the other, hence one pass per empty column.
    int passes = 0;
    for (int x = 0; x < gCurrentWidth(); ++x)
        if (isColumnEmpty(x)) ++passes;
    for (int pass = 0; pass < passes; ++pass) {
        for (int x = 0; x < gCurrentWidth(); ++x) {
            if (!isColumnEmpty(x)) continue;
            for (int r = x + 1; r < gCurrentWidth(); ++r) shiftColumnLeft(r);
            clearColumn(gCurrentWidth() - 1);
            gBoardChangedSinceEvaluation() = true;
            --gCurrentWidth();
        }
    }
}

void moveFallingGems(BoardListener& listener) {
    bool landedThisFrame = false;
    for (int x = 0; x < kBoardWidth; ++x) {
        auto& falling = gFallingGems()[x];
        std::reverse(falling.begin(), falling.end());
        for (int i = static_cast<int>(falling.size()) - 1; i >= 0; --i) {
            Gem& gem = *falling[i];
            // Measured in cells per frame: from rest the speed becomes 0.06 * 0.99 = 0.0594, then
            // about 0.118, and the damping holds it below 5.94.
            gem.ySpeed = (gem.ySpeed + 0.06f) * 0.99f;
            gem.yPos -= gem.ySpeed;
            const int n = gNumGemsInColumn()[x];
            if (gem.yPos > static_cast<float>(n)) {
                if (gem.sprite)
                    gem.sprite->setPosition(static_cast<float>(kGemSize * x),
                                            gem.yPos * static_cast<float>(kGemSize));
                continue;
            }
            sugar::RefPtr<Gem> landed = falling[i];
            // landed keeps the gem alive past the erase. Walking from the back means the erase
            // shifts just the gems already handled.
            falling.erase(falling.begin() + i);
            if (!SUGAR_CHECK(n < kBoardHeight, "a gem landed on a full column")) {
                if (landed->sprite) landed->sprite->removeFromParent();
                continue;
            }
            const int cell = boardIndex(x, n);
            gBoard()[cell] = landed->gemType;
            gBoardSprites()[cell] = landed->sprite;
            placeSettled(landed->sprite.get(), x, n);
            gNumGemsInColumn()[x] = n + 1;
            gBoardChangedSinceEvaluation() = true;
            if (!landedThisFrame) {
                landedThisFrame = true;
                listener.onFirstLandingInFrame();
            }
        }
    }
}

bool isBoardSettled() {
    for (int value : gBoard())
        if (value < kCellEmpty) return false;
    for (const auto& falling : gFallingGems())
        if (!falling.empty()) return false;
    return true;
}

bool findMove() {
    // The flag is cleared below when the search finds no pair, so a finished board is not searched
    // again on the next frame.
    if (!gBoardChangedSinceEvaluation()) return gPossibleMove();
    for (int y = 0; y < kBoardHeight; ++y) {
        for (int x = 0; x < kBoardWidth; ++x) {
            const int colour = gBoard()[boardIndex(x, y)];
            if (!isColour(colour)) continue;
            if (getGemType(x - 1, y) == colour || getGemType(x + 1, y) == colour ||
                getGemType(x, y - 1) == colour || getGemType(x, y + 1) == colour) {
                // The changed flag stays set, so the next call looks again.
                gPossibleMove() = true;
                return true;
            }
        }
    }
    gBoardChangedSinceEvaluation() = false;
    gPossibleMove() = false;
    return false;
}

void stepBoard(BoardListener& listener) {
    if (gIsAllGameOver() || !gIsStageInited() || gIsGameOver()) return;
    removeMarkedGems();
    if (!gInitedBoardSprite()) addGemsToFill();
    // Only column 0 is looked at: every column fills in step.
    if (!gInitedBoardSprite() && gNumGemsInColumn()[0] >= kBoardHeight) {
        gInitedBoardSprite() = true;
        listener.onBoardFilled();
    }
    // At the start of the fill the columns are still empty and would be closed up at once, so this
    // waits.
    if (gInitedBoardSprite()) collapseColumns();
    moveFallingGems(listener);
    // Reported again on the next frame if nothing changes, until one of the flags tested at the
    // top stops stepBoard.
    if (isBoardSettled() && gInitedBoardSprite() && !findMove()) listener.onNoMoveLeft();
}

void restoreBoard(const std::vector<int>& cells) {
    setupBoard();
    for (int i = 0; i < kNumTotalGems && i < static_cast<int>(cells.size()); ++i) {
        const int x = i % kBoardWidth, y = i / kBoardWidth;
        gBoard()[i] = cells[i];
        if (!isColour(cells[i])) continue;
        // Counts colours alone, and the count is taken as the column's height, so a gap below a
        // gem would make later gems land in the wrong row.
        ++gNumGemsInColumn()[x];
        sugar::Sprite* sprite = createGemSprite(cells[i]);
        placeSettled(sprite, x, y);
        if (gGameLayer()) gGameLayer()->addChild(sprite);
        gBoardSprites()[i] = sprite;
    }
    gInitedBoardSprite() = true;
}

std::vector<int> collectLeftGems() {
    std::vector<int> left;
    for (int y = kBoardHeight - 1; y >= 0; --y)
        for (int x = 0; x < kBoardWidth; ++x)
            if (isColour(gBoard()[boardIndex(x, y)])) left.push_back(boardIndex(x, y));
    return left;
}

std::string gemFrameName(int colour) {
    char name[32];
    std::snprintf(name, sizeof name, "syms/%d.png", colour);
    return name;
}

sugar::Sprite* createGemSprite(int colour) {
    sugar::Sprite* sprite = sugar::Sprite::create(gemFrameName(colour));
    sprite->setAnchorPoint(sugar::Vec2(0, 0));
    return sprite;
}

bool cellForTouch(const sugar::Vec2& touch, const sugar::Vec2& areaOrigin, float areaWidth,
                  float scale, int& column, int& row) {
    float x = touch.x - areaOrigin.x;
    const float y = touch.y - areaOrigin.y;
    // The shrunk board is centred across, so the left margin comes off x, while y has none. At
    // width 320 and scale 0.5 the margin is 80 and a cell 16, so x = 100 gives 20 / 16, column 1.
    if (scale < 1) x -= areaWidth * (1 - scale) / 2;
    const float cell = kGemSize * scale;
    // Floor, not a cast: -0.3 becomes -1 and is refused, where a cast would give column 0.
    const float cx = std::floor(x / cell), cy = std::floor(y / cell);
    if (cx < 0 || cx >= kBoardWidth || cy < 0 || cy >= kBoardHeight) return false;
    column = static_cast<int>(cx);
    row = static_cast<int>(cy);
    return true;
}

float boardScaleForScreenHeight(float height) {
    const float room = height - 110 - 55;
    // 320 is the height of ten 32-point rows: a screen of 485 leaves exactly that, and one of 400
    // leaves 235, a scale of about 0.73.
    return room < 320 ? room / 320 : 1.0f;
}
