#include "tools/levels/LevelGame.h"

#include "Classes/passmode/rules/LevelItem.h"

#include "engine/base/Random.h"

namespace levels {

passmode::Slots makeSlots(const std::vector<std::pair<int, int>>& objectives) {
    passmode::Slots slots;
    for (const auto& [type, count] : objectives)
        slots.push_back(passmode::SlotItem{.candyType = type, .count = count});
    return slots;
}

LevelGame::LevelGame(const Level& level, uint64_t seed, int moves) : level_(level), seed_(seed) {
    if (!level.row || !level.map) return;
    sugar::seedPlayRandom(seed);
    passmode::Slots slots = makeSlots(level.objectives);
    passmode::LevelBoard start;
    if (!start.build(*level.map, level.colours)) return;
    start.applyObjectiveCounts(slots);
    // What only the screen draws; copies of the board for look-aheads stay small.
    start.tileEdits.clear();
    start.borders.clear();
    start.exitArrows.clear();
    passmode::LevelFlow::Options options;
    // No records: no store and no reports off the main thread.
    options.stopsAtEnd = true;
    flow_ = std::make_unique<passmode::LevelFlow>(
        *level.row, start, slots, level.colours,
        passmode::LevelProgress(moves >= 0 ? moves : level.row->move), options);
    // The objectives banner has gone: play begins with a move search.
    flow_->start();
    readEvents();
    runUntilIdle();
}

bool LevelGame::tap(int x, int y) {
    if (!acceptsTaps()) return false;
    const bool popped = flow_->tap(x, y);
    if (popped) taps_.emplace_back(x, y);
    readEvents();
    if (!popped) return false;
    runUntilIdle();
    return true;
}

void LevelGame::runUntilIdle() {
    // A level settles in seconds; the bound only stops a rule that never lets go.
    for (int frame = 0; frame < 60 * 600 && !over_; ++frame) {
        if (flow_->idle()) return;
        flow_->advance(kFrame);
        readEvents();
    }
    if (!over_) {
        over_ = true;
        stuck_ = true;
    }
}

void LevelGame::readEvents() {
    for (const passmode::FlowEvent& e : flow_->takeEvents()) {
        switch (e.kind) {
        case passmode::FlowEvent::BonusBanner:
            if (metAt_ < 0) metAt_ = static_cast<int>(taps_.size());
            break;
        case passmode::FlowEvent::Judged:
            won_ = e.judgement.success;
            stars_ = won_ ? e.judgement.stars : 0;
            over_ = true;
            break;
        case passmode::FlowEvent::Lost:
            over_ = true;
            stuck_ = true;
            break;
        default:
            break;
        }
    }
}

GameResult LevelGame::result() const {
    GameResult r;
    r.won = won_;
    r.stuck = stuck_;
    r.metAt = metAt_;
    r.movesUsed = static_cast<int>(taps_.size());
    r.score = ok() ? flow_->progress().totalScore : 0;
    r.stars = stars_;
    r.taps = taps_;
    return r;
}

} // namespace levels
