#include "tools/levels/LevelGame.h"

#include "Classes/passmode/BonusTime.h"
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/LevelItem.h"

#include "engine/base/Random.h"

#include <algorithm>

namespace levels {

passmode::Slots makeSlots(const std::vector<std::pair<int, int>>& objectives) {
    passmode::Slots slots;
    for (const auto& [type, count] : objectives) {
        auto* slot = new passmode::SlotItem();
        sugar::RefPtr<passmode::SlotItem> held(slot);
        slot->release(); // the reference `new` gave; `held` keeps it
        slot->candyType = type;
        slot->count = count;
        slots.push_back(std::move(held));
    }
    return slots;
}

LevelGame::LevelGame(const Level& level, uint64_t seed, int moves)
    : level_(level), seed_(seed),
      progress_(moves >= 0 ? moves : (level.row ? level.row->move : 0)) {
    if (!level.row || !level.map) return;
    sugar::seedPlayRandom(seed);
    slots_ = makeSlots(level.objectives);
    passmode::LevelBoard start;
    if (!start.build(*level.map, level.colours)) return;
    start.applyObjectiveCounts(slots_);
    // What only the screen draws; copies of the board for look-aheads stay small.
    start.tileEdits.clear();
    start.borders.clear();
    start.exitArrows.clear();
    rules_ = std::make_unique<passmode::BoardRules>(start, slots_);
    refill_ = std::make_unique<passmode::Refill>(*rules_, level.colours, level.row->stagetype);
    // The objectives banner has gone: play begins with a move search.
    progress_.hasShowIn = true;
    findSolutionRetry();
    runUntilIdle();
}

void LevelGame::after(float seconds, std::function<void()> fn) {
    timers_.push_back(Timer{clock_ + seconds, timerOrder_++, std::move(fn)});
}

bool LevelGame::tap(int x, int y) {
    if (!ok() || !acceptsTaps() || !rules_->board.inside(x, y)) return false;
    const passmode::BoardRules::TapResult tap = rules_->popGroup(x, y);
    playEvents();
    if (!tap.popped) return false;
    taps_.emplace_back(x, y);
    // The move is spent before the refill starts, so a refill with nothing to move ends the
    // turn with the move gone.
    auto spendAndRefill = [this] {
        spendStep();
        refill_->clearResult(1);
        playEvents();
    };
    // A special candy that went off finishes its lines before the refill.
    if (tap.firedSpecial)
        after(kSpecialRefillDelay, spendAndRefill);
    else
        spendAndRefill();
    runUntilIdle();
    return true;
}

void LevelGame::spendStep() {
    progress_.removeStep();
}

void LevelGame::runUntilIdle() {
    // A level settles in seconds; the bound only stops a rule that never lets go.
    for (int frame = 0; frame < 60 * 600 && !over_; ++frame) {
        if (refill_->moving().empty() && timers_.empty()) return;
        stepFrame();
    }
    if (!over_) {
        over_ = true;
        stuck_ = true;
    }
}

void LevelGame::stepFrame() {
    clock_ += kFrame;
    refill_->advance(kFrame);
    playEvents();
    for (;;) {
        if (over_) {
            timers_.clear();
            return;
        }
        auto due = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->at <= clock_ + 1e-4f && (due == timers_.end() || it->at < due->at ||
                                             (it->at == due->at && it->order < due->order)))
                due = it;
        if (due == timers_.end()) return;
        std::function<void()> fn = std::move(due->fn);
        timers_.erase(due);
        fn();
        playEvents();
    }
}

void LevelGame::playEvents() {
    while (!rules_->events.empty()) {
        std::vector<passmode::PlayEvent> events;
        events.swap(rules_->events);
        bool turnEnded = false;
        for (const passmode::PlayEvent& e : events) {
            if (e.kind == passmode::PlayEvent::ScorePop) progress_.addScore(e.points);
            if (e.kind == passmode::PlayEvent::TurnEnd) turnEnded = true;
        }
        progress_.removedCount = rules_->removedCount;
        if (turnEnded) onTurnEnd();
    }
}

void LevelGame::onTurnEnd() {
    if (progress_.poping) return;
    if (!rules_->isQKLRemoved) rules_->addQKL();
    if (passmode::checkBonusTime(progress_, slots_)) {
        if (metAt_ < 0) metAt_ = static_cast<int>(taps_.size());
        after(passmode::kBonusBannerSeconds, [this] {
            passmode::onBonusBannerEnd(progress_);
            runAwardRound();
        });
    }
    runAwardRound();
    // The game's judgement without what judgeFinish stores and reports, which are the game's.
    const passmode::LevelJudgement judgement = passmode::judgeLevel(progress_, *level_.row, slots_);
    if (judgement.next == passmode::LevelEndStep::GoOn) {
        findSolutionRetry();
        return;
    }
    progress_.poping = true;
    won_ = judgement.success;
    stars_ = won_ ? judgement.stars : 0;
    over_ = true;
}

void LevelGame::runAwardRound() {
    // A turn end while a round is still going starts no second round.
    if (awardRoundRunning_) return;
    switch (passmode::awardTime(progress_, rules_->hasPowerCandy())) {
    case passmode::AwardRound::None:
        return;
    case passmode::AwardRound::FireAllSpecials:
        awardRoundRunning_ = true;
        after(passmode::kFireAllDelay, [this] {
            const int fired = rules_->popAllPower();
            playEvents();
            if (fired > 0) {
                after(passmode::kFireAllClearDelay, [this] {
                    awardRoundRunning_ = false;
                    refill_->clearResult(1);
                    playEvents();
                });
            } else {
                awardRoundRunning_ = false;
                runAwardRound();
            }
        });
        return;
    case passmode::AwardRound::ExplodingCandies:
        break;
    }
    awardRoundRunning_ = true;
    const passmode::AwardPlan plan = passmode::planAwardCandies(*rules_, progress_.leftStep);
    for (const passmode::AwardCandy& award : plan.candies) {
        const int x = award.cell / 9, y = award.cell % 9;
        after(award.changeAt, [this, x, y] {
            auto& piece = rules_->board.pieces[x][y];
            if (!piece || rules_->isMoving(x, y)) return;
            piece->type = passmode::awardChangedType(piece->type);
        });
        after(award.popAt, [this, x, y] {
            if (!rules_->board.pieces[x][y] || rules_->isMoving(x, y)) return;
            rules_->popBZ(x, y);
            playEvents();
            spendStep();
        });
    }
    after(plan.endAt, [this] {
        awardRoundRunning_ = false;
        progress_.removeAllStep();
        refill_->clearResult(1);
        playEvents();
    });
}

void LevelGame::findSolutionRetry() {
    switch (search_.search(rules_->board)) {
    case passmode::MoveSearch::Hint:
        break;
    case passmode::MoveSearch::NoMatch:
        after(kNoMatchSeconds, [this] {
            passmode::MoveSearch::shuffle(*rules_, level_.colours);
            playEvents();
            findSolutionRetry();
        });
        break;
    case passmode::MoveSearch::Failed:
        progress_.poping = true;
        over_ = true;
        stuck_ = true;
        break;
    }
}

GameResult LevelGame::result() const {
    GameResult r;
    r.won = won_;
    r.stuck = stuck_;
    r.metAt = metAt_;
    r.movesUsed = static_cast<int>(taps_.size());
    r.score = progress_.totalScore;
    r.stars = stars_;
    r.taps = taps_;
    return r;
}

} // namespace levels
