/*
 * Lookups from a stored gid to its cell, tile set and properties. Flip bits are stripped before
 * gids are compared, so callers may pass stored values as they are.
 */
#include "engine/tilemap/TmxMap.h"

namespace sugar {

bool TmxTileset::contains(uint32_t gid) const {
    uint32_t id = TmxMap::tileId(gid);
    if (id < firstGid) return false;
    // A count of 0 means unknown, which leaves the range open at the top.
    return tileCount <= 0 || id - firstGid < static_cast<uint32_t>(tileCount);
}

uint32_t TmxLayer::gidAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width || row >= height) return 0;
    size_t index = static_cast<size_t>(row) * width + column;
    return index < gids.size() ? gids[index] : 0;
}

const TmxLayer* TmxMap::layer(const std::string& name) const {
    for (const auto& l : layers)
        if (l.name == name) return &l;
    return nullptr;
}

const TmxTileset* TmxMap::tilesetFor(uint32_t gid) const {
    uint32_t id = tileId(gid);
    if (id == 0) return nullptr;
    const TmxTileset* best = nullptr;
    // Picks the set with the highest first gid not above id. With sets starting at 1 and 49, gid
    // 50 belongs to the second.
    for (const auto& t : tilesets)
        if (t.firstGid <= id && (!best || t.firstGid > best->firstGid)) best = &t;
    return best && best->contains(id) ? best : nullptr;
}

const ValueMap* TmxMap::tileProperties(uint32_t gid) const {
    const TmxTileset* set = tilesetFor(gid);
    if (!set) return nullptr;
    auto it = set->tileProperties.find(tileId(gid) - set->firstGid);
    return it == set->tileProperties.end() ? nullptr : &it->second;
}

} // namespace sugar
