// Games of shipped levels played by the bots: a seed decides a whole game, on whatever thread it
// is played, and the bots do what they say.
#include "tools/levels/LevelBots.h"

#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <thread>

namespace levels {
namespace {

class LevelGameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(set.load(WUNDO_RESOURCES, error)) << error;
    }
    static LevelSet set;
};
LevelSet LevelGameTest::set;

TEST_F(LevelGameTest, ASeedDecidesTheWholeGameOnAnyThread) {
    for (int n : {5, 41, 62}) {
        SCOPED_TRACE("level " + std::to_string(n));
        const Level& level = set.level(n);
        GameResult here = playGame(level, 17, BotKind::Strong);
        GameResult there;
        std::thread([&] { there = playGame(level, 17, BotKind::Strong); }).join();
        EXPECT_EQ(here.taps, there.taps);
        EXPECT_EQ(here.score, there.score);
        EXPECT_EQ(here.won, there.won);
        ASSERT_FALSE(here.taps.empty());

        GameResult other = playGame(level, 18, BotKind::Strong);
        EXPECT_NE(here.taps, other.taps);
        // A game is plain data: nothing of it waits for a frame's release, which a worker
        // thread never runs.
        EXPECT_EQ(sugar::AutoreleasePool::current().size(), 0u);
    }
}

TEST_F(LevelGameTest, AGameEndsAtItsBudgetOrWhenItIsWon) {
    const Level& level = set.level(5);
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        GameResult r = playGame(level, seed, BotKind::Weak, 3);
        EXPECT_FALSE(r.won); // no objective of level 5 is met in three moves
        EXPECT_EQ(r.movesUsed, 3);
        EXPECT_EQ(r.stars, 0);

        GameResult won = playGame(level, seed, BotKind::Strong, 60);
        ASSERT_TRUE(won.won);
        // Met after metAt moves; bonus time spends the rest, so no further tap is made.
        EXPECT_EQ(won.movesUsed, won.metAt);
        EXPECT_GE(won.stars, 1);
    }
}

TEST_F(LevelGameTest, TheStrongBotWinsMoreThanTheWeakOne) {
    int weak = 0, strong = 0;
    for (int n : {30, 41, 62, 95})
        for (uint64_t seed = 1; seed <= 10; ++seed) {
            weak += playGame(set.level(n), seed, BotKind::Weak).won;
            strong += playGame(set.level(n), seed, BotKind::Strong).won;
        }
    EXPECT_GT(strong, weak);
}

} // namespace
} // namespace levels
