/*
 * Checks the classic values (GameData) and the adventure values (PassGameData) against the
 * settings store. The helpers game() and pass() fetch the two singletons, and store() reaches the
 * store beneath them. A test sets a value through one side and reads it through the other, which
 * shows both the key used and that neither object keeps its own copy. Some values are shared by
 * the two modes, such as the coins and the sound switches, while the max levels have to stay
 * apart.
 */
#include "Classes/GameData.h"
#include "Classes/passmode/PassGameData.h"

#include "tests/game/StoreFixture.h"

#include <functional>

using passmode::PassGameData;

namespace {

// Looks the instance up on each call, so that no reference is kept beyond the game context it came
// from.
GameData& game() {
    return *GameData::getInstance();
}
PassGameData& pass() {
    return *PassGameData::getInstance();
}

} // namespace

using GameDataTest = StoreTest;

TEST_F(GameDataTest, AFreshStoreReadsEveryDefault) {
    EXPECT_EQ(game().getPropCount(), 10);
    EXPECT_EQ(game().getMaxLevel(), 0);
    EXPECT_EQ(game().getCollectCandyCount(), 0);
    EXPECT_FALSE(game().isGameSaved());
    EXPECT_EQ(game().getScore(), 0);
    EXPECT_EQ(game().getHighScore(), 0);
    EXPECT_EQ(game().getStage(), 0);
    EXPECT_EQ(game().getBoard(), "");
    EXPECT_TRUE(game().isMusicOn());
    EXPECT_TRUE(game().isSoundOn());
    EXPECT_FALSE(store().getBoolForKey(kNewHighScoreAwardedKey));
    EXPECT_FALSE(store().getBoolForKey(kStageFailedKey));
    EXPECT_TRUE(store().entries().empty()); // reading writes nothing
}

TEST_F(GameDataTest, CoinsMayGoNegativeAndAddIsGetPlusDelta) {
    game().setPropCount(2);
    // 2 - 3 gives -1, which is kept as it is and not raised to 0.
    game().addPropCount(-3);
    EXPECT_EQ(game().getPropCount(), -1);
    EXPECT_EQ(store().getIntegerForKey("prop"), -1);
    game().addCollectCandyCount(4);
    game().addCollectCandyCount(-1);
    EXPECT_EQ(game().getCollectCandyCount(), 3);
}

TEST_F(GameDataTest, TheBoardTextRoundTripsWithItsTrailingComma) {
    const std::string board = "1,2,3,4,5,0,0,";
    game().setBoard(board);
    EXPECT_EQ(game().getBoard(), board);
    EXPECT_EQ(store().getStringForKey("board"), board);
}

// Every value lives under its own key with its own type, and nothing is cached: a value written
// into the store behind the object's back is what the getter answers.
TEST_F(GameDataTest, EachValueLivesUnderItsKeyAndIsReadFromTheStoreEveryTime) {
    // One integer value: its key, a setter that stores 3 and the matching getter. The keys are
    // spelled out here so that a renamed key, which would lose what players have saved, fails the
    // test.
    struct Case {
        const char* key;
        std::function<void()> set; // stores 3
        std::function<int()> get;
    };
    const Case cases[] = {
        {"prop", [] { game().setPropCount(3); }, [] { return game().getPropCount(); }},
        {"candy", [] { game().setCollectCandyCount(3); },
         [] { return game().getCollectCandyCount(); }},
        {"score", [] { game().setScore(3); }, [] { return game().getScore(); }},
        {"highscore", [] { game().setHighScore(3); }, [] { return game().getHighScore(); }},
        {"stage", [] { game().setStage(3); }, [] { return game().getStage(); }},
        {"classic_ml", [] { game().setMaxLevel(3); }, [] { return game().getMaxLevel(); }},
        {"level", [] { pass().setCurrentLevel(3); }, [] { return pass().getCurrentLevel(); }},
        {"ml", [] { pass().setMaxLevel(3); }, [] { return pass().getMaxLevel(); }},
        {"score12", [] { pass().setLevelMaxScore(12, 3); },
         [] { return pass().getLevelMaxScore(12); }},
        {"life", [] { pass().setLifeCount(3); }, [] { return pass().getLifeCount(); }},
        {"lst", [] { pass().setLifeShortageTime(3); }, [] { return pass().getLifeShortageTime(); }},
        {"pu_2", [] { pass().setPowerUpCount(2, 3); }, [] { return pass().getPowerUpCount(2); }},
        {"gl", [] { pass().setGuideLevel(3); }, [] { return pass().getGuideLevel(); }},
        {"popfruit", [] { pass().setPopFruitCount(3); }, [] { return pass().getPopFruitCount(); }},
    };
    for (const auto& c : cases) {
        c.set();
        // The fallback is -1, which no case stores, so a missing key cannot pass for a stored 3.
        EXPECT_EQ(store().getIntegerForKey(c.key, -1), 3) << c.key;
        // 2 differs from the 3 just set, so a getter that remembered its own write would answer 3
        // and fail.
        store().setIntegerForKey(c.key, 2);
        EXPECT_EQ(c.get(), 2) << c.key;
    }

    // The switches are set to true, the opposite of what an absent key reads as. The level or prop
    // number is part of the key: level 3 is kept under lvs_3.
    const std::pair<const char*, std::function<void()>> flags[] = {
        {"saved", [] { game().setIsGameSaved(true); }},
        {"lvs_3", [] { pass().setIsLevelShared(3, true); }},
        {"prop_intro_4", [] { pass().setPropIntroed(4, true); }},
    };
    for (const auto& [key, set] : flags) {
        set();
        EXPECT_TRUE(store().getBoolForKey(key)) << key;
    }
    EXPECT_TRUE(game().isGameSaved());
    EXPECT_TRUE(pass().isLevelShared(3));
    // Level 4 has a key of its own, so sharing level 3 leaves it alone.
    EXPECT_FALSE(pass().isLevelShared(4));
    EXPECT_TRUE(pass().isPropIntroed(4));
    // One write to the store turns the music off for both modes, because both read the same key.
    store().setBoolForKey("music", false);
    EXPECT_FALSE(game().isMusicOn());
    EXPECT_FALSE(pass().isMusicOn());
    pass().setSoundOn(false);
    // The fallback is true here, so only a false that was really stored passes.
    EXPECT_FALSE(store().getBoolForKey("sound", true));
    pass().setNotify(false);
    EXPECT_FALSE(store().getBoolForKey("notify", true));
}

// The classic max stage and the adventure max level are different values with different
// defaults; sharing a key would let one mode's progress unlock the other's.
TEST_F(GameDataTest, ClassicAndAdventureMaxLevelsAreKeptApart) {
    pass().setMaxLevel(40);
    EXPECT_EQ(game().getMaxLevel(), 0);
    game().setMaxLevel(7);
    EXPECT_EQ(pass().getMaxLevel(), 40);
    EXPECT_EQ(game().getMaxLevel(), 7);
}

TEST_F(GameDataTest, AStoredValueOfAnotherTypeReadsAsTheDefault) {
    store().setStringForKey("prop", "lots");
    // An integer 0 is not taken for false: the music switch answers its default, true.
    store().setIntegerForKey("music", 0);
    EXPECT_EQ(game().getPropCount(), 10);
    EXPECT_TRUE(game().isMusicOn());
    game().addPropCount(5); // the default plus five, stored as an integer again
    EXPECT_EQ(store().getIntegerForKey("prop"), 15);
}

using PassGameDataTest = StoreTest;

TEST_F(PassGameDataTest, AFreshStoreReadsEveryDefault) {
    EXPECT_EQ(pass().getCurrentLevel(), 1);
    EXPECT_EQ(pass().getMaxLevel(), 1);
    EXPECT_EQ(pass().getLevelMaxScore(1), 0);
    EXPECT_EQ(pass().getLifeCount(), 5);
    EXPECT_EQ(pass().getLifeShortageTime(), 0);
    // The power-up kinds run from 1 to 4, each starting with 3.
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(pass().getPowerUpCount(k), 3) << k;
        EXPECT_FALSE(pass().isPropIntroed(k)) << k;
    }
    EXPECT_FALSE(pass().isLevelShared(1));
    EXPECT_EQ(pass().getGuideLevel(), 0);
    EXPECT_EQ(pass().getPopFruitCount(), 0);
    EXPECT_TRUE(pass().isNotify());
    EXPECT_EQ(pass().getCoinsCount(), 10);
    EXPECT_TRUE(pass().isMusicOn());
    EXPECT_TRUE(pass().isSoundOn());
    EXPECT_EQ(pass().getInt("anything"), 0);
    EXPECT_TRUE(store().entries().empty());
}

TEST_F(PassGameDataTest, CoinsAreTheClassicBalance) {
    // The default 10 less 4 gives 6 on the classic side, and 10 more gives 16 on the adventure
    // side: one balance behind two names.
    pass().addCoinsCount(-4);
    EXPECT_EQ(game().getPropCount(), 6);
    game().addPropCount(10);
    EXPECT_EQ(pass().getCoinsCount(), 16);
    pass().setCoinsCount(1);
    EXPECT_EQ(store().getIntegerForKey("prop"), 1);
}

TEST_F(PassGameDataTest, PowerupCountsHaveNoBound) {
    // 3 - 5 gives -2, and 3 + 100 gives 103 below; kind 3 is untouched and keeps its 3.
    pass().addPowerUpCount(1, -5);
    EXPECT_EQ(pass().getPowerUpCount(1), -2);
    pass().addPowerUpCount(2, 100);
    EXPECT_EQ(pass().getPowerUpCount(2), 103);
    EXPECT_EQ(pass().getPowerUpCount(3), 3);
}
