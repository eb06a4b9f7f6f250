/*
 * Keeps a level's counters and phase, and works out the numbers its screen draws. The phase lives
 * in two fields: phase_, and interrupted_, which is what play returns to while phase_ is End.
 * enter() checks a move before changing them, whereas assigning a PhaseFlag writes them directly;
 * reading a flag derives its answer from the pair. Giving moves to an ended level goes through
 * enter() as well, so play resumes in the interrupted phase.
 */
#include "Classes/passmode/rules/LevelProgress.h"

#include "Classes/passmode/rules/LevelItem.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace passmode {

LevelProgress::LevelProgress(int moves) : leftStep(std::max(moves, 0)) {
    if (moves < 0) {
        SUGAR_LOGE("level with a negative move budget %d: played with none", moves);
    }
}

LevelProgress::LevelProgress(const LevelItem& level) : LevelProgress(level.move) {}

// The flags are left out of the copy so that their member initialisers bind them to this object;
// copying them would leave them referring to the other progress.
LevelProgress::LevelProgress(const LevelProgress& other) {
    *this = other;
}

LevelProgress& LevelProgress::operator=(const LevelProgress& other) {
    // The flags are views of this progress' own phase: only what they read is copied.
    leftStep = other.leftStep;
    usedStep = other.usedStep;
    totalScore = other.totalScore;
    removedCount = other.removedCount;
    propUsage = other.propUsage;
    isFirstMoved = other.isFirstMoved;
    isPowerPopStarted = other.isPowerPopStarted;
    phase_ = other.phase_;
    interrupted_ = other.interrupted_;
    return *this;
}

const char* levelPhaseName(LevelPhase phase) {
    switch (phase) {
    case LevelPhase::Intro:
        return "intro";
    case LevelPhase::Play:
        return "play";
    case LevelPhase::BonusIntro:
        return "bonus intro";
    case LevelPhase::Bonus:
        return "bonus";
    case LevelPhase::End:
        return "end";
    }
    return "?";
}

bool LevelProgress::enter(LevelPhase next) {
    // Forward only, phases may be skipped (a level can be judged in any phase); an ended level
    // goes back only to where its end interrupted it.
    const bool legal = phase_ == LevelPhase::End ? next == interrupted_ : next > phase_;
    if (!legal) {
        SUGAR_LOGE("level phase: no move from %s to %s", levelPhaseName(phase_),
                   levelPhaseName(next));
        return false;
    }
    if (next == LevelPhase::End) {
        // Saved before phase_ is overwritten. A second End is refused above, so interrupted_
        // cannot itself become End here.
        interrupted_ = phase_;
        phase_ = LevelPhase::End;
    } else if (phase_ == LevelPhase::End) {
        phase_ = interrupted_;
    } else {
        phase_ = next;
    }
    return true;
}

// The conditional yields the field itself, not its value, so the assignment lands in interrupted_
// under a level end and the end stays in force.
void LevelProgress::setPlayPhase(LevelPhase phase) {
    (phase_ == LevelPhase::End ? interrupted_ : phase_) = phase;
}

PhaseFlag::operator bool() const {
    const LevelPhase play = owner_.playPhase();
    switch (name_) {
    case Name::HasShowIn:
        return play != LevelPhase::Intro;
    case Name::Poping:
        return owner_.phase() == LevelPhase::End;
    case Name::BonusIntroStarted:
        // Bonus counts too: the announcement stays true once its rounds run.
        return play == LevelPhase::BonusIntro || play == LevelPhase::Bonus;
    case Name::BonusTime:
        return play == LevelPhase::Bonus;
    }
    return false;
}

PhaseFlag& PhaseFlag::operator=(bool on) {
    // More than a shortcut: setting Poping twice would save End as the interrupted phase and lose
    // the way back, and setting HasShowIn during Bonus would throw the level back to Play.
    if (static_cast<bool>(*this) == on) return *this;
    switch (name_) {
    case Name::HasShowIn:
        owner_.setPlayPhase(on ? LevelPhase::Play : LevelPhase::Intro);
        break;
    case Name::Poping:
        if (on) {
            owner_.interrupted_ = owner_.phase_;
            owner_.phase_ = LevelPhase::End;
        } else {
            owner_.phase_ = owner_.interrupted_;
        }
        break;
    case Name::BonusIntroStarted:
        owner_.setPlayPhase(on ? LevelPhase::BonusIntro : LevelPhase::Play);
        break;
    case Name::BonusTime:
        owner_.setPlayPhase(on ? LevelPhase::Bonus : LevelPhase::BonusIntro);
        break;
    }
    return *this;
}

void LevelProgress::addScore(int n) {
    if (n < 0) {
        SUGAR_LOGE("negative points %d not added to the level score", n);
        return;
    }
    totalScore += n;
}

bool LevelProgress::removeStep() {
    if (leftStep <= 0) {
        return false;
    }
    --leftStep;
    ++usedStep;
    return true;
}

void LevelProgress::addStep(int n) {
    // More moves: play goes on after the out-of-moves stop.
    if (phase_ == LevelPhase::End) enter(interrupted_);
    if (n < 0) {
        SUGAR_LOGE("negative moves %d not given", n);
        return;
    }
    leftStep += n;
}

bool isTargetFinished(const Slots& slots) {
    return std::all_of(slots.begin(), slots.end(),
                       [](const SlotItem& slot) { return slot.isMet(); });
}

std::string targetProgressText(const SlotItem& slot) {
    return std::to_string(slot.collected) + "/" + std::to_string(slot.count);
}

float targetBannerEntryX(int i, int slots) {
    constexpr float kSpacing = 60;
    // With 3 entries the offsets are -60, 0 and 60; with 2 they are -30 and 30.
    return kSpacing * i - kSpacing * (slots - 1) / 2;
}

float scoreBarPercent(int totalScore, int threestar) {
    if (threestar <= 0) {
        // A row without a three-star score: any score fills the bar.
        return totalScore > 0 ? 100.0f : 0.0f;
    }
    // For a three-star score of 1000 the bar is full at 1200, so 600 points give 50. Multiplying
    // by 100.0 first keeps the product in floating point.
    double percent = totalScore * 100.0 / (threestar * 1.2);
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}

float starMarkerX(int threshold, int threestar, float width) {
    // With a three-star score of 980 and a width of 200, the spread is 1000 and the third marker
    // sits at 196.
    double spread = threestar + 20.0;
    if (spread <= 0) {
        return 0;
    }
    return static_cast<float>(threshold * static_cast<double>(width) / spread);
}

} // namespace passmode
