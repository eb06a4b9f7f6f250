// The turn order of an adventure level, one copy for the adventure screen and `wundo-levels`:
// what a popping tap sets going (the move spent, the refill, the turn end) and what a turn end
// starts (the chocolate's growth, bonus time's banner and rounds, the judgement, the move search
// and its shuffles), as steps with their delays (a fired special's refill, the banners' lengths,
// the bonus rounds) on a clock the caller runs with advance().
//
// It owns the level's `BoardRules` (with the objectives), `Refill`, `MoveSearch` and
// `LevelProgress`, and never calls the screen: the board's events and its own (banners, balls,
// moves, the hint, the result) queue up as `FlowEvent`s in the order they happened, for the
// caller to take (takeEvents()), play and forget. What the game keeps of a level (its life, its
// stored score) it reaches only through the `LevelRecords` it is given: the game's
// (`gameLevelRecords()`: `startFirstMove`, `judgeFinish`), or none for the tool, whose flow only
// plays and runs nothing once the level has ended.
#pragma once

#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/LevelItem.h"
#include "Classes/passmode/rules/LevelJudgement.h"
#include "Classes/passmode/rules/LevelProgress.h"
#include "Classes/passmode/rules/MoveSearch.h"
#include "Classes/passmode/rules/Refill.h"

#include <memory>
#include <vector>

namespace passmode {

// What a level keeps beyond its board: the game's level spends a life at its first move and
// stores and reports its judgement (gameLevelRecords(), LevelEnd.h); a level only played keeps
// nothing.
class LevelRecords {
public:
    virtual ~LevelRecords() = default;
    // The first popping tap (called at every popping tap; only the first may count).
    virtual void firstMove(LevelProgress& progress, int stageid) = 0;
    // The judgement at a turn end; one that is not GoOn has put the level in its End phase.
    virtual LevelJudgement judge(LevelProgress& progress, const LevelItem& level,
                                 const Slots& slots) = 0;
};

struct FlowEvent {
    enum Kind {
        Board,         // one of the board's events, `play`
        MoveSpent,     // a move was spent; `on`: few enough are left for the low-moves sparkle
        MovesChanged,  // the moves left changed otherwise (more moves, a bonus round's end)
        StepHint,      // a round of exploding candies begins: the moves label sparkles
        TurnEnded,     // a turn ended, also under the level end (the guide moves on)
        HintCancelled, // the hinted group stops blinking
        Hint,          // `cells`: the group to blink
        NoMatch,       // the "no match" banner; the shuffle follows kNoMatchSeconds later
        BonusBanner,   // bonus time is announced; its rounds follow kBonusBannerSeconds later
        AwardBall,     // the ball flies from the objectives to (x, y), about to explode
        AwardChanged,  // (x, y) is now `type`, `stateIndex`: an exploding candy
        Judged,        // `judgement`: the level is judged (a banner or the out-of-moves offer next)
        Lost,          // the fifth move search in a row found nothing: the fail banner follows
        FinishBanner,  // `on`: won; the result follows kFinishBannerSeconds later
        Result,        // `on`: the win dialog, else the fail dialog
        OutOfMoves,    // the offer of more moves
    };
    Kind kind = Board;
    PlayEvent play;
    int x = 0, y = 0, type = 0, stateIndex = 0;
    bool on = false;
    LevelJudgement judgement;
    std::vector<int> cells;
};

class LevelFlow {
public:
    // The screen's delays, which decide when the rules run next.
    static constexpr float kSpecialRefillDelay = 0.4f; // a fired special's lines, then the refill
    // The banners that slide in from the top and out again.
    static constexpr float kBannerInDelay = 0.5f;
    static constexpr float kBannerMove = 0.5f;
    static constexpr float kNoMatchHold = 1.0f;
    static constexpr float kFinishHold = 1.5f;
    static constexpr float kNoMatchSeconds = kBannerMove + kNoMatchHold + kBannerMove;
    static constexpr float kFinishBannerSeconds =
        kBannerInDelay + kBannerMove + kFinishHold + kBannerMove;

    struct Options {
        // The game's level: the first move takes its life and the judgement stores and reports
        // (gameLevelRecords()). None: the level is only played (the tool, on any thread).
        LevelRecords* records = nullptr;
        // Nothing runs once the level has ended, not even the result after the finish banner
        // (the tool, which only wants the judged result). Either way the steps of play still
        // pending at the judgement are dropped.
        bool stopsAtEnd = false;
    };

    // A level of `level`'s row on `start` (the flow and the rules keep their own copies) with
    // these objectives;
    // `progress` is the level's start (its move budget).
    LevelFlow(const LevelItem& level, const LevelBoard& start, const Slots& slots,
              std::vector<int> colours, LevelProgress progress, Options options);

    // The objectives banner has left: play begins with a move search.
    void start();
    // Runs the clock on: the refill, then every step that falls due, earliest first.
    void advance(float seconds);
    // Whether a popping tap may pop now: play has begun, the level has not ended, bonus time has
    // not begun (its banner does not stop play) and a move is left to spend.
    bool canTap() const;
    // The player taps (x, y); false when nothing popped. The move is spent before the refill
    // starts, at once or, when a special candy went off, kSpecialRefillDelay later.
    bool tap(int x, int y);
    // A powerup removed a piece (the refill follows), or changed pieces (a new move search).
    void refillAfterPowerup();
    void searchAfterPowerup();
    // More moves: play goes on after the out-of-moves stop, with a new move search.
    void addMoves(int n);
    // The level ends with the finish banner (once: later calls do nothing).
    void finish(bool success);
    bool finishStarted() const { return finishStarted_; }
    // No piece moves and no step waits.
    bool idle() const { return refill_->moving().empty() && steps_.empty(); }

    // What happened since the last call, in order.
    std::vector<FlowEvent> takeEvents();

    BoardRules& rules() { return *rules_; }
    const BoardRules& rules() const { return *rules_; }
    const Refill& refill() const { return *refill_; }
    LevelProgress& progress() { return progress_; }
    const LevelProgress& progress() const { return progress_; }
    const MoveSearch& search() const { return search_; }
    // The level's objectives, as its rules count them.
    const Slots& slots() const { return rules_->slots; }
    float clock() const { return clock_; }

private:
    enum class StepKind {
        SpendAndRefill, // a tap's delayed move and refill
        BonusBannerEnd, // bonus time begins, with its first round
        FireAll,        // every special candy goes off
        FireAllClear,   // the refill after them
        AwardBall,
        AwardChange,
        AwardPop,
        AwardEnd, // the moves still left are zeroed and the refill starts
        Shuffle,  // after the "no match" banner
        Result,   // after the finish banner
    };
    struct Step {
        float at = 0;
        long order = 0;
        StepKind kind = StepKind::Shuffle;
        int x = 0, y = 0;
        bool on = false;
    };

    void after(float seconds, StepKind kind, int x = 0, int y = 0, bool on = false);
    void run(const Step& step);
    // Hands the board's events on, counting their points, and runs the turn end they report.
    void pump();
    void emit(FlowEvent::Kind kind);
    void spendStep();
    void spendAndRefill();
    void onTurnEnd();
    void runAwardRound();
    void findSolutionRetry();
    // The level is judged or ends: what was still to come of its play (a bonus round's
    // candies, a delayed refill, a shuffle) is dropped, so nothing scores or changes after it.
    void dropPendingSteps();
    void cancelHint();

    LevelItem level_;
    std::vector<int> colours_;
    Options options_;
    std::unique_ptr<BoardRules> rules_;
    std::unique_ptr<Refill> refill_;
    LevelProgress progress_;
    MoveSearch search_;
    std::vector<FlowEvent> events_;
    std::vector<Step> steps_;
    long stepOrder_ = 0;
    float clock_ = 0;
    // Taps whose move is spent when their delayed refill starts.
    int pendingSpends_ = 0;
    bool awardRoundRunning_ = false;
    bool finishStarted_ = false;
};

} // namespace passmode
