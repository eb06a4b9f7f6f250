// One game of an adventure level played on the game's own rules with no screen: the board built
// from the level's map, taps, the refill run frame by frame on a clock of its own, and the turn
// end as the adventure game screen runs it (chocolate, bonus time and its rounds, the judgement,
// the move search and its shuffles), with the screen's delays. The play source is seeded with the
// game's seed, so a game here deals the same candies as `wundo --seed` with the same taps.
//
// Not thread-safe by itself, but games on different threads do not share anything.
#pragma once

#include "tools/levels/LevelSet.h"

#include "Classes/passmode/BoardRules.h"
#include "Classes/passmode/LevelProgress.h"
#include "Classes/passmode/MoveSearch.h"
#include "Classes/passmode/Refill.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace levels {

// Fresh objective slots of (type, count) pairs, made without the engine's release pool (which
// belongs to the main thread).
passmode::Slots makeSlots(const std::vector<std::pair<int, int>>& objectives);

struct GameResult {
    bool won = false;
    bool stuck = false; // five move searches in a row found nothing
    int metAt = -1;     // the player's moves when the objectives were met, -1 never
    int movesUsed = 0;  // the player's moves
    int score = 0;
    int stars = 0; // of the final score; a lost game earns none
    std::vector<std::pair<int, int>> taps;
};

class LevelGame {
public:
    // A game of `level` with `seed`; `moves` overrides the row's move budget when >= 0. False
    // from ok() when the level's map cannot make a board.
    LevelGame(const Level& level, uint64_t seed, int moves = -1);

    bool ok() const { return rules_ != nullptr; }
    // The level has been judged, or lost to a board with no move left.
    bool over() const { return over_; }
    // Whether a tap by the player may pop now: moves are left and bonus time has not begun (the
    // bot taps only once the board waits, so never while a special's refill is pending).
    bool acceptsTaps() const {
        return ok() && !over_ && !progress_.isBonusTime && progress_.leftStep > 0;
    }
    // The player taps (x, y): false when it popped nothing (no move is spent). Otherwise plays
    // the move and everything after it until the board waits for the next tap or the level is
    // over.
    bool tap(int x, int y);
    GameResult result() const;

    const passmode::BoardRules& rules() const { return *rules_; }
    const passmode::LevelProgress& progress() const { return progress_; }
    const Level& level() const { return level_; }
    const std::vector<int>& colours() const { return level_.colours; }
    uint64_t seed() const { return seed_; }

    // The screen's delays that decide when the rules run next.
    static constexpr float kSpecialRefillDelay = 0.4f;
    static constexpr float kNoMatchSeconds = 0.5f + 1.0f + 0.5f; // in, held, out
    static constexpr float kFrame = 1.0f / 60;

private:
    void after(float seconds, std::function<void()> fn);
    void runUntilIdle();
    void stepFrame();
    void playEvents();
    void onTurnEnd();
    void runAwardRound();
    void findSolutionRetry();
    void spendStep();

    const Level& level_;
    uint64_t seed_ = 0;
    std::unique_ptr<passmode::BoardRules> rules_;
    std::unique_ptr<passmode::Refill> refill_;
    passmode::LevelProgress progress_;
    passmode::MoveSearch search_;
    passmode::Slots slots_;
    struct Timer {
        float at = 0;
        long order = 0;
        std::function<void()> fn;
    };
    std::vector<Timer> timers_;
    long timerOrder_ = 0;
    float clock_ = 0;
    bool over_ = false;
    bool awardRoundRunning_ = false;
    bool won_ = false;
    bool stuck_ = false;
    int metAt_ = -1;
    int stars_ = 0;
    std::vector<std::pair<int, int>> taps_;
};

} // namespace levels
