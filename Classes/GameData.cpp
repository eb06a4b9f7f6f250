/*
 * Maps typed getters and setters onto string keys of the settings store. Each getter supplies its
 * own default and writes nothing, so a value that was never set stays absent from the store and
 * reads as the default every time. A getter and its setter have to name the same key, and the add
 * methods are a read followed by a write through that pair.
 */
#include "Classes/GameData.h"

#include "engine/base/Current.h"
#include "engine/platform/UserDefault.h"

namespace {

// Looked up again on each call, so no reference to the store is held between calls.
sugar::UserDefault& store() {
    return *sugar::UserDefault::getInstance();
}

} // namespace

GameData* GameData::getInstance() {
    // Resolves to the object the newest GameContext installed, so the pointer should not be kept
    // beyond that context.
    return sugar::Current<GameData>::get();
}

int GameData::getPropCount() const {
    return store().getIntegerForKey("prop", 10);
}

void GameData::setPropCount(int count) {
    store().setIntegerForKey("prop", count);
}

void GameData::addPropCount(int delta) {
    // On a new installation addPropCount(-3) reads the default 10 and stores 7.
    setPropCount(getPropCount() + delta);
}

int GameData::getMaxLevel() const {
    return store().getIntegerForKey(kClassicMaxLevelKey, 0);
}

void GameData::setMaxLevel(int level) {
    store().setIntegerForKey(kClassicMaxLevelKey, level);
}

int GameData::getCollectCandyCount() const {
    return store().getIntegerForKey("candy", 0);
}

void GameData::setCollectCandyCount(int count) {
    store().setIntegerForKey("candy", count);
}

void GameData::addCollectCandyCount(int delta) {
    setCollectCandyCount(getCollectCandyCount() + delta);
}

bool GameData::isGameSaved() const {
    return store().getBoolForKey("saved", false);
}

void GameData::setIsGameSaved(bool saved) {
    store().setBoolForKey("saved", saved);
}

int GameData::getScore() const {
    return store().getIntegerForKey("score", 0);
}

void GameData::setScore(int score) {
    store().setIntegerForKey("score", score);
}

int GameData::getHighScore() const {
    return store().getIntegerForKey("highscore", 0);
}

void GameData::setHighScore(int score) {
    store().setIntegerForKey("highscore", score);
}

int GameData::getStage() const {
    return store().getIntegerForKey("stage", 0);
}

void GameData::setStage(int stage) {
    store().setIntegerForKey("stage", stage);
}

std::string GameData::getBoard() const {
    return store().getStringForKey("board", "");
}

void GameData::setBoard(const std::string& board) {
    store().setStringForKey("board", board);
}

bool GameData::isMusicOn() const {
    return store().getBoolForKey("music", true);
}

void GameData::setMusicOn(bool on) {
    store().setBoolForKey("music", on);
}

bool GameData::isSoundOn() const {
    return store().getBoolForKey("sound", true);
}

void GameData::setSoundOn(bool on) {
    store().setBoolForKey("sound", on);
}
