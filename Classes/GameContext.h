// What the game holds beside the engine: the coin, sound and classic values (GameData) and the
// adventure progress with its level catalogue (passmode::PassGameData).
//
// The host makes one after its engine context and ends it before: making it installs it as the
// current one, which GameData::getInstance() and PassGameData::getInstance() forward to, and
// ending it puts back the one that was current before. With none made, they reach fallbacks
// that live as long as the process (the level tool, fuzzers, benchmarks).
#pragma once

#include <memory>

class GameData;
namespace passmode {
class PassGameData;
}

class GameContext {
public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The installed context, or null.
    static GameContext* current();

private:
    void installAll();

    GameContext* previous_;
    std::unique_ptr<GameData> data_;
    std::unique_ptr<passmode::PassGameData> adventure_;
};
