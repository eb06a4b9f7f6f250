// A tile map in the Tiled editor's TMX format, as plain data: what TmxParser reads and what
// the TileMap node draws. Orthogonal maps only.
//
// Tile coordinates count columns from the left and rows from the top, as the editor shows
// them. A gid of 0 is an empty cell; the top three bits of a stored gid are the editor's flip
// flags and are kept, `TmxMap::tileId` strips them.
#pragma once

#include "engine/base/Value.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace sugar {

struct TmxTileset {
    uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    std::string image; // resolved against the map's folder; empty when the set has none
    int imageWidth = 0, imageHeight = 0;
    std::map<uint32_t, ValueMap> tileProperties; // by local tile id

    // Whether the gid (flags stripped) falls in this set's range.
    bool contains(uint32_t gid) const;
};

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    ValueMap properties;
    std::vector<uint32_t> gids; // row by row from the top, width * height entries

    // The stored gid at (column, row), flags included; 0 outside the layer.
    uint32_t gidAt(int column, int row) const;
};

struct TmxMap {
    static constexpr uint32_t kFlipFlags = 0xE0000000u;

    int width = 0, height = 0;         // in tiles
    int tileWidth = 0, tileHeight = 0; // in points
    ValueMap properties;
    std::vector<TmxTileset> tilesets; // in file order (ascending first gid)
    std::vector<TmxLayer> layers;     // in drawing order, bottom first

    // The gid without the flip flags.
    static uint32_t tileId(uint32_t gid) { return gid & ~kFlipFlags; }

    // The layer of that name, or null.
    const TmxLayer* layer(const std::string& name) const;
    // The tile set that holds the gid, or null (gid 0, or beyond every set).
    const TmxTileset* tilesetFor(uint32_t gid) const;
    // The properties the editor gave the tile of that gid; null when it has none.
    const ValueMap* tileProperties(uint32_t gid) const;
};

} // namespace sugar
