// Every shipped level played by a bot that taps the largest group, move after move, with the
// refill run on its virtual clock: the rules must leave a settled, consistent board every turn.
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "Classes/passmode/rules/MoveSearch.h"
#include "Classes/passmode/rules/Refill.h"

#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxParser.h"
#include "tests/engine/EngineTest.h"

namespace passmode {
namespace {

class PlayThroughTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        files = sugar::FileUtils::getInstance();
        files->setResourceRoot(WUNDO_RESOURCES);
    }
    sugar::FileUtils* files = nullptr;
};

// The largest group on the board, or empty when no move exists.
std::vector<int> largestGroup(const LevelBoard& board) {
    std::vector<int> best;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            std::vector<int> g = findConnectedGems(board, x, y);
            // The strict comparison keeps the first of equal groups, scanning column by column
            // from y = 0, so the bot's choice is repeatable. A lone candy is no move.
            if (g.size() >= 2 && g.size() > best.size()) best = g;
        }
    return best;
}

TEST_F(PlayThroughTest, EveryLevelSettlesAfterEveryMove) {
    auto rows = LevelCatalogue::parse(files->readText("share/stage.xml"), "share/stage.xml");
    ASSERT_GT(rows.size(), 1u);
    for (size_t n = 1; n < rows.size(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        // Seeding by level number makes a level's random draws independent of the levels played
        // before it.
        sugar::seedRandom(n);
        const std::string name = "share/map/" + std::to_string(n) + ".tmx";
        auto map = sugar::TmxParser::parse(files->readText(name), name);
        ASSERT_TRUE(map.ok());
        const std::vector<int> colours = levelColours(rows[n].candy);
        LevelBoard start;
        ASSERT_TRUE(start.build(*map.map, colours));
        auto slots = slotsForTarget(rows[n].target);
        // Must run before BoardRules is built, which takes both the board and the slots.
        start.applyObjectiveCounts(slots);
        BoardRules rules(start, slots);
        Refill refill(rules, colours, rows[n].stagetype);
        MoveSearch search;

        for (int move = 0; move < rows[n].move; ++move) {
            SCOPED_TRACE("move " + std::to_string(move));
            MoveSearch::Outcome outcome = search.search(rules.board);
            // Ends by itself: the search counts misses in a row and answers Failed on the fifth,
            // so a move sees at most four shuffles.
            while (outcome == MoveSearch::NoMatch) {
                MoveSearch::shuffle(rules, colours);
                outcome = search.search(rules.board);
            }
            // A board that stays stuck is a lost level, not a test failure; the bot goes on to the
            // next one.
            if (outcome == MoveSearch::Failed) break;
            std::vector<int> group = largestGroup(rules.board);
            ASSERT_FALSE(group.empty());
            // Leaves only this turn's events in the list for the TurnEnd and ScorePop counts
            // below.
            rules.events.clear();
            int scoreBefore = rules.score;
            BoardRules::TapResult tap = rules.popGroup(codeX(group[0]), codeY(group[0]));
            ASSERT_TRUE(tap.popped);
            refill.clearResult(1);
            int turnEnds = 0;
            // Allows 1200 frames of 1/60 s, 20 virtual seconds. The event list is rescanned from
            // its start each frame, yet nothing is counted twice because the loop stops at the
            // first frame with a TurnEnd. The check for exactly 1 then catches both a refill that
            // never ends and one that ends twice in that frame.
            for (int frame = 0; frame < 1200 && turnEnds == 0; ++frame) {
                refill.advance(1.0f / 60);
                for (const auto& e : rules.events) turnEnds += e.kind == PlayEvent::TurnEnd;
            }
            ASSERT_EQ(turnEnds, 1);
            rules.addQKL();

            // Settled: nothing moves, and no hole is left that a producer above could fill.
            EXPECT_TRUE(refill.moving().empty());
            for (int x = 0; x < 9; ++x)
                for (int y = 0; y < 9; ++y) {
                    EXPECT_FALSE(rules.moving[x][y]) << x << "," << y;
                    if (rules.board.pieces[x][y]) {
                        EXPECT_TRUE(rules.board.isBoardCell(x, y));
                    } else if (rules.board.isBoardCell(x, y)) {
                        // An empty board cell is allowed only where nothing above can produce into
                        // it.
                        EXPECT_FALSE(refill.isUpperCanProduce(x, y)) << x << "," << y;
                    }
                }
            int popped = 0;
            for (const auto& e : rules.events)
                popped += e.kind == PlayEvent::ScorePop ? e.points : 0;
            // Each point gained needs a matching event: a score going from 300 to 420 requires
            // ScorePop points adding up to 120.
            EXPECT_EQ(rules.score - scoreBefore, popped);
            // EXPECT failures do not stop the test, so this ends it at the first bad move instead
            // of reporting its after-effects too.
            if (HasFailure()) return;
        }
    }
}

} // namespace
} // namespace passmode
