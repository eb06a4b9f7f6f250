// A fresh in-memory settings store and a manual wall clock for each test of the game's stores.
#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/platform/UserDefault.h"

#include <gtest/gtest.h>

#include <memory>

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sugar::UserDefault::getInstance()->open(":memory:"));
        clock_ = std::make_shared<sugar::ManualClock>(1'800'000'000);
        sugar::setWallClock(clock_);
    }
    void TearDown() override {
        sugar::setWallClock(nullptr);
        sugar::UserDefault::getInstance()->close();
        // What a test made with no frame run (catalogue rows, say) still waits in the pool.
        sugar::AutoreleasePool::current().drain();
    }

    sugar::UserDefault& store() { return *sugar::UserDefault::getInstance(); }
    int now() const { return static_cast<int>(clock_->nowSeconds()); }

    std::shared_ptr<sugar::ManualClock> clock_;
};
