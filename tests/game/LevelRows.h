// Level catalogue rows made in a test.
#pragma once

#include "Classes/passmode/rules/LevelItem.h"

#include <optional>
#include <string>

namespace passmode::test {

// Level `stageid` with `moves` moves, its stars at a third, two thirds and all of `threestar`
// points, these objectives and these colours.
inline LevelItem levelRow(int stageid, int moves = 0, int threestar = 0,
                          std::optional<std::string> target = {},
                          std::optional<std::string> candy = {}) {
    LevelItem row;
    row.stageid = stageid;
    row.move = moves;
    row.onestar = threestar / 3;
    row.twostar = threestar * 2 / 3;
    row.threestar = threestar;
    row.target = std::move(target);
    row.candy = std::move(candy);
    return row;
}

} // namespace passmode::test
