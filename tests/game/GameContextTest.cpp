/*
 * Checks that GameData and PassGameData belong to the innermost live GameContext: a context built
 * inside another brings its own instances, and its end makes the outer ones current again. The
 * same nesting holds for the game scene maker that playCurrentLevel() calls.
 */
#include "Classes/GameContext.h"
#include "Classes/GameData.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/rules/LevelItem.h"

#include "engine/platform/EngineContext.h"

#include <gtest/gtest.h>

using passmode::PassGameData;

TEST(GameContext, ANewContextStartsWithoutTheCatalogueAndItsEndPutsTheOneBeforeBack) {
    sugar::EngineContext engine;
    GameContext outer;
    PassGameData* outerData = PassGameData::getInstance();
    GameData* outerValues = GameData::getInstance();
    // One level in the outer catalogue tells the two apart: the inner catalogue must read as
    // empty, and the outer size must still be 1 afterwards.
    outerData->levels().emplace_back();
    {
        GameContext inner;
        EXPECT_NE(PassGameData::getInstance(), outerData);
        EXPECT_NE(GameData::getInstance(), outerValues);
        EXPECT_TRUE(PassGameData::getInstance()->levels().empty());
        // The values are the engine's store's, whichever game context reads them.
        GameData::getInstance()->setPropCount(42);
    }
    EXPECT_EQ(GameContext::current(), &outer);
    EXPECT_EQ(PassGameData::getInstance(), outerData);
    EXPECT_EQ(outerData->levels().size(), 1u);
    EXPECT_EQ(GameData::getInstance()->getPropCount(), 42);
}

TEST(GameContext, AStandInGameScreenLastsAsLongAsTheContextItWasPutIn) {
    sugar::EngineContext engine;
    int outerMade = 0, innerMade = 0;
    GameContext outer;
    passmode::setGameSceneMaker([&]() -> sugar::Scene* {
        ++outerMade;
        return nullptr;
    });
    {
        GameContext inner;
        passmode::setGameSceneMaker([&]() -> sugar::Scene* {
            ++innerMade;
            return nullptr;
        });
        // Both makers return null, so only the counters show which one ran.
        passmode::playCurrentLevel();
    }
    passmode::playCurrentLevel();
    EXPECT_EQ(innerMade, 1);
    EXPECT_EQ(outerMade, 1) << "the inner context's stand-in went with it";
}
