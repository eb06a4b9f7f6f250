/*
 * Checks that the engine's services belong to the current EngineContext and that contexts nest.
 * The tests build contexts in inner blocks or through unique_ptr, then compare what getInstance()
 * and the free functions reach before, during and after. They cover service addresses, the clock,
 * the language, the random source, and a node that outlives its context.
 */
#include "engine/platform/EngineContext.h"

#include "engine/actions/DelayTime.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/Device.h"
#include "engine/platform/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace sugar;

namespace {

// What getInstance() reaches right now, one pointer per service.
std::vector<const void*> reached() {
    // The order is fixed so that equal indices in two lists mean the same service. The pointers
    // serve for comparison and are not dereferenced.
    return {Director::getInstance(),    &SceneContext::current(),   FileUtils::getInstance(),
            UserDefault::getInstance(), AudioEngine::getInstance(), HttpClient::getInstance(),
            TextureCache::getInstance()};
}

} // namespace

TEST(EngineContext, ANewContextIsCurrentAndItsEndPutsTheOneBeforeBack) {
    // Taken with no context current; getInstance() still reaches something then, and the same
    // objects must come back at the end.
    const std::vector<const void*> before = reached();
    {
        EngineContext outer;
        EXPECT_EQ(EngineContext::current(), &outer);
        const std::vector<const void*> outerServices = reached();
        for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(outerServices[i], before[i]) << i;
        FileUtils::getInstance()->setSearchPaths({"outer"});
        {
            EngineContext inner;
            EXPECT_TRUE(FileUtils::getInstance()->searchPaths().empty()) << "a fresh file look-up";
            const std::vector<const void*> innerServices = reached();
            for (size_t i = 0; i < before.size(); ++i)
                EXPECT_NE(innerServices[i], outerServices[i]) << i;
        }
        EXPECT_EQ(EngineContext::current(), &outer);
        EXPECT_EQ(reached(), outerServices);
        EXPECT_EQ(FileUtils::getInstance()->searchPaths(), std::vector<std::string>{"outer"});
    }
    EXPECT_EQ(EngineContext::current(), nullptr);
    EXPECT_EQ(reached(), before);
}

// A clock or a language a test or a scripted run puts in place goes with its context, so the
// next test starts on the real ones.
TEST(EngineContext, TheClockAndLanguagePutInPlaceGoWithTheirContext) {
    const std::string environment = Device::languageCode();
    // Picks whichever code the environment does not give, so a setting that leaked or was lost
    // shows up on any machine.
    const std::string other = environment == "zh" ? "en" : "zh";
    {
        EngineContext outer;
        setWallClock(std::make_shared<ManualClock>(1'000));
        Device::setLanguage(other);
        {
            EngineContext inner;
            // The bound lies far above the manual clocks' 1,000 and 2,000, so a clock carried over
            // from another context would fail here.
            EXPECT_GT(wallClock().nowSeconds(), 1'600'000'000) << "the system clock";
            EXPECT_EQ(Device::languageCode(), environment);
            setWallClock(std::make_shared<ManualClock>(2'000));
        }
        EXPECT_EQ(wallClock().nowSeconds(), 1'000);
        EXPECT_EQ(Device::languageCode(), other);
    }
    EXPECT_GT(wallClock().nowSeconds(), 1'600'000'000);
    EXPECT_EQ(Device::languageCode(), environment);
}

// A host replaced by the next one may end after the next one began.
TEST(EngineContext, AnOlderContextEndingLeavesTheNewerOneCurrent) {
    // Held by pointers because objects on the stack would end in reverse order, and here the first
    // one made must end first.
    auto older = std::make_unique<EngineContext>();
    auto newer = std::make_unique<EngineContext>();
    const std::vector<const void*> newerServices = reached();
    older.reset();
    EXPECT_EQ(EngineContext::current(), newer.get());
    EXPECT_EQ(reached(), newerServices);
    // With the older context already gone there is nothing to go back to, so the current one
    // becomes null.
    newer.reset();
    EXPECT_EQ(EngineContext::current(), nullptr);
}

// A node kept past its context (by a holder that outlives it, as at exit) still goes cleanly.
TEST(EngineContext, ANodeReleasedAfterItsContextWentReachesNoFreedService) {
    // Declared outside the block so that this reference outlives the context.
    RefPtr<Node> kept;
    {
        EngineContext engine;
        Scene* scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        kept = Node::create();
        scene->addChild(kept.get());
        kept->schedule([](float) {}, "tick", 0.1f);
        kept->runAction(DelayTime::create(5));
        // Three frames are 0.05 s, short of the 0.1 s timer and the 5 s delay, so both are still
        // pending when the context ends.
        Director::getInstance()->stepFrames(3);
    }
    kept = nullptr;
    // Draining here makes whatever the pool still holds go within this test.
    AutoreleasePool::current().drain();
}

TEST(EngineContext, EachContextHasItsOwnRandomSource) {
    RandomSource reference;
    reference.seed(7);
    // The two declarators are evaluated left to right, so first and second are the first and
    // second draws after the seed.
    const uint32_t first = reference.next(), second = reference.next();
    EngineContext outer;
    seedRandom(7);
    EXPECT_EQ(random32(), first);
    {
        EngineContext inner;
        seedRandom(7);
        EXPECT_EQ(random32(), first);
        // With one shared source, the inner seed and its two draws would leave the outer context
        // at the third value instead of the second.
        random32();
    }
    EXPECT_EQ(random32(), second) << "the inner context's draws left the outer source alone";
}
