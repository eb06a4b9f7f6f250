// The running counters of an adventure level: moves left and used, score, removed pieces, the
// powerup tally, and the level's phase, which keeps its timed sequences (the objectives banner,
// the level end, bonus time) from starting twice. Plain data: the level flow holds one and the
// screen shows it.
//
// The phase (`LevelPhase`: intro, play, bonus intro, bonus, end) moves forward only by `enter`,
// which logs and refuses any other move, an ended level going back where it was when more moves
// come; the flags read and set over it (`hasShowIn`, `poping`, `isBonusIntroStarted`,
// `isBonusTime`) are views of it, beside two once-a-level marks (`isFirstMoved`,
// `isPowerPopStarted`). Beside the counters: `isTargetFinished`, `targetProgressText` for the
// objective cells (the first `kShownTargetCells`), `targetBannerEntryX` for the objectives
// banner, `scoreBarPercent` and `starMarkerX` (stars: `starsForScore`). The board's own count of
// points and removed pieces is `BoardRules`'; the flow hands them on (`addScore`,
// `removedCount`) as they pop. How the flow drives them at a tap, a spent move and a turn end:
// LevelFlow.h and docs/adventure-rules.md; bonus time's rounds: BonusTime.h; the judgement:
// LevelJudgement.h, and what a judged level stores: Classes/passmode/LevelEnd.h.
#pragma once

#include "Classes/passmode/rules/SlotItem.h"

#include <string>
#include <vector>

namespace passmode {

class LevelItem;

// Where a level stands. It moves only forward through
//   Intro -> Play -> BonusIntro -> Bonus -> End
// (a phase may be skipped: a level is judged, finds no move or is given up in any phase); more
// moves bring an ended level back to the phase its end interrupted. LevelProgress::enter refuses
// every other move.
enum class LevelPhase {
    Intro,      // the objectives banner is up: only the Back key acts
    Play,       // the player's taps pop
    BonusIntro, // the objectives are met and the bonus banner is up; taps still pop
    Bonus,      // the moves left are the bonus rounds'
    End,        // the level end is in progress
};
const char* levelPhaseName(LevelPhase phase);

class LevelProgress;

// One of the level's flag names, read and set like the bool it was. What it reads and sets is
// the phase: setting one puts the level in the phase the flag names, without the checks of
// LevelProgress::enter (a test, say, sets up a level in bonus time that way). A copy still
// reads the progress it came from; assigning one flag to another copies its value.
class PhaseFlag {
public:
    enum class Name { HasShowIn, Poping, BonusIntroStarted, BonusTime };
    PhaseFlag(LevelProgress& owner, Name name) : owner_(owner), name_(name) {}
    PhaseFlag(const PhaseFlag&) = default;
    PhaseFlag& operator=(const PhaseFlag& other) { return *this = static_cast<bool>(other); }

    operator bool() const;
    PhaseFlag& operator=(bool on);

private:
    LevelProgress& owner_;
    Name name_;
};

class LevelProgress {
public:
    // A level about to be played with this move budget (negative budgets count as 0).
    explicit LevelProgress(int moves);
    // The start of a catalogue row's level.
    explicit LevelProgress(const LevelItem& level);
    LevelProgress(const LevelProgress& other);
    LevelProgress& operator=(const LevelProgress& other);

    LevelPhase phase() const { return phase_; }
    // The phase play is in, under the level end when one is in progress.
    LevelPhase playPhase() const { return phase_ == LevelPhase::End ? interrupted_ : phase_; }
    // Moves the level to `next` along the moves LevelPhase allows; any other move is logged and
    // refused (false).
    bool enter(LevelPhase next);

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
    bool acceptsTaps() const { return phase_ != LevelPhase::Intro && phase_ != LevelPhase::End; }

    // Moves left at or below which the moves label sparkles.
    static constexpr int kStepHintMoves = 5;

    int leftStep = 0;
    int usedStep = 0;
    int totalScore = 0;
    int removedCount = 0;
    int propUsage = 0; // decimal tally of the powerups used
    // The phase under its flag names.
    PhaseFlag hasShowIn{*this, PhaseFlag::Name::HasShowIn}; // the objectives banner has left
    PhaseFlag poping{*this, PhaseFlag::Name::Poping};       // the level end is in progress
    PhaseFlag isBonusIntroStarted{*this, PhaseFlag::Name::BonusIntroStarted}; // bonus announced
    PhaseFlag isBonusTime{*this, PhaseFlag::Name::BonusTime}; // the banner is over, awards run
    // What happened once in the level, whatever its phase.
    bool isFirstMoved = false;      // the first popping tap (a life taken, the missions begun)
    bool isPowerPopStarted = false; // every special candy has been fired once

private:
    friend class PhaseFlag;
    // Sets the phase play is in (under the end, when one is in progress), unchecked.
    void setPlayPhase(LevelPhase phase);

    LevelPhase phase_ = LevelPhase::Intro;
    LevelPhase interrupted_ = LevelPhase::Play; // what End goes back to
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
