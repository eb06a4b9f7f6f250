// Reads the text of a TMX tile map (the Tiled editor's format, version 1.x; docs/tilemap.md)
// into a TmxMap, all or nothing; TileMap.h makes the node.
//
// Orthogonal, finite maps with embedded tile sets; layer data as XML tiles, CSV, base64, or
// base64 compressed with zlib or gzip. Object groups, image layers and the editor's own
// settings are skipped. Any problem (bad XML, an unsupported feature, corrupt layer data, a
// tile-set image outside the resource root) is logged as "file:line: what is wrong", listed in
// the result, and gives no map: a level is either read whole or not at all.
#pragma once

#include "engine/tilemap/TmxMap.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sugar {

class TmxParser {
public:
    // Largest map accepted, in tiles per side and in cells (a corrupt size must not make the
    // reader allocate gigabytes).
    static constexpr int kMaxSide = 4096;
    static constexpr long kMaxCells = 1L << 20;

    struct Result {
        std::optional<TmxMap> map;
        std::vector<std::string> errors;
        bool ok() const { return map.has_value(); }
    };

    // Parses the map text. `file` is the map's name under the resource root: tile-set images
    // are resolved against its folder, and it names the map in messages.
    static Result parse(std::string_view xml, const std::string& file);
};

} // namespace sugar
