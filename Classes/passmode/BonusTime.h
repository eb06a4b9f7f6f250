// Bonus time: once a level's objectives are met, its leftover moves become explosions. The
// first round with special candies on the board fires all of them at once, free; every other
// round turns random pieces into exploding candies, one move each. These rules say when a round
// starts and what it does, as timed steps the game scene animates.
#pragma once

#include "Classes/passmode/LevelBoard.h"
#include "Classes/passmode/LevelProgress.h"

#include <array>
#include <functional>
#include <vector>

namespace passmode {

// The piece types of the board by cell index x * 9 + y; 0 where no piece stands.
using BoardTypes = std::array<int, LevelBoard::kSize * LevelBoard::kSize>;

// How long the bonus banner stays before the first round: grows, stays, fades.
constexpr float kBonusBannerSeconds = 0.5f + 1.0f + 0.5f;

// At a turn end: whether the bonus banner starts now. It starts once, the first time the
// objectives are found met.
bool checkBonusTime(LevelProgress& progress, const Slots& slots);
// The banner is over: bonus rounds may run from now on.
void onBonusBannerEnd(LevelProgress& progress);

enum class AwardRound {
    None,             // not bonus time yet, or no moves left
    FireAllSpecials,  // the one firing of every special candy on the board
    ExplodingCandies, // one exploding candy for each move left
};
// The round to run at the banner's end and at each turn end in bonus time. The firing of all
// special candies is picked at most once a level, the first time any are on the board.
AwardRound awardTime(LevelProgress& progress, bool hasPowerCandy);

// Whether a special candy stands anywhere on the board.
bool hasPowerCandy(const BoardTypes& board);

// --- firing every special candy ---------------------------------------------------------------
// From the round's start to the firing, and from the firing to the clearing of what it left.
constexpr float kFireAllDelay = 0.2f + 0.6f;
constexpr float kFireAllClearDelay = 0.4f;

struct SpecialFire {
    int x = 0, y = 0;
    int type = 0;
    bool operator==(const SpecialFire&) const = default;
};
// Fires the special candies column by column from the left, each column from the bottom. `fire`
// sets off one and marks in `board` the pieces it took, so a special candy caught in an earlier
// blast is gone when its cell comes up. Returns those fired, in order; when none fired (the
// candies changed before the firing), no clearing follows.
std::vector<SpecialFire>
popAllPower(BoardTypes& board, const std::function<void(const SpecialFire&, BoardTypes&)>& fire);

// --- exploding candies ------------------------------------------------------------------------
constexpr float kAwardInterval = 0.3f;      // between two candies' starts
constexpr float kAwardBallSeconds = 0.3f;   // the ball flies from the objectives to the candy
constexpr float kAwardChangeSeconds = 0.5f; // the candy shows it will explode, then explodes

// A piece standing on the board when the round starts.
struct AwardPiece {
    int cell = 0;        // x * 9 + y
    bool moving = false; // still falling: it is passed over
};
// One exploding candy, with its times from the round's start.
struct AwardCandy {
    int cell = 0;
    float ballAt = 0;   // the ball sets off towards it
    float changeAt = 0; // it becomes an exploding candy (normal candies only) with a drop sound
    float popAt = 0;    // it explodes in a 3 x 3 square and one move is spent
};
struct AwardPlan {
    std::vector<AwardCandy> candies; // in the order they go off
    // When the round ends: the moves still left are zeroed and the board is cleared.
    float endAt = 0;
};
// Picks as many distinct pieces at random as moves are left (all of them when there are fewer)
// and times them 0.3 s apart. A piece that is falling keeps its turn in the timing but does not
// go off.
AwardPlan popAwardHSCandy(const std::vector<AwardPiece>& pieces, int leftStep);
// The type a piece takes when its exploding turn comes: normal candies become exploding ones.
int awardChangedType(int type);

} // namespace passmode
