// The static checks of a level: its map and its catalogue row, with no game played. A level that
// passes can be won whatever the refill deals: every piece to bring down can only go where an
// exit waits, every part of the board gets new pieces, every objective asks for no more than the
// board holds and brings, and the row says what the map does.
#pragma once

#include "tools/levels/LevelSet.h"

#include <string>
#include <vector>

namespace levels {

struct Fault {
    int level = 0;
    std::string file;
    int x = -1, y = -1; // the board cell, x from the left and y from the bottom; -1 for none
    std::string what;
    // "share/map/81.tmx: level 81: cell (3, 2): what"
    std::string line() const;
};

std::vector<Fault> checkLevel(const Level& level);

} // namespace levels
