// Bots that play a level as a player would, through LevelGame. The weak one taps the largest
// group. The strong one knows the objectives: it tries every group out on a copy of the board
// with the game's rules (the pop, the hits and chains, the whole refill and the chocolate's
// growth), with candies of its own guessing rather than the ones the game will deal, and keeps
// the move that does the most for what is still to collect.
#pragma once

#include "tools/levels/LevelGame.h"

#include <optional>
#include <string>

namespace levels {

enum class BotKind { Weak, Strong };

std::optional<BotKind> botNamed(const std::string& name);
const char* botName(BotKind bot);

// The cell the bot taps next; none when no group is left.
std::optional<std::pair<int, int>> chooseTap(const LevelGame& game, BotKind bot);

// A whole game of the level by the bot; `moves` >= 0 overrides the move budget.
GameResult playGame(const Level& level, uint64_t seed, BotKind bot, int moves = -1);

} // namespace levels
