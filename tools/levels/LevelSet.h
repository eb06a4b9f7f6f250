// The adventure levels as the game reads them, from a content folder: the catalogue rows of
// "share/stage.xml" and each level's tile map "share/map/<n>.tmx", read once and then only
// looked at, so many games may be played from them at once.
//
// Links the game's adventure rules, no screen. `LevelSet` reads the catalogue and the maps of a
// content folder; `checkLevel` (LevelCheck) finds what makes a level unfair without playing it;
// `LevelGame` plays one game through the adventure screen's own `LevelFlow` (refill per frame,
// turn end, bonus time, judgement, shuffles) on a clock of its own; `LevelBots` holds the weak
// and the strong bot. The level's judgement is the game's `judgeLevel` and the checker's column
// segments are `Refill::columnSegments`. The play source is per thread, so `play` runs games on
// several threads. docs/levels.md tells how to use it.
#pragma once

#include "Classes/passmode/rules/LevelItem.h"

#include "engine/tilemap/TmxMap.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace levels {

struct Level {
    int number = 0;
    std::string rowFile = "share/stage.xml";
    std::string mapFile;                    // "share/map/<n>.tmx"
    std::optional<passmode::LevelItem> row; // none when the catalogue has no row for it
    std::optional<sugar::TmxMap> map;       // none when the map cannot be read
    std::vector<std::string> mapErrors;
    std::vector<int> colours;
    std::vector<std::pair<int, int>> objectives; // (type, count) as the row writes them
};

class LevelSet {
public:
    // Reads the catalogue under `root` (a content folder like Resources/). False, with the
    // reason in `error`, when the catalogue cannot be read at all.
    bool load(const std::string& root, std::string& error);
    // Level n with its map read; the map's errors are kept in the level.
    const Level& level(int n);
    // The highest level number the catalogue has a row for.
    int count() const { return static_cast<int>(rows_.size()) - 1; }
    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::vector<passmode::LevelItem> rows_;
    std::vector<std::optional<Level>> levels_;
};

// The whole text of a file; none when it cannot be read.
std::optional<std::string> readFile(const std::string& path);

} // namespace levels
