// Bonus time: once a level's objectives are met, its leftover moves become explosions. The
// first round with special candies on the board fires all of them at once, free; every other
// round turns random pieces into exploding candies, one move each. These rules say when the
// banner and each round start and when each step of a round happens; the board's own part
// (which specials are there, the firing, the pick of pieces, the blasts) is BoardRules'.
#pragma once

#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/LevelProgress.h"

#include <vector>

namespace passmode {

class BoardRules;

// The sparkles that outline the board once bonus time is announced: two for each column that
// refills (above its producer, below its end) and two for each row that has board cells (left
// of its first, right of its last), each spread along the edge it marks. Board points.
struct BonusSparkle {
    sugar::Vec2 position;
    sugar::Vec2 spread;
};
std::vector<BonusSparkle> bonusSparkles(const LevelBoard& board);

// How long the bonus banner stays before the first round: grows, stays, fades.
constexpr float kBonusBannerSeconds = 0.5f + 1.0f + 0.5f;

// At a turn end: whether the bonus banner starts now. It starts once, the first time the
// objectives are found met.
bool checkBonusTime(LevelProgress& progress, const Slots& slots);
// The banner is over: bonus rounds may run from now on (a level judged meanwhile stays judged).
void onBonusBannerEnd(LevelProgress& progress);

enum class AwardRound {
    None,             // not bonus time yet, or no moves left
    FireAllSpecials,  // the one firing of every special candy on the board
    ExplodingCandies, // one exploding candy for each move left
};
// The round to run at the banner's end and at each turn end in bonus time. The firing of all
// special candies is picked at most once a level, the first time any are on the board.
AwardRound awardTime(LevelProgress& progress, bool hasPowerCandy);

// Firing every special candy: from the round's start to BoardRules::popAllPower, and from
// there to the refill (only when something fired; otherwise the round ends with no turn end).
constexpr float kFireAllDelay = 0.2f + 0.6f;
constexpr float kFireAllClearDelay = 0.4f;

// Exploding candies.
constexpr float kAwardInterval = 0.3f;      // between two candies' starts
constexpr float kAwardBallSeconds = 0.3f;   // the ball flies from the objectives to the candy
constexpr float kAwardChangeSeconds = 0.5f; // the candy shows it will explode, then explodes

// One exploding candy, with its times from the round's start.
struct AwardCandy {
    int cell = 0;       // its board code (Cell::boardCode)
    float ballAt = 0;   // the ball sets off towards it
    float changeAt = 0; // with a drop sound, a normal candy there becomes an exploding one
    float popAt = 0;    // it explodes in a 3 x 3 square (BoardRules::popBZ); one move is spent
};
struct AwardPlan {
    std::vector<AwardCandy> candies; // in the order they go off
    // When the round ends: the moves still left are zeroed and the refill starts.
    float endAt = 0;
};
// A round of exploding candies on this board: as many distinct pieces as moves are left (all
// of them when there are fewer), the last one picked first, 0.3 s apart. A piece that is
// falling keeps its turn in the timing but does not go off; the move it would have cost is
// zeroed at the end.
AwardPlan planAwardCandies(const BoardRules& rules, int leftStep);
// The type a piece takes when its exploding turn comes: normal candies become exploding ones.
int awardChangedType(int type);

} // namespace passmode
