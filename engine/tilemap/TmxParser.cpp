/*
 * Turns map text into a TmxMap by walking the XML once from the top element down. Each read step
 * checks its element and appends what is wrong to one shared error list, and a single entry there
 * is enough for run to withhold the map. Tile sets and layers are built as local values and moved
 * into the map only when their own checks pass. Elements are taken in document order, so a layer
 * is checked against the tile sets read before it.
 */
#include "engine/tilemap/TmxParser.h"

#include "engine/platform/ResourcePath.h"
#include "engine/platform/XmlDiagnostics.h"
#include "engine/tilemap/TileDataDecoder.h"

#include <tinyxml2.h>

#include <cstring>

namespace sugar {
namespace {

using tinyxml2::XMLElement;

// Holds references to the caller's file name and error list, so both must outlive the reader.
class Reader {
public:
    Reader(const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    std::optional<TmxMap> run(std::string_view xml) {
        tinyxml2::XMLDocument doc;
        const XMLElement* top =
            XmlDiagnostics::openTop(doc, xml, "map", errors_, "tile map", file_);
        if (!top) return std::nullopt;
        TmxMap map;
        readMap(*top, map);
        // The error list decides, not the state of the map: readMap has no return value and may
        // leave the map half filled. The list must therefore be empty when the reader starts.
        return errors_.empty() ? std::optional<TmxMap>(std::move(map)) : std::nullopt;
    }

private:
    void error(int line, const std::string& message) {
        XmlDiagnostics::report(errors_, "tile map", file_, line, message);
    }

    // A whole-number attribute in [low, high]; `fallback` when absent and not required.
    bool intAttribute(const XMLElement& e, const char* name, int low, int high, int& out,
                      bool required, int fallback = 0) {
        // Returns false only after reporting an error, so callers can give up without a message of
        // their own. An absent optional attribute counts as success and yields the fallback, which
        // is not checked against the range.
        const char* text = e.Attribute(name);
        if (!text) {
            if (required) error(e.GetLineNum(), std::string("<") + e.Name() + "> needs " + name);
            out = fallback;
            return !required;
        }
        // Read as 64 bits so that a number too large for int meets the range test before the cast
        // can narrow it.
        int64_t v;
        if (e.QueryInt64Attribute(name, &v) != tinyxml2::XML_SUCCESS || v < low || v > high) {
            error(e.GetLineNum(), std::string("bad ") + name + " \"" + text + "\" on <" + e.Name() +
                                      ">: expected a whole number from " + std::to_string(low) +
                                      " to " + std::to_string(high));
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }

    void readMap(const XMLElement& e, TmxMap& map) {
        const char* orientation = e.Attribute("orientation");
        if (!orientation || std::strcmp(orientation, "orthogonal") != 0) {
            error(e.GetLineNum(), std::string("orientation \"") + (orientation ? orientation : "") +
                                      "\" is not supported (orthogonal maps only)");
            return;
        }
        if (e.IntAttribute("infinite", 0) != 0) {
            error(e.GetLineNum(), "infinite maps are not supported");
            return;
        }
        // The results are joined with &= rather than &&, so the later attributes are still read
        // after a failure and one run reports every bad size.
        bool good = intAttribute(e, "width", 1, TmxParser::kMaxSide, map.width, true);
        good &= intAttribute(e, "height", 1, TmxParser::kMaxSide, map.height, true);
        good &= intAttribute(e, "tilewidth", 1, 4096, map.tileWidth, true);
        good &= intAttribute(e, "tileheight", 1, 4096, map.tileHeight, true);
        if (!good) return;
        // The side limit alone would let through 4096 * 4096 = 16777216 cells, sixteen times the
        // cell limit; 1024 * 1024 = 1048576 is just accepted. The test comes before any layer is
        // read, as cell counts follow from these sizes.
        if (static_cast<long>(map.width) * map.height > TmxParser::kMaxCells) {
            error(e.GetLineNum(),
                  "the map has more than " + std::to_string(TmxParser::kMaxCells) + " cells");
            return;
        }
        // Reading goes on after a faulty child, so errors from several tile sets and layers can be
        // gathered in one pass.
        for (const XMLElement* c = e.FirstChildElement(); c; c = c->NextSiblingElement()) {
            const char* name = c->Name();
            if (std::strcmp(name, "properties") == 0)
                readProperties(*c, map.properties);
            else if (std::strcmp(name, "tileset") == 0)
                readTileset(*c, map);
            else if (std::strcmp(name, "layer") == 0)
                readLayer(*c, map);
            else if (std::strcmp(name, "group") == 0)
                error(c->GetLineNum(), "group layers are not supported; ungroup the layers");
            // Object groups, image layers and editor settings do not affect the tiles.
        }
    }

    // Adds to out and leaves other entries alone; a repeated name overwrites the earlier value. A
    // bad property is reported and skipped, and the loop goes on to the next one.
    void readProperties(const XMLElement& e, ValueMap& out) {
        for (const XMLElement* p = e.FirstChildElement("property"); p;
             p = p->NextSiblingElement("property")) {
            const char* name = p->Attribute("name");
            if (!name) {
                error(p->GetLineNum(), "a <property> needs a name");
                continue;
            }
            const char* type = p->Attribute("type");
            const char* text = p->Attribute("value");
            if (!text) text = p->GetText(); // multi-line strings are written as element text
            if (!text) text = "";
            std::string t = type ? type : "string";
            // Numbers are parsed from the value attribute alone; the element text found above
            // serves only the message here, so a number written as element text is an error.
            if (t == "int") {
                int64_t v;
                if (p->QueryInt64Attribute("value", &v) != tinyxml2::XML_SUCCESS) {
                    error(p->GetLineNum(),
                          std::string("property \"") + name + "\" is not an int: \"" + text + "\"");
                    continue;
                }
                out[name] = Value(v);
            } else if (t == "float") {
                double v;
                if (p->QueryDoubleAttribute("value", &v) != tinyxml2::XML_SUCCESS) {
                    error(p->GetLineNum(), std::string("property \"") + name +
                                               "\" is not a float: \"" + text + "\"");
                    continue;
                }
                out[name] = Value(v);
            } else if (t == "bool") {
                // Text other than "true" or "1" reads as false, without an error.
                out[name] = Value(std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0);
            } else {
                out[name] = Value(std::string(text)); // string, color, file, object
            }
        }
    }

    void readTileset(const XMLElement& e, TmxMap& map) {
        TmxTileset set;
        int firstGid = 0;
        // The upper limit is the largest number that fits below the three flip bits, so a first
        // gid cannot be mistaken for a flipped tile.
        if (!intAttribute(e, "firstgid", 1, 0x1FFFFFFF, firstGid, true)) return;
        set.firstGid = static_cast<uint32_t>(firstGid);
        if (e.Attribute("source")) {
            error(e.GetLineNum(), std::string("external tile set \"") + e.Attribute("source") +
                                      "\" is not supported; embed it in the map");
            return;
        }
        // Compared with the last set that was accepted. Equal first gids are refused too, since
        // two sets would then claim the same tiles.
        if (!map.tilesets.empty() && set.firstGid <= map.tilesets.back().firstGid) {
            error(e.GetLineNum(), "tile sets must come in increasing firstgid order");
            return;
        }
        set.name = e.Attribute("name") ? e.Attribute("name") : "";
        bool good = intAttribute(e, "tilewidth", 1, 4096, set.tileWidth, true);
        good &= intAttribute(e, "tileheight", 1, 4096, set.tileHeight, true);
        good &= intAttribute(e, "spacing", 0, 4096, set.spacing, false);
        good &= intAttribute(e, "margin", 0, 4096, set.margin, false);
        good &= intAttribute(e, "tilecount", 0, 1 << 24, set.tileCount, false);
        good &= intAttribute(e, "columns", 0, 1 << 16, set.columns, false);
        if (!good) return;
        if (const XMLElement* image = e.FirstChildElement("image")) {
            const char* source = image->Attribute("source");
            // The path is resolved against the map's own name, and an empty result covers both a
            // missing source and one that cannot be resolved.
            auto resolved = source ? ResourcePath::resolve(file_, source) : std::nullopt;
            if (!resolved) {
                error(image->GetLineNum(),
                      std::string("tile-set image \"") + (source ? source : "") +
                          "\" must be a file inside the resource folder, relative to the map");
                return;
            }
            set.image = *resolved;
            good &= intAttribute(*image, "width", 0, 1 << 16, set.imageWidth, false);
            good &= intAttribute(*image, "height", 0, 1 << 16, set.imageHeight, false);
            if (!good) return;
            // Works out the columns when the map leaves them out. The last tile has no gap after
            // it, so one spacing is added before dividing: for an image 265 wide with margin 1,
            // spacing 1 and 32-pixel tiles, (265 - 2 + 1) / 33 = 8. The divisor is at least 1
            // because the tile width is. Without an image width, columns stays 0 and the layer
            // draws nothing from this set.
            if (set.columns == 0 && set.imageWidth > 0)
                set.columns =
                    (set.imageWidth - 2 * set.margin + set.spacing) / (set.tileWidth + set.spacing);
        }
        for (const XMLElement* t = e.FirstChildElement("tile"); t;
             t = t->NextSiblingElement("tile")) {
            int id = 0;
            if (!intAttribute(*t, "id", 0, 0x1FFFFFFF, id, true)) continue;
            // Keyed by the id within the set, not by gid; TmxMap::tileProperties subtracts the
            // first gid to match. A tile without a properties element gets no entry, so its lookup
            // gives null.
            if (const XMLElement* props = t->FirstChildElement("properties"))
                readProperties(*props, set.tileProperties[static_cast<uint32_t>(id)]);
        }
        // Only a set that reaches this point is known to checkGids. When a set is rejected, layers
        // that use it may report their gids as well.
        map.tilesets.push_back(std::move(set));
    }

    void readLayer(const XMLElement& e, TmxMap& map) {
        TmxLayer layer;
        layer.name = e.Attribute("name") ? e.Attribute("name") : "";
        int line = e.GetLineNum();
        // A layer that leaves out its size takes the map's. One that states a size must match it
        // exactly, as tested below.
        bool good = intAttribute(e, "width", 1, TmxParser::kMaxSide, layer.width, false, map.width);
        good &= intAttribute(e, "height", 1, TmxParser::kMaxSide, layer.height, false, map.height);
        if (!good) return;
        if (layer.width != map.width || layer.height != map.height) {
            error(line, "layer \"" + layer.name + "\" is not the size of the map");
            return;
        }
        layer.visible = e.IntAttribute("visible", 1) != 0;
        layer.opacity = e.FloatAttribute("opacity", 1.0f);
        // Written as a negated range so that a NaN, for which both comparisons are false, is
        // refused too.
        if (!(layer.opacity >= 0 && layer.opacity <= 1)) {
            error(line, "layer \"" + layer.name + "\" has an opacity outside 0..1");
            return;
        }
        if (const XMLElement* props = e.FirstChildElement("properties"))
            readProperties(*props, layer.properties);
        const XMLElement* data = e.FirstChildElement("data");
        if (!data) {
            error(line, "layer \"" + layer.name + "\" has no <data>");
            return;
        }
        if (data->FirstChildElement("chunk")) {
            error(data->GetLineNum(), "layer \"" + layer.name + "\" is in chunks (infinite map)");
            return;
        }
        if (!readData(*data, layer)) return;
        checkGids(*data, layer, map);
        map.layers.push_back(std::move(layer));
    }

    // Picks the decoder from the encoding and compression attributes and has it fill layer.gids.
    // Unsupported combinations set why without decoding, and the single report at the end adds the
    // layer's name and the line of the data element.
    bool readData(const XMLElement& data, TmxLayer& layer) {
        const size_t count = static_cast<size_t>(layer.width) * layer.height;
        const char* encoding = data.Attribute("encoding");
        const char* compression = data.Attribute("compression");
        const char* text = data.GetText();
        std::string_view body = text ? text : "";
        std::string why;
        bool ok = false;
        if (!encoding) {
            if (compression)
                why = "compression needs base64 encoding";
            else
                ok = readXmlTiles(data, count, layer.gids, why);
        } else if (std::strcmp(encoding, "csv") == 0) {
            if (compression)
                why = "CSV data cannot be compressed";
            else
                ok = TileDataDecoder::decodeCsv(body, count, layer.gids, why);
        } else if (std::strcmp(encoding, "base64") == 0) {
            TileDataDecoder::Compression c = TileDataDecoder::Compression::None;
            if (!compression)
                c = TileDataDecoder::Compression::None;
            else if (std::strcmp(compression, "zlib") == 0)
                c = TileDataDecoder::Compression::Zlib;
            else if (std::strcmp(compression, "gzip") == 0)
                c = TileDataDecoder::Compression::Gzip;
            else
                why = std::string("compression \"") + compression + "\" is not supported";
            // why is still empty here unless the compression was unknown, so it doubles as the
            // sign that c is valid.
            if (why.empty()) ok = TileDataDecoder::decodeBase64(body, c, count, layer.gids, why);
        } else {
            why = std::string("encoding \"") + encoding + "\" is not supported";
        }
        if (!ok) error(data.GetLineNum(), "layer \"" + layer.name + "\": " + why);
        return ok;
    }

    bool readXmlTiles(const XMLElement& data, size_t count, std::vector<uint32_t>& gids,
                      std::string& why) {
        gids.clear();
        for (const XMLElement* t = data.FirstChildElement("tile"); t;
             t = t->NextSiblingElement("tile")) {
            // Tested before the append, so gids cannot grow past the layer's cell count however
            // many elements follow.
            if (gids.size() == count) {
                why = "more <tile> entries than cells";
                return false;
            }
            // An element without a gid attribute is an empty cell.
            gids.push_back(t->UnsignedAttribute("gid", 0));
        }
        if (gids.size() != count) {
            why = std::to_string(gids.size()) + " <tile> entries where the layer has " +
                  std::to_string(count) + " cells";
            return false;
        }
        return true;
    }

    // A gid that no tile set holds would draw nothing and read as garbage: report the first.
    void checkGids(const XMLElement& data, const TmxLayer& layer, const TmxMap& map) {
        for (size_t i = 0; i < layer.gids.size(); ++i) {
            // The gid is looked up with its flip bits on, as tilesetFor strips them, but reported
            // without them. Cell 9 of a layer 4 wide is named as column 1, row 2.
            uint32_t gid = layer.gids[i];
            if (TmxMap::tileId(gid) != 0 && !map.tilesetFor(gid)) {
                error(data.GetLineNum(),
                      "layer \"" + layer.name + "\": gid " + std::to_string(TmxMap::tileId(gid)) +
                          " at column " + std::to_string(i % layer.width) + ", row " +
                          std::to_string(i / layer.width) + " is in no tile set");
                // Stops at the first bad gid, since a missing tile set could otherwise give one
                // message for each of a million cells.
                return;
            }
        }
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
};

} // namespace

TmxParser::Result TmxParser::parse(std::string_view xml, const std::string& file) {
    Result result;
    // The reader writes straight into result.errors, so the messages are in place whether or not a
    // map comes back.
    Reader reader(file, result.errors);
    result.map = reader.run(xml);
    return result;
}

} // namespace sugar
