#include "Classes/passmode/rules/CandyGroups.h"

#include "tests/game/PlayBoardFixture.h"

#include <gtest/gtest.h>

namespace passmode {
namespace {

using test::boardOf;

TEST(CandyGroupsTest, FillGoesRightLeftUpDownAndTakesIcedAndAsleepCandies) {
    // Row 0 from the left: 1 1 A(iced 1) ; row 1: a(asleep 1) over the middle one.
    LevelBoard b = boardOf({"", "", "", "", "", "", "", ".a.2", "11A2"});
    // From (1, 0): right to (2, 0), back left to (0, 0), then up to (1, 1).
    EXPECT_EQ(findConnectedGems(b, 1, 0), (std::vector<int>{1, 2, 0, 10}));
    EXPECT_EQ(findConnectedGems(b, 3, 0), (std::vector<int>{3, 12}));
}

TEST(CandyGroupsTest, NoGroupFromAnythingButACandyOnTheBoard) {
    LevelBoard b = boardOf({"", "", "", "", "", "", "", "", "_S1o"});
    for (int x : {0, 1, 3, 4, -1, 9}) EXPECT_TRUE(findConnectedGems(b, x, 0).empty()) << x;
    EXPECT_EQ(findConnectedGems(b, 2, 0), std::vector<int>{2});
}

TEST(CandyGroupsTest, BorderingPiecesOnceInOrderOfDiscovery) {
    // The pair (0, 0)-(1, 0) touches the cookie above (0, 0), the cookie above (1, 0), the
    // 2 right of it; the cookie at (0, 1) is reached first from (0, 0).
    LevelBoard b = boardOf({"", "", "", "", "", "", "", "oO", "112"});
    std::vector<int> group = findConnectedGems(b, 0, 0);
    std::vector<LevelBoard::Cell> around = getBlockAroundCandies(b, group);
    EXPECT_EQ(around, (std::vector<LevelBoard::Cell>{{0, 1}, {1, 1}, {2, 0}}));
    EXPECT_EQ(getAroundCandies(b, 1, 0),
              (std::vector<LevelBoard::Cell>{{1, 1}, {2, 0}, {0, 0}})); // up, right, left
}

} // namespace
} // namespace passmode
