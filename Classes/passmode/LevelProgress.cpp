/*
 * Bookkeeping for one level plus the arithmetic behind its objective and score displays. Moves
 * shift from leftStep to usedStep one at a time, and the free functions work only from their
 * arguments, so they can be called at any point in play.
 */
#include "Classes/passmode/LevelProgress.h"

#include "Classes/passmode/LevelItem.h"

#include "engine/base/Log.h"

#include <algorithm>

namespace passmode {

LevelProgress::LevelProgress(int moves) : leftStep(std::max(moves, 0)) {
    if (moves < 0) {
        SUGAR_LOGE("level with a negative move budget %d: played with none", moves);
    }
}

LevelProgress::LevelProgress(const LevelItem& level) : LevelProgress(level.move) {}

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

// Clearing poping is what makes acceptsTaps true again once the banner has left.
void LevelProgress::addStep(int n) {
    poping = false;
    if (n < 0) {
        SUGAR_LOGE("negative moves %d not given", n);
        return;
    }
    leftStep += n;
}

// Empty slots are passed over as if met.
bool isTargetFinished(const Slots& slots) {
    return std::all_of(slots.begin(), slots.end(),
                       [](const sugar::RefPtr<SlotItem>& slot) { return !slot || slot->isMet(); });
}

std::string targetProgressText(const SlotItem& slot) {
    return std::to_string(slot.collected) + "/" + std::to_string(slot.count);
}

// With three slots the entries sit at -60, 0 and 60.
float targetBannerEntryX(int i, int slots) {
    constexpr float kSpacing = 60;
    return kSpacing * i - kSpacing * (slots - 1) / 2;
}

float scoreBarPercent(int totalScore, int threestar) {
    if (threestar <= 0) {
        // A row without a three-star score: any score fills the bar.
        return totalScore > 0 ? 100.0f : 0.0f;
    }
    // For a three-star score of 1000, a score of 600 gives 50 percent and 1200 or more gives 100.
    double percent = totalScore * 100.0 / (threestar * 1.2);
    return static_cast<float>(std::clamp(percent, 0.0, 100.0));
}

// On a bar 102 wide with threestar 1000, the marker for 1000 sits at 100.
float starMarkerX(int threshold, int threestar, float width) {
    double spread = threestar + 20.0;
    if (spread <= 0) {
        return 0;
    }
    return static_cast<float>(threshold * static_cast<double>(width) / spread);
}

} // namespace passmode
