// A TMX tile map (docs/tilemap.md) as a node: one TileMapLayer child per tile layer, in the
// file's drawing order, each found by its name. The tile sets and their textures are shared by
// the layers.
//
//     sugar::TileMap* map = sugar::TileMap::create("share/map/3.tmx");  // null when unreadable
//     sugar::TileMapLayer* start = map->layerNamed("start");
//     start->setVisible(false);
//     uint32_t gid = map->layerNamed("candy")->tileGIDAt(4, 0);
//     if (const sugar::ValueMap* p = map->propertiesForGID(gid)) { ... }
//
// The map's content size is its columns and rows times its tile size, in points; its anchor is
// the bottom-left corner like any node's.
#pragma once

#include "engine/scene/Node.h"
#include "engine/tilemap/TileMapLayer.h"

#include <memory>
#include <string>
#include <string_view>

namespace sugar {

class TileMap : public Node {
public:
    // Reads the map file (a name under the resource root, through the file look-up) and builds
    // its layers; null, with the errors logged, when the file is missing or not a map we read.
    static TileMap* create(const std::string& file);
    // The same from the text of a map; `file` names it in messages and tile-set images are
    // found next to it.
    static TileMap* createWithXml(std::string_view xml, const std::string& file);
    bool init(TmxMap map, const std::string& file);
    const char* kind() const override { return "TileMap"; }
    // Adds "file": the map's name.
    void describe(ValueMap& out) const override;

    // The tile layer of that name, or null.
    TileMapLayer* layerNamed(const std::string& name) const;
    // Columns and rows.
    Size getMapSize() const;
    // One tile's size in points.
    Size getTileSize() const;
    // The map's properties from the editor.
    const ValueMap& getProperties() const { return tilesets_->sets.properties; }
    // The properties the editor gave the tile of that gid (any tile set), null when it has none.
    const ValueMap* propertiesForGID(uint32_t gid) const;
    const std::string& getFile() const { return file_; }

private:
    std::string file_;
    std::shared_ptr<const TileMapTilesets> tilesets_;
    std::vector<TileMapLayer*> layers_; // children, in drawing order
};

} // namespace sugar
