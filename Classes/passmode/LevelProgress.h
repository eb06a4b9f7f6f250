// The running counters of an adventure level: moves, score, what was removed and used, and the
// flags that keep the level's timed sequences (the objectives banner, the level end, bonus time)
// from starting twice. Plain data: the game scene holds one and shows what it says.
#pragma once

#include "Classes/passmode/SlotItem.h"

#include <string>
#include <vector>

namespace passmode {

class LevelItem;

using Slots = std::vector<sugar::RefPtr<SlotItem>>;

class LevelProgress {
public:
    // A level about to be played with this move budget (negative budgets count as 0).
    explicit LevelProgress(int moves);
    // The start of a catalogue row's level.
    explicit LevelProgress(const LevelItem& level);

    // Adds points to the level score (negative points are logged and ignored).
    void addScore(int n);
    // Spends one move. At 0 moves nothing changes and false is returned.
    bool removeStep();
    // Whether a move just spent leaves few enough for the low-moves warning.
    bool isStepHintDue() const { return leftStep <= kStepHintMoves; }
    // Gives n more moves and lets play go on after the out-of-moves stop.
    void addStep(int n);
    // Spends every move left (the end of a bonus round).
    void removeAllStep() { leftStep = 0; }
    // Whether a popping tap or a scene button may act now.
    bool acceptsTaps() const { return hasShowIn && !poping; }

    // Moves left at or below which the moves label sparkles.
    static constexpr int kStepHintMoves = 5;

    int leftStep = 0;
    int usedStep = 0;
    int totalScore = 0;
    int removedCount = 0;
    int propUsage = 0;      // decimal tally of the powerups used
    bool hasShowIn = false; // the objectives banner has left
    bool poping = false;    // the level end is in progress
    bool isFirstMoved = false;
    bool isBonusIntroStarted = false; // the bonus banner has been started
    bool isBonusTime = false;         // the bonus banner is over and awards run
    bool isPowerPopStarted = false;   // every special candy has been fired once
};

// Whether every objective is met; no objectives at all count as met.
bool isTargetFinished(const Slots& slots);

// The objective cells the screen has room for; later slots count but are not shown.
constexpr int kShownTargetCells = 4;
// What an objective cell reads: collected, then required ("3/10").
std::string targetProgressText(const SlotItem& slot);
// Where entry i of the objectives banner's row sits, from the banner's centre: entries are 60
// points apart and the row is centred.
float targetBannerEntryX(int i, int slots);

// How full the score bar is, 0 to 100: full at 1.2 x the three-star score.
float scoreBarPercent(int totalScore, int threestar);
// Where along a bar `width` wide the star marker of `threshold` sits. The markers are spread
// over the three-star score plus 20, so the third one stops short of the bar's end.
float starMarkerX(int threshold, int threestar, float width);

} // namespace passmode
