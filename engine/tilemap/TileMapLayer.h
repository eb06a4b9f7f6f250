// One tile layer of a TileMap: a grid of gids drawn as one textured quad per tile.
//
// Tile coordinates are (column, row) with row 0 at the top, as the Tiled editor shows them; in
// the layer's node space the map's bottom-left corner is the origin, so tile (c, r) covers
// x from c * tileWidth and y from (rows - 1 - r) * tileHeight. Gids given and returned here
// have the editor's flip flags stripped; flipped tiles still draw flipped.
#pragma once

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"
#include "engine/tilemap/TmxMap.h"

#include <memory>
#include <vector>

namespace sugar {

// The tile sets of one map and their textures, shared by the map's layers.
struct TileMapTilesets {
    TmxMap sets;                             // the map with its tile sets (its layers left out)
    std::vector<RefPtr<Texture2D>> textures; // one per tile set; null when its image failed
};

class TileMapLayer : public Node {
public:
    static TileMapLayer* create(TmxLayer layer, std::shared_ptr<const TileMapTilesets> tilesets);
    bool init(TmxLayer layer, std::shared_ptr<const TileMapTilesets> tilesets);
    const char* kind() const override { return "TileMapLayer"; }
    // Adds "layer": its name.
    void describe(ValueMap& out) const override;

    const std::string& getLayerName() const { return layer_.name; }
    // Columns and rows.
    Size getLayerSize() const { return Size(float(layer_.width), float(layer_.height)); }
    // The layer's properties from the editor.
    const ValueMap& getProperties() const { return layer_.properties; }

    // The gid at the tile, 0 for an empty tile; 0 and a logged error outside the layer.
    uint32_t tileGIDAt(int column, int row) const;
    uint32_t tileGIDAt(const Vec2& tile) const { return tileGIDAt(int(tile.x), int(tile.y)); }
    // Puts the tile of that gid there (0 empties it). A coordinate outside the layer or a gid
    // that no tile set holds is logged and changes nothing.
    void setTileGID(uint32_t gid, int column, int row);
    void setTileGID(uint32_t gid, const Vec2& tile) { setTileGID(gid, int(tile.x), int(tile.y)); }
    // Empties the tile.
    void removeTileAt(int column, int row) { setTileGID(0, column, row); }
    void removeTileAt(const Vec2& tile) { removeTileAt(int(tile.x), int(tile.y)); }
    // The bottom-left corner of the tile in the layer's node space.
    Vec2 positionAt(int column, int row) const;
    Vec2 positionAt(const Vec2& tile) const { return positionAt(int(tile.x), int(tile.y)); }
    // The properties the editor gave the tile of that gid, null when it has none.
    const ValueMap* propertiesForGID(uint32_t gid) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    bool inside(int column, int row, const char* what) const;

    TmxLayer layer_;
    std::shared_ptr<const TileMapTilesets> tilesets_;
};

} // namespace sugar
