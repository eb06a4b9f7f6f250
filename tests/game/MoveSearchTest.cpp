#include "Classes/passmode/rules/MoveSearch.h"

#include "engine/base/Random.h"
#include "tests/engine/EngineTest.h"
#include "tests/game/PlayBoardFixture.h"

namespace passmode {
namespace {

using test::boardOf;
using test::Rows;
using test::rowsOf;

class MoveSearchTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        sugar::seedRandom(5);
    }
};

TEST_F(MoveSearchTest, FirstPairByColumnsGivesItsWholeGroup) {
    struct Case {
        Rows rows;
        std::vector<int> hint;
    } cases[] = {
        // Columns 0 and 1 have no pair; column 2's 2 pairs with the 2 to its right.
        {{"", "", "", "", "", "", "", "31", "1o22"}, {2, 3}},
        // Only two iced candies touch: they can be tapped, so they are the hint.
        {{"", "", "", "", "", "", "", "", "2AAo3"}, {1, 2}},
        // An asleep candy pairs like a plain one.
        {{"", "", "", "", "", "", "", "3", "a1"}, {0, 1}},
        // Specials, obstacles and pieces drawn like candies are no move.
        {{"", "", "", "", "", "", "", "SS", "77oo##xx"}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MoveSearch::findSolution(boardOf(c.rows)), c.hint);
}

TEST_F(MoveSearchTest, FiveFailedSearchesInARowLoseTheLevel) {
    LevelBoard none = boardOf({"", "", "", "", "", "", "", "", "12o1"});
    LevelBoard pair = boardOf({"", "", "", "", "", "", "", "", "11"});
    MoveSearch search;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(search.search(none), MoveSearch::NoMatch) << i;
    EXPECT_EQ(search.search(pair), MoveSearch::Hint); // a success starts the count afresh
    EXPECT_EQ(search.noMatchCount, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(search.search(none), MoveSearch::NoMatch) << i;
    EXPECT_EQ(search.search(none), MoveSearch::Failed);
    EXPECT_TRUE(search.hint.empty());
}

TEST_F(MoveSearchTest, ShuffleRecoloursOnlyPlainCandies) {
    Rows rows = {"1o2A3", "a#S2x", "3k1q4", "2B3c1", "N1h2W"};
    for (int round = 0; round < 20; ++round) {
        BoardRules rules(boardOf(rows), {});
        MoveSearch::shuffle(rules, {4, 5, 6});
        Rows after = rowsOf(rules.board);
        for (int t = 0; t < 5; ++t)
            for (int x = 0; x < 5; ++x) {
                char before = rows[t][x], now = after[t][x];
                bool plain = before >= '1' && before <= '6';
                if (plain)
                    EXPECT_TRUE(now >= '4' && now <= '6') << x << "," << 8 - t;
                else
                    EXPECT_EQ(now, before) << x << "," << 8 - t;
            }
    }
}

TEST_F(MoveSearchTest, ShuffleAvoidsLinesOfThreeWhereItCan) {
    // A long row of plain candies: each new colour avoids the pair beside it on either side
    // (the old colours to the right, the new ones to the left); with three colours one is
    // always free, so no three in a row appear.
    Rows rows = {"", "", "", "", "", "", "", "", "111111111"};
    for (int round = 0; round < 20; ++round) {
        BoardRules rules(boardOf(rows), {});
        MoveSearch::shuffle(rules, {1, 2, 3});
        std::string row = rowsOf(rules.board)[8];
        EXPECT_EQ(row.find("111"), std::string::npos) << row;
        EXPECT_EQ(row.find("222"), std::string::npos) << row;
        EXPECT_EQ(row.find("333"), std::string::npos) << row;
        EXPECT_NE(row[0], '1'); // the two old 1s to its right rule 1 out
    }
}

} // namespace
} // namespace passmode
