#include "tools/levels/LevelBots.h"

#include "Classes/passmode/Candy.h"
#include "Classes/passmode/rules/CandyGroups.h"

#include "engine/base/Random.h"

#include <cstring>

namespace levels {
namespace {

using passmode::BoardRules;
using passmode::Candy;
using passmode::LevelBoard;

constexpr int kSize = LevelBoard::kSize;

bool isXR(int type) {
    return type >= Candy::XR_FIRST && type <= Candy::XR_LAST;
}

struct Group {
    int x = 0, y = 0; // the cell to tap
    int size = 0;
};

// Every group of two or more, once each, found by columns from the left and rows from the bottom;
// each is tapped at the first of its cells found so.
std::vector<Group> groupsOf(const LevelBoard& board) {
    std::vector<Group> groups;
    bool seen[kSize][kSize] = {};
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) {
            if (seen[x][y]) continue;
            const auto& piece = board.pieces[x][y];
            if (!piece || piece->type < 1 || piece->type > 6) continue;
            std::vector<int> cells = passmode::findConnectedGems(board, x, y);
            for (int code : cells) seen[passmode::codeX(code)][passmode::codeY(code)] = true;
            if (cells.size() >= 2) groups.push_back({x, y, static_cast<int>(cells.size())});
        }
    return groups;
}

// How far the pieces to bring down still have to fall, in cells, summed.
int heightOfPieces(const LevelBoard& board) {
    int sum = 0;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y)
            if (board.pieces[x][y] && isXR(board.pieces[x][y]->type)) {
                int bottom = y;
                while (bottom > 0 && board.isBoardCell(x, bottom - 1) &&
                       board.cellKind[x][bottom] != LevelBoard::kEnd &&
                       board.cellKind[x][bottom] != LevelBoard::kExit)
                    --bottom;
                sum += y - bottom + 1;
            }
    return sum;
}

int countOf(const LevelBoard& board, int type) {
    int n = 0;
    for (int x = 0; x < kSize; ++x)
        for (int y = 0; y < kSize; ++y) n += board.pieces[x][y] && board.pieces[x][y]->type == type;
    return n;
}

double objectiveWeight(int type) {
    if (type >= 1 && type <= 6) return 1;
    if (isXR(type)) return 30;
    if (type == Candy::CAKE || type == Candy::DONUT) return 10;
    return 4; // ice, cookies
}

// What the board after a move is worth to a player who wants the objectives.
double worth(const BoardRules& before, const BoardRules& after) {
    double v = 0;
    bool wantsPieces = false;
    for (size_t i = 0; i < before.slots.size(); ++i) {
        const auto& b = before.slots[i];
        const auto& a = after.slots[i];
        if (b.collected >= b.count) continue;
        const double left = static_cast<double>(b.count - b.collected) / std::max(1, b.count);
        const int gain = std::min(a.collected, a.count) - b.collected;
        v += objectiveWeight(b.candyType) * (1 + left) * gain;
        wantsPieces |= isXR(b.candyType);
    }
    if (wantsPieces) v += 8.0 * (heightOfPieces(before.board) - heightOfPieces(after.board));
    // Special candies made are worth something; firing one is no loss in itself.
    for (auto [type, w] :
         {std::pair{Candy::POWER_S, 1.5}, {Candy::POWER_BZ, 2.5}, {Candy::POWER_CS, 3.5}})
        v += w * std::max(0, countOf(after.board, type) - countOf(before.board, type));
    v -= 2.0 * (countOf(after.board, Candy::QKL) - countOf(before.board, Candy::QKL));
    int largest = 0, groups = 0;
    for (const Group& g : groupsOf(after.board)) {
        largest = std::max(largest, g.size);
        ++groups;
    }
    if (groups == 0) v -= 5; // a shuffle, and a step nearer to losing the level
    v += 0.15 * largest + 0.05 * groups;
    v += 0.0003 * (after.score - before.score);
    return v;
}

uint64_t mix(uint64_t a, uint64_t b) {
    uint64_t z = a * 0x9E3779B97F4A7C15ull + b + 0x632BE59BD9B4E019ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::optional<std::pair<int, int>> strongTap(const LevelGame& game,
                                             const std::vector<Group>& groups) {
    const BoardRules& real = game.rules();
    BoardRules sim = real;
    const uint64_t saved = sugar::playRandomState();
    const uint64_t guess = mix(game.seed(), game.progress().usedStep);
    double best = -1e18;
    std::optional<std::pair<int, int>> choice;
    for (const Group& g : groups) {
        sim.board = real.board;
        std::memcpy(sim.moving, real.moving, sizeof sim.moving);
        sim.slots = real.slots;
        sim.score = real.score;
        sim.removedCount = real.removedCount;
        sim.isQKLRemoved = real.isQKLRemoved;
        sim.events.clear();
        // Every move is tried with the same guessed candies, so only the move differs.
        sugar::seedPlayRandom(guess);
        if (!sim.popGroup(g.x, g.y).popped) continue;
        passmode::Refill refill(sim, game.colours(), game.level().row->stagetype);
        refill.clearResult(1);
        for (int i = 0; i < 10 && !refill.moving().empty(); ++i) refill.advance(60);
        if (!sim.isQKLRemoved) sim.addQKL();
        const double v = worth(real, sim);
        if (v > best) {
            best = v;
            choice = std::make_pair(g.x, g.y);
        }
    }
    sugar::setPlayRandomState(saved);
    return choice;
}

} // namespace

std::optional<BotKind> botNamed(const std::string& name) {
    if (name == "weak") return BotKind::Weak;
    if (name == "strong") return BotKind::Strong;
    return std::nullopt;
}

const char* botName(BotKind bot) {
    return bot == BotKind::Weak ? "weak" : "strong";
}

std::optional<std::pair<int, int>> chooseTap(const LevelGame& game, BotKind bot) {
    const std::vector<Group> groups = groupsOf(game.rules().board);
    if (groups.empty()) return std::nullopt;
    if (bot == BotKind::Strong) return strongTap(game, groups);
    const Group* best = &groups.front();
    for (const Group& g : groups)
        if (g.size > best->size) best = &g;
    return std::make_pair(best->x, best->y);
}

GameResult playGame(const Level& level, uint64_t seed, BotKind bot, int moves) {
    LevelGame game(level, seed, moves);
    if (!game.ok()) return {};
    // A game asks far fewer taps than this; the bound stops a bot that finds no way on.
    for (int taps = 0; taps < 1000 && !game.over() && game.acceptsTaps(); ++taps) {
        auto cell = chooseTap(game, bot);
        if (!cell || !game.tap(cell->first, cell->second)) break;
    }
    return game.result();
}

} // namespace levels
