/*
 * Decides when bonus time starts, which round runs next and when each candy of a round goes off;
 * LevelFlow queues and carries out the steps. A turn end goes through checkBonusTime and a
 * banner's end through onBonusBannerEnd, and both then ask awardTime for a round. LevelProgress
 * carries the state between these calls, while the board is only read, both for the plan and for
 * placing the sparkles.
 */
#include "Classes/passmode/rules/BonusTime.h"

#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/PieceType.h"

namespace passmode {

std::vector<BonusSparkle> bonusSparkles(const LevelBoard& board) {
    constexpr float kInset = 10;
    const sugar::Vec2 along(20, 8), across(8, 20);
    std::vector<BonusSparkle> sparkles;
    for (int x = 0; x < LevelBoard::kSize; ++x) {
        const int top = board.columnStart[x].y, bottom = board.columnEnd[x].y;
        // A column with neither a producer nor an end keeps row 0 for both, so there is no edge to
        // mark.
        if (top == bottom) {
            continue;
        }
        // Takes the centre of the cell beyond the edge and comes 10 points back: for a producer in
        // row 8 that is 332.5 - 10 = 322.5, just above the board's top at 315.
        sparkles.push_back({LevelBoard::xyToBoxPos(x, top + 1) + sugar::Vec2(0, -kInset), along});
        sparkles.push_back({LevelBoard::xyToBoxPos(x, bottom - 1) + sugar::Vec2(0, kInset), along});
    }
    for (int y = 0; y < LevelBoard::kSize; ++y) {
        int first = -1, last = -1;
        for (int x = 0; x < LevelBoard::kSize; ++x) {
            if (board.cellMap[x][y] > 0) {
                if (first < 0) {
                    first = x;
                }
                last = x;
            }
        }
        if (first < 0) {
            continue;
        }
        sparkles.push_back({LevelBoard::xyToBoxPos(first - 1, y) + sugar::Vec2(kInset, 0), across});
        sparkles.push_back({LevelBoard::xyToBoxPos(last + 1, y) + sugar::Vec2(-kInset, 0), across});
    }
    return sparkles;
}

bool checkBonusTime(LevelProgress& progress, const Slots& slots) {
    // The banner runs two seconds before bonus time begins and play goes on meanwhile: without
    // its own flag a second turn end in that time would start a second banner and round.
    if (progress.phase() == LevelPhase::End || progress.isBonusIntroStarted ||
        !isTargetFinished(slots)) {
        return false;
    }
    return progress.enter(LevelPhase::BonusIntro);
}

void onBonusBannerEnd(LevelProgress& progress) {
    // A level judged while its banner was up stays judged.
    if (progress.phase() != LevelPhase::End) {
        progress.enter(LevelPhase::Bonus);
    }
}

AwardRound awardTime(LevelProgress& progress, bool hasPowerCandy) {
    if (!progress.isBonusTime || progress.leftStep <= 0) {
        return AwardRound::None;
    }
    // The flag is set as the round is chosen, so the next call gives exploding candies even if
    // specials are on the board. Ask only when the round can really start.
    if (hasPowerCandy && !progress.isPowerPopStarted) {
        progress.isPowerPopStarted = true;
        return AwardRound::FireAllSpecials;
    }
    return AwardRound::ExplodingCandies;
}

AwardPlan planAwardCandies(const BoardRules& rules, int leftStep) {
    const std::vector<int> picked = rules.pickAwardCells(leftStep);
    const int n = static_cast<int>(picked.size());
    AwardPlan plan;
    for (int k = 0; k < n; ++k) {
        // Codes here are x * 9 + y, so 21 is x 2, y 3; the group codes of CandyGroups run the
        // other way.
        const int cell = picked[n - 1 - k];
        const int x = cell / LevelBoard::kSize, y = cell % LevelBoard::kSize;
        if (!rules.board.pieceAt(x, y) || rules.isMoving(x, y)) {
            continue;
        }
        AwardCandy candy;
        candy.cell = cell;
        candy.ballAt = k * kAwardInterval + kAwardInterval;
        candy.changeAt = candy.ballAt + kAwardBallSeconds;
        candy.popAt = candy.changeAt + kAwardChangeSeconds;
        plan.candies.push_back(candy);
    }
    // Counts every pick, skipped ones too. With three picks the last pops at 0.9 + 0.3 + 0.5 = 1.7
    // s and the round ends at 2.0 s.
    plan.endAt = n * kAwardInterval + kAwardInterval + kAwardBallSeconds + kAwardChangeSeconds;
    return plan;
}

int awardChangedType(int type) {
    return type >= 1 && type <= 6 ? piece::POWER_BZ : type;
}

} // namespace passmode
