// The adventure mode's persistent progress: the selected and the highest unlocked level, the
// best score of every level, the lives and their refill clock, the powerup counts and a few
// flags. Coins, music and sound are forwarded to GameData so both modes share them.
//
// A thin typed layer over the settings store: every call reads or writes the store, nothing is
// kept in memory but the level catalogue, which is read once per game context.
#pragma once

#include "Classes/passmode/rules/LevelItem.h"

#include "engine/base/Ref.h"

#include <string>
#include <vector>

namespace passmode {

constexpr int kMaxLives = 5;
// One life comes back every 25 minutes while fewer than kMaxLives are held.
constexpr int kLifeRefillSeconds = 1500;

// Seconds until the next life when `elapsed` seconds have passed since the shortage time:
// kLifeRefillSeconds - (elapsed mod kLifeRefillSeconds), truncating division.
int secondsToNextLife(int elapsed);
// The lives countdown the level map shows: "m:ss" to the next life while fewer than kMaxLives
// are held, "00:00" when full.
std::string lifeCountdownText(int lives, int elapsed);

class PassGameData {
public:
    // The current game context's (Classes/GameContext.h).
    static PassGameData* getInstance();

    // Any integer of the store, 0 when absent.
    int getInt(const char* key) const;
    void setInt(const char* key, int value);

    // The level last selected or moved to ("level", default 1).
    int getCurrentLevel() const;
    void setCurrentLevel(int level);

    // The highest unlocked level ("ml", default 1).
    int getMaxLevel() const;
    void setMaxLevel(int level);

    // Best score of a level ("score<level>", default 0).
    int getLevelMaxScore(int level) const;
    void setLevelMaxScore(int level, int score);
    // Stars of a level from its best score and its catalogue row; 0 when the catalogue has
    // no row for it.
    int getLevelStars(int level) const;

    // Lives ("life", default 5).
    int getLifeCount() const;
    // Stores n clamped to 0..kMaxLives. Dropping from full starts the refill clock: the
    // shortage time becomes now.
    void setLifeCount(int n);
    // setLifeCount(getLifeCount() + delta).
    void addLifeCount(int delta);
    // Adds the lives earned since the shortage time and carries the part of a period already
    // served. With the clock set back by a period or more, lives are taken (never below 0).
    void updateLifeCount();
    // Seconds since the shortage time, as a signed 32-bit number (for the countdown).
    int getLifeElapsedSeconds() const;

    // The time the next life is counted from, seconds since the epoch ("lst", default 0).
    int getLifeShortageTime() const;
    void setLifeShortageTime(int seconds);

    // Count of powerup k, 1 to 4 ("pu_<k>", default 3). No bound at either end.
    int getPowerUpCount(int k) const;
    void setPowerUpCount(int k, int n);
    void addPowerUpCount(int k, int delta);

    // Whether a level has earned its share reward ("lvs_<level>", default false).
    bool isLevelShared(int level) const;
    void setIsLevelShared(int level, bool shared);

    // Whether powerup k has been introduced to the player ("prop_intro_<k>", default false).
    bool isPropIntroed(int k) const;
    void setPropIntroed(int k, bool introed);

    // The level up to which the tutorial guide has been shown ("gl", default 0).
    int getGuideLevel() const;
    void setGuideLevel(int level);

    // Fruit popped ("popfruit", default 0).
    int getPopFruitCount() const;
    void setPopFruitCount(int count);

    // Whether reminders about lives are allowed ("notify", default true).
    bool isNotify() const;
    void setNotify(bool notify);

    // The shared coin balance and audio switches of GameData.
    int getCoinsCount() const;
    void setCoinsCount(int count);
    void addCoinsCount(int delta);
    bool isMusicOn() const;
    void setMusicOn(bool on);
    bool isSoundOn() const;
    void setSoundOn(bool on);

    // The level catalogue in file order; the index is the level number (0 is never selected).
    // Empty until the level map first reads the catalogue.
    std::vector<LevelItem>& levels() { return levels_; }
    const std::vector<LevelItem>& levels() const { return levels_; }
    // The catalogue row of a level, null when there is none.
    const LevelItem* levelItem(int level) const;

private:
    std::vector<LevelItem> levels_;
};

} // namespace passmode
