// The classic mode's numbers: what a group scores, what a stage asks for, the bonus for few
// leftover gems, the praise for big groups, the candy bowl and the best-score award.
#pragma once

#include <string>

// Points for popping a group of n gems: each of them is worth 5 x n.
int groupScore(int n);
// Points each gem of a group of n is worth (the number that flies off it).
int gemScoreInGroup(int n);

// The running score a stage must reach (stage 0 first).
int getStageTarget(int stage);
// The end-of-stage bonus for `left` gems still on the board.
int leftGemBonus(int left);
// Whether the stage is passed with this running score and end-of-stage bonus.
bool isStagePassed(int stage, int score, int bonus);
// The game-analytics mission name of a stage ("mission007").
std::string missionName(int stage);

// The praise picture for a group of n, or null for small groups.
const char* praiseFrameForGroup(int n);

// Gems to pop for one candy-bowl coin with this coin balance.
int candyBowlCapacity(int coins);
// How full the bowl gauge is, in percent.
int candyBowlPercent(int candy, int coins);
// Counts one popped gem into the bowl ("candy"); when the bowl is full it pays a coin and
// empties, in one commit. Returns whether a coin was paid: not when the store could not keep
// it (logged), and the full bowl pays on the next gem.
bool addCandyToBowl();

// Coins paid for beating the best score.
constexpr int kHighScoreAward = 5;
// Stores a new best score. The award is paid (kHighScoreAward coins) when the award flag is
// clear: the very first best score sets the flag without paying, and only a new game from the
// continue offer clears it. Returns whether the award was paid: not when the store could not
// keep it (logged, nothing of it kept), and the next higher score tries again.
bool storeHighScore(int score);

// Coins a replay of a failed stage costs.
constexpr int kContinuePrice = 5;
// Coins the brush takes for repainting one gem.
constexpr int kBrushPrice = 1;
