/*
 * Turns a finished level's leftover moves into timed explosions. Two flags in `LevelProgress`
 * order it: `checkBonusTime` sets the first at a turn end, `onBonusBannerEnd` the second, and
 * until then `awardTime` answers `None`. After that `awardTime` picks the round, which
 * `popAllPower` or `popAwardHSCandy` carries out or plans.
 */
#include "Classes/passmode/BonusTime.h"

#include "Classes/passmode/Candy.h"

#include "engine/base/Random.h"

#include <algorithm>

namespace passmode {

namespace {

bool isPowerType(int type) {
    return type == Candy::POWER_S || type == Candy::POWER_BZ || type == Candy::POWER_CS;
}

} // namespace

bool checkBonusTime(LevelProgress& progress, const Slots& slots) {
    // The banner runs two seconds before bonus time begins and play goes on meanwhile: without
    // its own flag a second turn end in that time would start a second banner and round.
    if (progress.isBonusIntroStarted || progress.isBonusTime || !isTargetFinished(slots)) {
        return false;
    }
    progress.isBonusIntroStarted = true;
    return true;
}

void onBonusBannerEnd(LevelProgress& progress) {
    progress.isBonusTime = true;
}

AwardRound awardTime(LevelProgress& progress, bool hasPowerCandy) {
    if (!progress.isBonusTime || progress.leftStep <= 0) {
        return AwardRound::None;
    }
    // The flag is set only when this round is picked, so specials that first appear in a later
    // round still get their free firing.
    if (hasPowerCandy && !progress.isPowerPopStarted) {
        progress.isPowerPopStarted = true;
        return AwardRound::FireAllSpecials;
    }
    return AwardRound::ExplodingCandies;
}

bool hasPowerCandy(const BoardTypes& board) {
    return std::any_of(board.begin(), board.end(), isPowerType);
}

std::vector<SpecialFire>
popAllPower(BoardTypes& board, const std::function<void(const SpecialFire&, BoardTypes&)>& fire) {
    std::vector<SpecialFire> fired;
    for (int x = 0; x < LevelBoard::kSize; ++x) {
        for (int y = 0; y < LevelBoard::kSize; ++y) {
            // Read afresh at each cell because `fire` may have changed the board since the loop
            // began.
            int type = board[x * LevelBoard::kSize + y];
            if (!isPowerType(type)) {
                continue;
            }
            SpecialFire special{x, y, type};
            fired.push_back(special);
            if (fire) {
                fire(special, board);
            }
        }
    }
    return fired;
}

AwardPlan popAwardHSCandy(const std::vector<AwardPiece>& pieces, int leftStep) {
    AwardPlan plan;
    std::vector<AwardPiece> left = pieces;
    // A negative count gives no picks, and `n` never exceeds the pieces, so `left` is not empty
    // when the modulo below runs.
    const int n = std::clamp(leftStep, 0, static_cast<int>(left.size()));
    std::vector<AwardPiece> picked;
    for (int i = 0; i < n; ++i) {
        size_t at = sugar::random32() % left.size();
        picked.push_back(left[at]);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
    }
    // The last one picked goes off first.
    for (int k = 0; k < n; ++k) {
        const AwardPiece& piece = picked[n - 1 - k];
        if (piece.moving) {
            continue;
        }
        AwardCandy candy;
        candy.cell = piece.cell;
        candy.ballAt = k * kAwardInterval + kAwardInterval;
        candy.changeAt = candy.ballAt + kAwardBallSeconds;
        candy.popAt = candy.changeAt + kAwardChangeSeconds;
        plan.candies.push_back(candy);
    }
    // One interval after the last turn's pop: with n = 3 the last ball leaves at 0.9 s and its
    // candy pops at 1.7 s, so the round ends at 2.0 s.
    plan.endAt = n * kAwardInterval + kAwardInterval + kAwardBallSeconds + kAwardChangeSeconds;
    return plan;
}

int awardChangedType(int type) {
    // Specials and obstacles keep their type.
    return type >= 1 && type <= 6 ? Candy::POWER_BZ : type;
}

} // namespace passmode
