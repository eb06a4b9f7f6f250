/*
 * Checks that rewards passed to KTPlayC reach a registered callback as one array per dispatch, and
 * that its state belongs to the current GameContext. The fixture gives each test a new context;
 * collect records what arrives in globals, which the tests then compare.
 */
#include "Classes/bridge/KTPlayC.h"
#include "Classes/GameContext.h"

#include "engine/base/MainQueue.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

std::vector<std::pair<std::string, unsigned>> gReceived;
int gCalls = 0;

// The callback gets no user pointer, so results go to globals that SetUp must clear between tests.
void collect(const KTRewardItem* items, int count) {
    ++gCalls;
    for (int i = 0; i < count; ++i) gReceived.emplace_back(items[i].typeId, items[i].value);
}

class KTPlayCTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<GameContext>();
        gReceived.clear();
        gCalls = 0;
    }
    void TearDown() override {
        // Runs leftover queued work while the context still exists, so none leaks into the next
        // test.
        sugar::MainQueue::drain();
        game_.reset();
    }

    std::unique_ptr<GameContext> game_; // the test's own community service
};

TEST_F(KTPlayCTest, DisabledUnlessTheHostEnablesIt) {
    EXPECT_FALSE(KTPlayC::isEnabled());
    KTPlayC::setEnabled(true);
    EXPECT_TRUE(KTPlayC::isEnabled());
    KTPlayC::show();
    EXPECT_EQ(KTPlayC::timesShown(), 1);
    // A newer context takes over with its own disabled state, though game_ is still alive.
    GameContext next;
    EXPECT_FALSE(KTPlayC::isEnabled());
}

TEST_F(KTPlayCTest, RewardsReachTheCallbackInOneCallInOrder) {
    KTPlayC::dispatchRewards({{"gift", "1", 20}}); // no callback yet: dropped
    KTPlayC::setDidDispatchRewardsCallback(collect);
    KTPlayC::dispatchRewards({});
    EXPECT_EQ(gCalls, 0);
    // 4000000000 exceeds a signed 32-bit int's 2147483647, so the value must stay unsigned
    // throughout.
    KTPlayC::dispatchRewards({{"gift", "1", 20}, {"badge", "2", 30}, {"gift", "1", 4000000000u}});
    EXPECT_EQ(gCalls, 1);
    EXPECT_EQ(gReceived, (std::vector<std::pair<std::string, unsigned>>{
                             {"1", 20}, {"2", 30}, {"1", 4000000000u}}));
}

TEST_F(KTPlayCTest, RewardsFromAnotherThreadArriveOnTheMainThread) {
    KTPlayC::setDidDispatchRewardsCallback([](const KTRewardItem* items, int count) {
        EXPECT_TRUE(sugar::MainQueue::isMainThread());
        collect(items, count);
    });
    std::thread service([] { KTPlayC::dispatchRewards({{"gift", "1", 5}}); });
    // After the join the dispatch has finished, so zero calls means the reward is queued until
    // drain.
    service.join();
    EXPECT_EQ(gCalls, 0);
    sugar::MainQueue::drain();
    EXPECT_EQ(gCalls, 1);
}

} // namespace
