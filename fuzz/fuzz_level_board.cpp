// A level's starting board worked out from an arbitrary tile map: never a crash, and a board
// that is built keeps its own promises (pieces only on board cells, the ice it counts on iced
// candies, border codes of the cells around each corner).
// fuzz-links: wundo_game
#include "Classes/passmode/rules/LevelBoard.h"
#include "FuzzSupport.h"

#include "engine/tilemap/TmxParser.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    auto result = sugar::TmxParser::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "share/map/1.tmx");
    if (!result.ok()) return 0;
    passmode::LevelBoard board;
    if (!board.build(*result.map, {1, 2, 3, 4})) return 0;
    int iced = 0;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) {
            fuzzsupport::require(board.cellMap[x][y] == 0 || board.cellMap[x][y] == 1,
                                 "a cell is on the board or not");
            const auto& piece = board.pieceAt(x, y);
            if (!board.isBoardCell(x, y)) {
                fuzzsupport::require(!piece, "no piece off the board");
                continue;
            }
            if (piece && piece->stateIndex == -1) {
                fuzzsupport::require(piece->type >= 1 && piece->type <= 6, "only candies ice");
                ++iced;
            }
        }
    fuzzsupport::require(iced == board.iceCount, "the ice counted is the ice on the board");
    for (const auto& b : board.borders) {
        int code = (board.isBoardCell(b.c - 1, b.r) ? 1 : 0) |
                   (board.isBoardCell(b.c, b.r) ? 2 : 0) |
                   (board.isBoardCell(b.c - 1, b.r - 1) ? 4 : 0) |
                   (board.isBoardCell(b.c, b.r - 1) ? 8 : 0);
        fuzzsupport::require(b.code == code && code != 0, "a border piece matches its cells");
    }
    return 0;
}
