/*
 * Turns a best score into stars by testing the highest threshold first; the catalogue-row overload
 * only passes its three thresholds on.
 */
#include "Classes/passmode/rules/LevelItem.h"

namespace passmode {

int starsForScore(int bestScore, int onestar, int twostar, int threestar) {
    if (bestScore >= threestar) return 3;
    if (bestScore >= twostar) return 2;
    if (bestScore >= onestar) return 1;
    return 0;
}

int starsForScore(int bestScore, const LevelItem& level) {
    return starsForScore(bestScore, level.onestar, level.twostar, level.threestar);
}

} // namespace passmode
