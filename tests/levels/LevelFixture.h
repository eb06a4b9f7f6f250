// Levels made in a test: a 9 x 9 map drawn as text, row by row from the top, and a catalogue
// row.
#pragma once

#include "tools/levels/LevelSet.h"

#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/SlotItem.h"

#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxParser.h"

#include <map>
#include <string>
#include <vector>

namespace levels::test {

using Rows = std::vector<std::string>; // nine rows of nine characters, the top row first

// Board cells: '#'. Start: 'P' producer, 'E' end, 'X' exit, 'B' begin. Block: 'x' and 'y' the
// pieces to bring down 1101 and 1102, 'c' cookie, 'k' cookie block, 'b' bread. Ice: 'i'.
inline std::string layer(const char* name, const Rows& rows, bool visible = true) {
    static const std::map<char, int> gids = {{'#', 1},  {'P', 58}, {'E', 59}, {'X', 60},
                                             {'B', 61}, {'x', 9},  {'y', 10}, {'c', 5},
                                             {'k', 7},  {'b', 13}, {'i', 3}};
    std::string csv;
    for (int t = 0; t < 9; ++t)
        for (int x = 0; x < 9; ++x) {
            const char c = t < static_cast<int>(rows.size()) && x < static_cast<int>(rows[t].size())
                               ? rows[t][x]
                               : '.';
            csv += std::to_string(gids.count(c) ? gids.at(c) : 0);
            csv += t == 8 && x == 8 ? "\n" : ",";
        }
    return std::string(" <layer name=\"") + name + "\" width=\"9\" height=\"9\"" +
           (visible ? "" : " visible=\"0\"") + ">\n  <data encoding=\"csv\">\n" + csv +
           "</data>\n </layer>\n";
}

inline std::string tmx(const Rows& title, const Rows& start, const Rows& block = {},
                       const Rows& ice = {}) {
    return "<?xml version=\"1.0\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" "
           "renderorder=\"right-down\" width=\"9\" height=\"9\" tilewidth=\"35\" "
           "tileheight=\"35\" infinite=\"0\">\n <tileset firstgid=\"1\" name=\"tiles\" "
           "tilewidth=\"70\" tileheight=\"70\" tilecount=\"64\" columns=\"8\">\n  <image "
           "source=\"../tiles/tiles.png\" width=\"560\" height=\"560\"/>\n </tileset>\n" +
           layer("title", title) + layer("block", block) + layer("ice", ice) +
           layer("start", start, false) + "</map>\n";
}

// Level 7 from the map text and a row with these objectives (and moves, stars, colours).
inline Level makeLevel(const std::string& map, const std::string& target,
                       const std::string& extra = "<move>20</move><onestar>100</onestar>"
                                                  "<twostar>200</twostar><threestar>300"
                                                  "</threestar><candy>1,2,3,4</candy>") {
    Level level;
    level.number = 7;
    level.mapFile = "share/map/7.tmx";
    std::string rows = "<stages>";
    for (int i = 0; i < 7; ++i)
        rows += "<s><stageid>" + std::to_string(i) +
                "</stageid><move>1</move><onestar>1</onestar><twostar>2</twostar>"
                "<threestar>3</threestar><candy>1</candy></s>";
    rows += "<s><stageid>7</stageid>" + extra + "<target>" + target + "</target></s></stages>";
    auto parsed = passmode::LevelCatalogue::parse(rows, "share/stage.xml");
    if (parsed.size() == 8) level.row = parsed[7];
    level.colours = passmode::levelColours(level.row->candy);
    for (const auto& slot : passmode::slotsForTarget(level.row->target))
        level.objectives.emplace_back(slot.candyType, slot.count);
    auto result = sugar::TmxParser::parse(map, level.mapFile);
    level.map = std::move(result.map);
    level.mapErrors = std::move(result.errors);
    return level;
}

inline const Rows kFull = {"#########", "#########", "#########", "#########", "#########",
                           "#########", "#########", "#########", "#########"};

} // namespace levels::test
