// wundo-levels: checks the adventure levels and plays them with bots on the game's own rules.
//
//   wundo-levels check [N...] [--resources DIR]
//   wundo-levels play [N...] [--seeds K] [--first-seed S] [--bot weak|strong] [--moves M]
//                     [--jobs J] [--json] [--games] [--resources DIR]
//
// See docs/levels.md.
#include "tools/levels/LevelBots.h"
#include "tools/levels/LevelCheck.h"
#include "tools/levels/LevelSet.h"

#include "engine/base/Log.h"

#include <jansson.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace levels;

// Returns 2 so that a wrong command line can be told from the 1 of a failed load, a fault found or
// an unplayable level.
int usage() {
    std::fprintf(stderr,
                 "usage: wundo-levels check [N...] [--resources DIR]\n"
                 "       wundo-levels play [N...] [--seeds K] [--first-seed S] [--bot weak|strong]"
                 " [--moves M] [--jobs J] [--json] [--games] [--resources DIR]\n");
    return 2;
}

// Accepts the text only when the whole of it is a decimal number: "12x" leaves end on the x, and
// an empty text leaves end at its start. out is overwritten even when the result is false.
bool number(const char* text, long& out) {
    char* end = nullptr;
    out = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

struct Options {
    std::string command;
    std::vector<int> levels;
    std::string resources = WUNDO_RESOURCES;
    // -1 for moves means not given, so the budget shown is the row's own; 0 for jobs lets play()
    // choose the thread count. The parser accepts neither value from the command line.
    long seeds = 20, firstSeed = 1, moves = -1, jobs = 0;
    BotKind bot = BotKind::Strong;
    bool json = false, games = false;
};

bool parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the option's value, so the loop does not read it again as a level number. A
        // missing, malformed or too small value fails the whole parse.
        auto value = [&](long& out, long least) {
            return i + 1 < argc && number(argv[++i], out) && out >= least;
        };
        long n = 0;
        // As the last argument, without a directory after it, this falls through to the number
        // test and is refused there; --bot behaves the same way.
        if (a == "--resources" && i + 1 < argc)
            o.resources = argv[++i];
        else if (a == "--seeds") {
            if (!value(o.seeds, 1)) return false;
        } else if (a == "--first-seed") {
            if (!value(o.firstSeed, 0)) return false;
        } else if (a == "--moves") {
            if (!value(o.moves, 1)) return false;
        } else if (a == "--jobs") {
            if (!value(o.jobs, 1)) return false;
        } else if (a == "--bot" && i + 1 < argc) {
            auto bot = botNamed(argv[++i]);
            if (!bot) return false;
            o.bot = *bot;
        } else if (a == "--json")
            o.json = true;
        else if (a == "--games")
            o.games = true;
        else if (number(a.c_str(), n) && n >= 1)
            o.levels.push_back(static_cast<int>(n));
        else
            return false;
    }
    return o.command == "check" || o.command == "play";
}

// Faults go to stdout and the summary to stderr, so the fault list can be piped alone. The result
// is the exit status: 1 as soon as there is one fault.
int check(LevelSet& set, const std::vector<int>& numbers) {
    int faults = 0;
    for (int n : numbers)
        for (const Fault& f : checkLevel(set.level(n))) {
            std::printf("%s\n", f.line().c_str());
            ++faults;
        }
    std::fprintf(stderr, "wundo-levels check: %zu levels, %d faults\n", numbers.size(), faults);
    return faults ? 1 : 0;
}

// Takes a copy, so sorting leaves the caller's order alone. An even count gives the upper of the
// two middle values: 3, 5, 8, 9 gives 8. Empty input gives 0, which is what a level without a win
// shows as its median moves.
int median(std::vector<int> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int play(LevelSet& set, const std::vector<int>& numbers, const Options& o) {
    // Every level is fetched before a thread starts, because LevelSet::level changes its cache.
    // The pointers stay valid: only a number past the catalogue makes that cache grow, and such a
    // level has no row, so play() returns before using them.
    std::vector<const Level*> levels;
    for (int n : numbers) {
        const Level& level = set.level(n);
        if (!level.row || !level.map) {
            std::fprintf(stderr, "wundo-levels: level %d cannot be played (%s)\n", n,
                         level.mapErrors.empty() ? "no catalogue row"
                                                 : level.mapErrors.front().c_str());
            return 1;
        }
        levels.push_back(&level);
    }
    const size_t perLevel = static_cast<size_t>(o.seeds);
    std::vector<GameResult> results(levels.size() * perLevel);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // One counter numbers all games, level by level. With 20 seeds from 1, job 45 is the third
        // level (45 / 20 = 2) with seed 6 (1 + 45 % 20). Each job writes only its own slot, so the
        // results need no lock and their order does not depend on the thread count.
        for (size_t job; (job = next++) < results.size();)
            results[job] = playGame(*levels[job / perLevel], o.firstSeed + job % perLevel, o.bot,
                                    static_cast<int>(o.moves));
    };
    long jobs = o.jobs;
    if (jobs <= 0) {
        const char* env = std::getenv("WUNDO_JOBS");
        long n = 0;
        // hardware_concurrency may return 0 when the count is unknown; the clamp below raises that
        // to 1 and keeps the threads from outnumbering the games.
        jobs = env && number(env, n) && n > 0 ? n : std::thread::hardware_concurrency();
    }
    jobs = std::clamp<long>(jobs, 1, static_cast<long>(results.size()));
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread works too. The joins must come before the results are
    // read.
    for (long i = 1; i < jobs; ++i) threads.emplace_back(work);
    work();
    for (auto& t : threads) t.join();

    json_t* out = json_array();
    for (size_t l = 0; l < levels.size(); ++l) {
        const Level& level = *levels[l];
        int wins = 0, stuck = 0, stars[4] = {};
        std::vector<int> moves, scores;
        json_t* games = json_array();
        for (size_t g = 0; g < perLevel; ++g) {
            const GameResult& r = results[l * perLevel + g];
            wins += r.won;
            stuck += r.stuck;
            ++stars[std::clamp(r.stars, 0, 3)];
            // Lost games are left out, so the median moves describe wins alone.
            if (r.won) moves.push_back(r.metAt);
            scores.push_back(r.score);
            if (o.games) {
                json_t* taps = json_array();
                for (auto [x, y] : r.taps) json_array_append_new(taps, json_pack("[ii]", x, y));
                // The "o" format hands taps over to the new object, so it is not released here.
                json_array_append_new(games, json_pack("{sI sb sb si si si si so}", "seed",
                                                       static_cast<json_int_t>(o.firstSeed + g),
                                                       "won", r.won, "stuck", r.stuck, "metAt",
                                                       r.metAt, "moves", r.movesUsed, "score",
                                                       r.score, "stars", r.stars, "taps", taps));
            }
        }
        const int budget = o.moves > 0 ? static_cast<int>(o.moves) : level.row->move;
        const double rate = static_cast<double>(wins) / perLevel;
        // Sorted so that front and back are the lowest and highest score; at least one seed is
        // required, so the list is not empty.
        std::sort(scores.begin(), scores.end());
        json_t* row =
            json_pack("{si ss si si si sf si si si si si s[iiii]}", "level", level.number, "bot",
                      botName(o.bot), "games", static_cast<int>(perLevel), "moves", budget, "wins",
                      wins, "winRate", rate, "stuck", stuck, "medianMoves", median(moves),
                      "scoreMin", scores.front(), "scoreMedian", median(scores), "scoreMax",
                      scores.back(), "stars", stars[0], stars[1], stars[2], stars[3]);
        // The games array exists either way: it is handed to the row or released here.
        if (o.games)
            json_object_set_new(row, "games_played", games);
        else
            json_decref(games);
        json_array_append_new(out, row);
        if (!o.json)
            std::printf("level %3d  %-6s  won %5.1f%% of %zu  moves %2d of %2d  score %d / %d / %d"
                        "  stars 0:%d 1:%d 2:%d 3:%d%s\n",
                        level.number, botName(o.bot), 100 * rate, perLevel, median(moves), budget,
                        scores.front(), median(scores), scores.back(), stars[0], stars[1], stars[2],
                        stars[3], stuck ? ("  stuck " + std::to_string(stuck)).c_str() : "");
    }
    if (o.json) {
        // json_dumps allocates the text, and the caller has to free it.
        char* text = json_dumps(out, JSON_INDENT(1));
        std::printf("%s\n", text);
        std::free(text);
    }
    // out owns the rows and all they hold, so this one release frees the whole tree.
    json_decref(out);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage();
    LevelSet set;
    std::string error;
    if (!set.load(o.resources, error)) {
        std::fprintf(stderr, "wundo-levels: %s\n", error.c_str());
        return 1;
    }
    // Without numbers every level from 1 to the last row is taken; row 0 is skipped, as the parser
    // also refuses 0.
    if (o.levels.empty())
        for (int n = 1; n <= set.count(); ++n) o.levels.push_back(n);
    return o.command == "check" ? check(set, o.levels) : play(set, o.levels, o);
}
