// Adventure boards in play drawn as nine rows of text, top row (y = 8) first, one character a
// cell: '.' no board cell, '_' an empty board cell, '1'..'6' a candy, 'a'..'f' an asleep one,
// 'A'..'F' an iced one, 'S' column special, 'Z' row-and-column special, 'W' cross special,
// 'o' cookie, 'O' two-layer cookie, '#' cookie block, 'n' bread, 'N' two-layer bread, 'h' hard
// bread, 'q' chocolate, 'x' piece to bring down, 'k' cake, '7' a piece drawn like a candy.
// Rows shorter than nine leave the rest off the board; missing rows too. Cell kinds the same
// way: 'P' producer, 'E' end, 'X' exit, 'B' begin, anything else plain.
#pragma once

#include "Classes/passmode/Candy.h"
#include "Classes/passmode/rules/BoardRules.h"
#include "Classes/passmode/rules/LevelBoard.h"

#include <map>
#include <string>
#include <vector>

namespace passmode::test {

using Rows = std::vector<std::string>;

inline const std::map<char, LevelBoard::Piece>& pieceChars() {
    static const std::map<char, LevelBoard::Piece> chars = [] {
        std::map<char, LevelBoard::Piece> m = {{'S', {1001, 0}}, {'Z', {1002, 0}}, {'W', {1003, 0}},
                                               {'o', {1007, 0}}, {'O', {1008, 0}}, {'#', {1009, 0}},
                                               {'n', {1021, 0}}, {'N', {1022, 0}}, {'h', {1023, 0}},
                                               {'q', {1031, 0}}, {'x', {1101, 0}}, {'k', {1301, 0}},
                                               {'7', {7, 0}}};
        for (int c = 1; c <= 6; ++c) {
            m[static_cast<char>('0' + c)] = {c, 0};
            m[static_cast<char>('a' + c - 1)] = {c, 1};
            m[static_cast<char>('A' + c - 1)] = {c, -1};
        }
        return m;
    }();
    return chars;
}

inline LevelBoard boardOf(const Rows& rows, const Rows& kinds = {}) {
    LevelBoard b;
    for (int t = 0; t < 9 && t < static_cast<int>(rows.size()); ++t)
        for (int x = 0; x < 9 && x < static_cast<int>(rows[t].size()); ++x) {
            char ch = rows[t][x];
            if (ch == '.') continue;
            b.cellMap[x][8 - t] = 1;
            if (ch != '_') b.pieces[x][8 - t] = pieceChars().at(ch);
        }
    for (int t = 0; t < 9 && t < static_cast<int>(kinds.size()); ++t)
        for (int x = 0; x < 9 && x < static_cast<int>(kinds[t].size()); ++x) {
            static const std::map<char, int> k = {{'P', LevelBoard::kProducer},
                                                  {'E', LevelBoard::kEnd},
                                                  {'X', LevelBoard::kExit},
                                                  {'B', LevelBoard::kBegin}};
            auto it = k.find(kinds[t][x]);
            if (it != k.end()) b.cellKind[x][8 - t] = it->second;
        }
    return b;
}

// The board drawn back in the same characters (rows of nine, trailing off-board cells kept).
inline Rows rowsOf(const LevelBoard& b) {
    Rows rows;
    for (int t = 0; t < 9; ++t) {
        std::string row;
        for (int x = 0; x < 9; ++x) {
            int y = 8 - t;
            char ch = '.';
            if (b.cellMap[x][y]) ch = '_';
            if (const auto& p = b.pieces[x][y]) {
                ch = '?';
                for (const auto& [c, piece] : pieceChars())
                    if (piece == *p) ch = c;
            }
            row += ch;
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows as drawn by rowsOf, padded to nine full rows of nine.
inline Rows full(Rows rows) {
    rows.resize(9);
    for (auto& r : rows) r.resize(9, '.');
    return rows;
}

inline std::vector<PlayEvent> eventsOf(const BoardRules& rules, PlayEvent::Kind kind) {
    std::vector<PlayEvent> out;
    for (const auto& e : rules.events)
        if (e.kind == kind) out.push_back(e);
    return out;
}

inline bool soundPlayed(const BoardRules& rules, const std::string& name) {
    for (const auto& e : rules.events)
        if (e.kind == PlayEvent::Sound && name == e.name) return true;
    return false;
}

} // namespace passmode::test
