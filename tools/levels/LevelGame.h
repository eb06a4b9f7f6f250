// One game of an adventure level played on the game's own rules with no screen: the board built
// from the level's map, taps, and the adventure screen's own level flow (the refill, the turn
// end, bonus time and its rounds, the judgement, the move search and its shuffles, with the
// screen's delays) run frame by frame on a clock of its own. The play source is seeded with the
// game's seed, so a game here deals the same candies as `wundo --seed` with the same taps.
//
// Not thread-safe by itself, but games on different threads do not share anything.
#pragma once

#include "tools/levels/LevelSet.h"

#include "Classes/passmode/rules/LevelFlow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace levels {

// Fresh objective slots of (type, count) pairs, nothing collected.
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

    bool ok() const { return flow_ != nullptr; }
    // The level has been judged, or lost to a board with no move left.
    bool over() const { return over_; }
    // Whether a tap by the player may pop now: moves are left and bonus time has not begun (the
    // bot taps only once the board waits, so never while a special's refill is pending).
    bool acceptsTaps() const { return ok() && !over_ && flow_->canTap(); }
    // The player taps (x, y): false when it popped nothing (no move is spent). Otherwise plays
    // the move and everything after it until the board waits for the next tap or the level is
    // over.
    bool tap(int x, int y);
    GameResult result() const;

    const passmode::BoardRules& rules() const { return flow_->rules(); }
    const passmode::LevelProgress& progress() const { return flow_->progress(); }
    const Level& level() const { return level_; }
    const std::vector<int>& colours() const { return level_.colours; }
    uint64_t seed() const { return seed_; }

    static constexpr float kFrame = 1.0f / 60;

private:
    void runUntilIdle();
    // Reads what the flow reports: the objectives met, the judgement, a lost board.
    void readEvents();

    const Level& level_;
    uint64_t seed_ = 0;
    std::unique_ptr<passmode::LevelFlow> flow_;
    bool over_ = false;
    bool won_ = false;
    bool stuck_ = false;
    int metAt_ = -1;
    int stars_ = 0;
    std::vector<std::pair<int, int>> taps_;
};

} // namespace levels
