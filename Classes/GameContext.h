// What the game holds beside the engine: the coin, sound and classic values (GameData), the
// adventure progress with its level catalogue (passmode::PassGameData) and the state of the
// classic game in play (its board and stage, ClassicState; what its screen shares,
// ClassicScreenState), which level map is live (passmode::g_pLevelLayer), the game's ties to
// its host (HostServices: the message bridge, analytics, build settings, community service) and
// the stand-ins a test may put in for the adventure game screen and the menu's check-in dialog
// (passmode::LevelStartMaker, CheckinDialogMaker), so that none outlives its test.
//
// The host makes one after its engine context and ends it before: making it installs it as the
// current one, which GameData::getInstance(), PassGameData::getInstance() and the g-names
// forward to, and ending it puts back the one that was current before. With none made,
// they reach fallbacks that live as long as the process (the level tool, fuzzers, benchmarks).
#pragma once

#include <memory>

class GameData;
struct ClassicState;
struct CheckinDialogMaker;
struct ClassicScreenState;
struct HostServices;
namespace passmode {
class PassGameData;
struct LevelStartMaker;
struct LiveLevelMap;
} // namespace passmode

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
    std::unique_ptr<ClassicState> classic_;
    std::unique_ptr<ClassicScreenState> classicScreen_;
    std::unique_ptr<passmode::LiveLevelMap> levelMap_;
    std::unique_ptr<HostServices> host_;
    std::unique_ptr<passmode::LevelStartMaker> levelStart_;
    std::unique_ptr<CheckinDialogMaker> checkinDialog_;
};
