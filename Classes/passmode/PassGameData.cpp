/*
 * Reads and writes the adventure progress straight through to the settings store, and passes coins
 * and audio switches on to GameData. Defaults are supplied at read time, so an absent key stays
 * absent until a setter runs. The lives clock rests on two stored values, the count and the
 * shortage time: setLifeCount stamps the time when the count falls from full, and updateLifeCount
 * later turns the elapsed time into lives and moves the stamp forward.
 */
#include "Classes/passmode/PassGameData.h"

#include "Classes/GameData.h"

#include "engine/base/Clock.h"
#include "engine/base/Current.h"
#include "engine/platform/UserDefault.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace passmode {
namespace {

sugar::UserDefault& store() {
    return *sugar::UserDefault::getInstance();
}

// A per-level or per-powerup key: the prefix followed by the decimal number.
std::string numbered(const char* prefix, int n) {
    return prefix + std::to_string(n);
}

// The wall clock in whole seconds, as the 32-bit number the store keeps.
int32_t nowSeconds() {
    return static_cast<int32_t>(sugar::wallClock().nowSeconds());
}

} // namespace

// At an exact multiple of the period this gives the full 1500, never 0; 1600 elapsed gives 1400. A
// negative elapsed time adds to the wait: -100 gives 1600.
int secondsToNextLife(int elapsed) {
    return kLifeRefillSeconds - elapsed % kLifeRefillSeconds;
}

// With 3 lives and 1600 seconds elapsed, 1400 are left and the text is "23:20".
std::string lifeCountdownText(int lives, int elapsed) {
    if (lives >= kMaxLives) return "00:00";
    int left = secondsToNextLife(elapsed);
    char text[32];
    std::snprintf(text, sizeof text, "%d:%02d", left / 60, left % 60);
    return text;
}

PassGameData* PassGameData::getInstance() {
    return sugar::Current<PassGameData>::get();
}

int PassGameData::getInt(const char* key) const {
    return store().getIntegerForKey(key, 0);
}

void PassGameData::setInt(const char* key, int value) {
    store().setIntegerForKey(key, value);
}

int PassGameData::getCurrentLevel() const {
    return store().getIntegerForKey("level", 1);
}

void PassGameData::setCurrentLevel(int level) {
    setInt("level", level);
}

int PassGameData::getMaxLevel() const {
    return store().getIntegerForKey("ml", 1);
}

void PassGameData::setMaxLevel(int level) {
    setInt("ml", level);
}

int PassGameData::getLevelMaxScore(int level) const {
    return getInt(numbered("score", level).c_str());
}

void PassGameData::setLevelMaxScore(int level, int score) {
    setInt(numbered("score", level).c_str(), score);
}

// The stars are worked out on each call and not stored, so they read 0 for every level until the
// catalogue is loaded, whatever the best score.
int PassGameData::getLevelStars(int level) const {
    const LevelItem* item = levelItem(level);
    return item ? starsForScore(getLevelMaxScore(level), *item) : 0;
}

int PassGameData::getLifeCount() const {
    return store().getIntegerForKey("life", kMaxLives);
}

// The old count has to be read before the new one is written, because only the step from full to
// below full restarts the clock. Going from 4 to 3 keeps the running period, so the player does
// not lose time already waited.
void PassGameData::setLifeCount(int n) {
    int lives = std::clamp(n, 0, kMaxLives);
    // A count stored above the maximum (written with setInt) counts as full.
    if (getLifeCount() >= kMaxLives && lives < kMaxLives) setLifeShortageTime(nowSeconds());
    setInt("life", lives);
}

void PassGameData::addLifeCount(int delta) {
    // The sum is made in 64 bits so that a large delta cannot overflow before the clamp.
    setLifeCount(static_cast<int>(
        std::clamp<int64_t>(int64_t{getLifeCount()} + delta, INT32_MIN, INT32_MAX)));
}

// With 2 lives and 3100 seconds elapsed, two lives are added and the stamp becomes now minus 100,
// so the next life is due in 1400 seconds. While the lives are full the stamp is left alone, as
// the next drop from full overwrites it.
void PassGameData::updateLifeCount() {
    if (getLifeCount() >= kMaxLives) return;
    int32_t now = nowSeconds();
    int32_t elapsed = static_cast<int32_t>(int64_t{now} - getLifeShortageTime());
    // The count is below the maximum here, so this call cannot restamp the shortage time itself.
    // Surplus periods are cut off by the clamp in setLifeCount.
    addLifeCount(elapsed / kLifeRefillSeconds);
    setLifeShortageTime(static_cast<int32_t>(int64_t{now} - elapsed % kLifeRefillSeconds));
}

int PassGameData::getLifeElapsedSeconds() const {
    return static_cast<int32_t>(int64_t{nowSeconds()} - getLifeShortageTime());
}

int PassGameData::getLifeShortageTime() const {
    return getInt("lst");
}

void PassGameData::setLifeShortageTime(int seconds) {
    setInt("lst", seconds);
}

// An unwritten count reads as 3, so the first addPowerUpCount of -1 stores 2.
int PassGameData::getPowerUpCount(int k) const {
    return store().getIntegerForKey(numbered("pu_", k).c_str(), 3);
}

void PassGameData::setPowerUpCount(int k, int n) {
    setInt(numbered("pu_", k).c_str(), n);
}

void PassGameData::addPowerUpCount(int k, int delta) {
    setPowerUpCount(k, getPowerUpCount(k) + delta);
}

bool PassGameData::isLevelShared(int level) const {
    return store().getBoolForKey(numbered("lvs_", level).c_str(), false);
}

void PassGameData::setIsLevelShared(int level, bool shared) {
    store().setBoolForKey(numbered("lvs_", level).c_str(), shared);
}

bool PassGameData::isPropIntroed(int k) const {
    return store().getBoolForKey(numbered("prop_intro_", k).c_str(), false);
}

void PassGameData::setPropIntroed(int k, bool introed) {
    store().setBoolForKey(numbered("prop_intro_", k).c_str(), introed);
}

int PassGameData::getGuideLevel() const {
    return getInt("gl");
}

void PassGameData::setGuideLevel(int level) {
    setInt("gl", level);
}

int PassGameData::getPopFruitCount() const {
    return getInt("popfruit");
}

void PassGameData::setPopFruitCount(int count) {
    setInt("popfruit", count);
}

bool PassGameData::isNotify() const {
    return store().getBoolForKey("notify", true);
}

void PassGameData::setNotify(bool notify) {
    store().setBoolForKey("notify", notify);
}

int PassGameData::getCoinsCount() const {
    return GameData::getInstance()->getPropCount();
}

void PassGameData::setCoinsCount(int count) {
    GameData::getInstance()->setPropCount(count);
}

void PassGameData::addCoinsCount(int delta) {
    GameData::getInstance()->addPropCount(delta);
}

bool PassGameData::isMusicOn() const {
    return GameData::getInstance()->isMusicOn();
}

void PassGameData::setMusicOn(bool on) {
    GameData::getInstance()->setMusicOn(on);
}

bool PassGameData::isSoundOn() const {
    return GameData::getInstance()->isSoundOn();
}

void PassGameData::setSoundOn(bool on) {
    GameData::getInstance()->setSoundOn(on);
}

// The pointer leads into the catalogue vector, so it must not be kept across a change to levels()
// that moves or removes rows.
const LevelItem* PassGameData::levelItem(int level) const {
    if (level < 0 || static_cast<size_t>(level) >= levels_.size()) return nullptr;
    return &levels_[static_cast<size_t>(level)];
}

} // namespace passmode
