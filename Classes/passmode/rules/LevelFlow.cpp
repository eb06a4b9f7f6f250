#include "Classes/passmode/rules/LevelFlow.h"

#include "Classes/passmode/rules/BonusTime.h"
#include "Classes/passmode/rules/LevelItem.h"
#include "Classes/passmode/rules/PieceType.h"

#include <utility>

namespace passmode {

LevelFlow::LevelFlow(const LevelItem& level, const LevelBoard& start, const Slots& slots,
                     std::vector<int> colours, LevelProgress progress, Options options)
    : level_(level), colours_(std::move(colours)), options_(options),
      rules_(std::make_unique<BoardRules>(start, slots)),
      refill_(std::make_unique<Refill>(*rules_, colours_, level.stagetype)), progress_(progress) {}

std::vector<FlowEvent> LevelFlow::takeEvents() {
    std::vector<FlowEvent> taken;
    taken.swap(events_);
    return taken;
}

void LevelFlow::emit(FlowEvent::Kind kind) {
    FlowEvent e;
    e.kind = kind;
    events_.push_back(std::move(e));
}

void LevelFlow::after(float seconds, StepKind kind, int x, int y, bool on) {
    steps_.push_back(Step{clock_ + seconds, stepOrder_++, kind, x, y, on});
}

void LevelFlow::start() {
    progress_.enter(LevelPhase::Play);
    findSolutionRetry();
}

void LevelFlow::advance(float seconds) {
    clock_ += seconds;
    refill_->advance(seconds);
    pump();
    for (;;) {
        if (options_.stopsAtEnd && progress_.phase() == LevelPhase::End) {
            steps_.clear();
            return;
        }
        auto due = steps_.end();
        for (auto it = steps_.begin(); it != steps_.end(); ++it)
            if (it->at <= clock_ + 1e-4f && (due == steps_.end() || it->at < due->at ||
                                             (it->at == due->at && it->order < due->order)))
                due = it;
        if (due == steps_.end()) return;
        const Step step = *due;
        steps_.erase(due);
        run(step);
        pump();
    }
}

void LevelFlow::run(const Step& step) {
    const int x = step.x, y = step.y;
    switch (step.kind) {
    case StepKind::SpendAndRefill:
        --pendingSpends_;
        spendAndRefill();
        return;
    case StepKind::BonusBannerEnd:
        // A level judged while the banner was up has no bonus rounds left to run.
        if (progress_.phase() == LevelPhase::End) return;
        onBonusBannerEnd(progress_);
        runAwardRound();
        return;
    case StepKind::FireAll:
        if (rules_->popAllPower() > 0) {
            pump();
            after(kFireAllClearDelay, StepKind::FireAllClear);
        } else {
            // Nothing went off after all: go on with the exploding candies, so the level does
            // not wait for a turn end that never comes.
            pump();
            awardRoundRunning_ = false;
            runAwardRound();
        }
        return;
    case StepKind::FireAllClear:
        awardRoundRunning_ = false;
        refill_->clearResult(1);
        pump();
        return;
    case StepKind::AwardBall: {
        FlowEvent e;
        e.kind = FlowEvent::AwardBall;
        e.x = x;
        e.y = y;
        events_.push_back(std::move(e));
        return;
    }
    case StepKind::AwardChange: {
        auto& piece = rules_->board.pieces[x][y];
        if (!piece || rules_->isMoving(x, y)) return;
        piece->type = awardChangedType(piece->type);
        FlowEvent e;
        e.kind = FlowEvent::AwardChanged;
        e.x = x;
        e.y = y;
        e.type = piece->type;
        e.stateIndex = piece->stateIndex;
        events_.push_back(std::move(e));
        return;
    }
    case StepKind::AwardPop:
        if (!rules_->board.pieces[x][y] || rules_->isMoving(x, y)) return;
        rules_->popBZ(x, y);
        pump();
        spendStep();
        return;
    case StepKind::AwardEnd:
        awardRoundRunning_ = false;
        progress_.removeAllStep();
        emit(FlowEvent::MovesChanged);
        refill_->clearResult(1);
        pump();
        return;
    case StepKind::Shuffle:
        MoveSearch::shuffle(*rules_, colours_);
        pump();
        findSolutionRetry();
        return;
    case StepKind::Result: {
        FlowEvent e;
        e.kind = FlowEvent::Result;
        e.on = step.on;
        events_.push_back(std::move(e));
        return;
    }
    }
}

void LevelFlow::pump() {
    while (!rules_->events.empty()) {
        std::vector<PlayEvent> batch;
        batch.swap(rules_->events);
        bool turnEnded = false;
        for (const PlayEvent& play : batch) {
            if (play.kind == PlayEvent::ScorePop) progress_.addScore(play.points);
            if (play.kind == PlayEvent::TurnEnd) {
                turnEnded = true;
                continue;
            }
            FlowEvent e;
            e.kind = FlowEvent::Board;
            e.play = play;
            events_.push_back(std::move(e));
        }
        progress_.removedCount = rules_->removedCount;
        // The turn end runs once the rest of its batch is out, and may add events.
        if (turnEnded) onTurnEnd();
    }
}

bool LevelFlow::canTap() const {
    return progress_.acceptsTaps() && !progress_.isBonusTime &&
           progress_.leftStep - pendingSpends_ > 0;
}

bool LevelFlow::tap(int x, int y) {
    // At 0 moves the board is settling towards its judgement; in bonus time the moves left are
    // the rounds', not the player's.
    if (!canTap() || !rules_->board.inside(x, y)) return false;
    const BoardRules::TapResult tap = rules_->popGroup(x, y);
    // The hint stops before its pieces pop.
    if (tap.popped) cancelHint();
    pump();
    if (!tap.popped) return false;
    if (options_.records) options_.records->firstMove(progress_, level_.stageid);
    // The move is spent before the refill starts: a refill with nothing to move ends the turn
    // at once, and its judgement must see the move gone. A special candy that went off
    // finishes its lines first; the move it costs is already taken for the taps that follow.
    if (tap.firedSpecial) {
        ++pendingSpends_;
        after(kSpecialRefillDelay, StepKind::SpendAndRefill);
    } else {
        spendAndRefill();
    }
    return true;
}

void LevelFlow::spendStep() {
    progress_.removeStep();
    FlowEvent e;
    e.kind = FlowEvent::MoveSpent;
    e.on = progress_.isStepHintDue();
    events_.push_back(std::move(e));
}

void LevelFlow::spendAndRefill() {
    spendStep();
    refill_->clearResult(1);
    pump();
}

void LevelFlow::refillAfterPowerup() {
    cancelHint();
    pump();
    refill_->clearResult(0);
    pump();
}

void LevelFlow::searchAfterPowerup() {
    pump();
    findSolutionRetry();
}

void LevelFlow::addMoves(int n) {
    progress_.addStep(n);
    emit(FlowEvent::MovesChanged);
    findSolutionRetry();
}

void LevelFlow::onTurnEnd() {
    emit(FlowEvent::TurnEnded);
    if (progress_.poping) return;
    if (!rules_->isQKLRemoved) rules_->addQKL();
    if (checkBonusTime(progress_, rules_->slots)) {
        emit(FlowEvent::BonusBanner);
        after(kBonusBannerSeconds, StepKind::BonusBannerEnd);
    }
    runAwardRound();
    LevelJudgement judgement;
    if (options_.records) {
        judgement = options_.records->judge(progress_, level_, rules_->slots);
    } else {
        judgement = judgeLevel(progress_, level_, rules_->slots);
        if (judgement.next != LevelEndStep::GoOn) progress_.enter(LevelPhase::End);
    }
    if (judgement.next == LevelEndStep::GoOn) {
        findSolutionRetry();
        return;
    }
    dropPendingSteps();
    FlowEvent judged;
    judged.kind = FlowEvent::Judged;
    judged.judgement = judgement;
    events_.push_back(std::move(judged));
    switch (judgement.next) {
    case LevelEndStep::GoOn:
        break;
    case LevelEndStep::WinBanner:
        finish(true);
        break;
    case LevelEndStep::FailBanner:
        finish(false);
        break;
    case LevelEndStep::OutOfMovesDialog:
        emit(FlowEvent::OutOfMoves);
        break;
    }
}

void LevelFlow::runAwardRound() {
    // A turn end while a round is still going (a tap made during the bonus banner settles
    // then) starts no second round: the running one ends in a refill and a turn end of its own.
    if (awardRoundRunning_) return;
    switch (awardTime(progress_, rules_->hasPowerCandy())) {
    case AwardRound::None:
        return;
    case AwardRound::FireAllSpecials:
        awardRoundRunning_ = true;
        after(kFireAllDelay, StepKind::FireAll);
        return;
    case AwardRound::ExplodingCandies:
        break;
    }
    awardRoundRunning_ = true;
    const AwardPlan plan = planAwardCandies(*rules_, progress_.leftStep);
    for (const AwardCandy& award : plan.candies) {
        const auto [x, y] = Cell::fromBoardCode(award.cell);
        after(award.ballAt, StepKind::AwardBall, x, y);
        after(award.changeAt, StepKind::AwardChange, x, y);
        after(award.popAt, StepKind::AwardPop, x, y);
    }
    emit(FlowEvent::StepHint);
    after(plan.endAt, StepKind::AwardEnd);
}

void LevelFlow::findSolutionRetry() {
    cancelHint();
    switch (search_.search(rules_->board)) {
    case MoveSearch::Hint: {
        FlowEvent e;
        e.kind = FlowEvent::Hint;
        e.cells = search_.hint;
        events_.push_back(std::move(e));
        break;
    }
    case MoveSearch::NoMatch:
        emit(FlowEvent::NoMatch);
        after(kNoMatchSeconds, StepKind::Shuffle);
        break;
    case MoveSearch::Failed:
        emit(FlowEvent::Lost);
        finish(false);
        break;
    }
}

void LevelFlow::dropPendingSteps() {
    // A bonus round planned for a move that a special's delayed refill then spent would blast
    // a candy after the win's score was stored.
    steps_.clear();
    pendingSpends_ = 0;
    awardRoundRunning_ = false;
}

void LevelFlow::cancelHint() {
    search_.hint.clear();
    emit(FlowEvent::HintCancelled);
}

void LevelFlow::finish(bool success) {
    // A level ends once: a give-up after a lost search, say, shows no second banner.
    if (finishStarted_) return;
    finishStarted_ = true;
    if (progress_.phase() != LevelPhase::End) progress_.enter(LevelPhase::End);
    dropPendingSteps();
    cancelHint();
    FlowEvent e;
    e.kind = FlowEvent::FinishBanner;
    e.on = success;
    events_.push_back(std::move(e));
    after(kFinishBannerSeconds, StepKind::Result, 0, 0, success);
}

} // namespace passmode
