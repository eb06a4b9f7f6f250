// Fresh engine and game contexts (the settings store in memory) and a manual wall clock for each
// test of the game's stores.
#pragma once

#include "Classes/GameContext.h"

#include "engine/base/Clock.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <memory>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<sugar::EngineContext>();
        game_ = std::make_unique<GameContext>();
        ASSERT_TRUE(sugar::UserDefault::getInstance()->open(":memory:"));
        clock_ = std::make_shared<sugar::ManualClock>(1'800'000'000);
        sugar::setWallClock(clock_);
    }
    void TearDown() override {
        game_.reset();
        engine_.reset(); // empties the pool too: catalogue rows made with no frame run, say
    }

    sugar::UserDefault& store() { return *sugar::UserDefault::getInstance(); }
    // The game as a new run finds it: a fresh game context over the same engine and store.
    void freshGameContext() {
        game_.reset();
        game_ = std::make_unique<GameContext>();
    }
    int now() const { return static_cast<int>(clock_->nowSeconds()); }

    std::shared_ptr<sugar::ManualClock> clock_;

private:
    std::unique_ptr<sugar::EngineContext> engine_;
    std::unique_ptr<GameContext> game_;
};
