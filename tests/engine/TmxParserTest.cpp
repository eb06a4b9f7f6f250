/*
 * Feeds map texts to the parser and checks the parsed map or the first error it reports. Helpers
 * build the input: gids are packed into bytes, optionally compressed, turned into base64 and
 * placed in a full map document, so that every encoding carries the same six gids. One of these
 * has its top bit set, which makes sure that flip flags survive reading. The bad inputs are made
 * by damaging or shortening the same material, and a last test checks the base64 decoder alone.
 */
#include "engine/tilemap/TmxParser.h"
#include "engine/tilemap/TileDataDecoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

using sugar::TmxParser;

// The 3 x 2 layer every encoding below carries: row 0 on top.
const std::vector<uint32_t> kGids = {1, 0, 3, 2, 0x80000001u, 4};

// Three bytes make 24 bits, written as four digits of six bits each, and "=" stands in for digits
// that have no byte behind them. The single byte "A" is 0x41, which gives 16 and 16, so the result
// is "QQ==".
std::string base64(const std::string& bytes) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its
        // sign over the higher bits and spoil the other digits.
        uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// The lowest byte comes first whatever the machine's own order, so 0x80000001 becomes 01 00 00 80.
// Six gids make 24 bytes.
std::string littleEndian(const std::vector<uint32_t>& gids) {
    std::string bytes;
    for (uint32_t g : gids)
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((g >> (8 * i)) & 0xFF);
    return bytes;
}

// windowBits 15 writes a zlib stream, 15 + 16 a gzip one.
std::string deflate(const std::string& bytes, int windowBits) {
    // Zeroed allocator fields make zlib use its own default allocation.
    z_stream zs{};
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // The room is enough for the whole stream, so a single call with Z_FINISH can complete it.
    std::string out(deflateBound(&zs, bytes.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = static_cast<uInt>(bytes.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    // The argument types pick zlib's own function here, not this helper of the same name.
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // The buffer was larger than needed; unused zero bytes at its end would otherwise be encoded
    // as part of the data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A 3 x 2 map of 35-point tiles with two tile sets and one layer holding `data`.
std::string map(const std::string& data, const std::string& extraLayer = "") {
    // The first set holds gids 1 to 3 and the second 4 and 5, so 6 is the first gid in no set.
    // Tile ids count from 0 within their set: id 2 of "cells" is gid 3, and id 0 of "blocks" is
    // gid 4. The tests rely on these numbers.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" orientation="orthogonal" renderorder="right-down" width="3" height="2"
     tilewidth="35" tileheight="35" infinite="0">
 <properties><property name="level" type="int" value="7"/></properties>
 <tileset firstgid="1" name="cells" tilewidth="35" tileheight="35" tilecount="3" columns="3">
  <image source="../tiles/cells.png" width="105" height="35"/>
  <tile id="2"><properties>
   <property name="color" type="int" value="3"/>
   <property name="note" value="red"/>
  </properties></tile>
 </tileset>
 <tileset firstgid="4" name="blocks" tilewidth="35" tileheight="35" tilecount="2" columns="2">
  <image source="blocks.png" width="70" height="35"/>
  <tile id="0"><properties><property name="sleep" type="int" value="2"/></properties></tile>
 </tileset>
 <layer id="1" name="candy" width="3" height="2" opacity="0.5">
  <properties><property name="solid" type="bool" value="true"/></properties>
  )" + data +
           R"(
 </layer>
 <objectgroup id="2" name="notes"/>
)" + extraLayer +
           R"(
</map>
)";
}

std::string csv() {
    // 2147483649 is 0x80000001 in decimal, the flipped tile 1 of kGids.
    return "<data encoding=\"csv\">\n1,0,3,\n2,2147483649,4\n</data>";
}

TEST(TmxParser, EveryLayerEncodingGivesTheSameGids) {
    std::string raw = littleEndian(kGids);
    // In the XML form a <tile/> without a gid stands for an empty cell. The plain base64 case has
    // line breaks and spaces around its data, which must be skipped.
    struct Case {
        const char* what;
        std::string data;
    } cases[] = {
        {"xml", "<data><tile gid=\"1\"/><tile/><tile gid=\"3\"/><tile gid=\"2\"/><tile "
                "gid=\"2147483649\"/><tile gid=\"4\"/></data>"},
        {"csv", csv()},
        {"base64", "<data encoding=\"base64\">\n   " + base64(raw) + "\n  </data>"},
        {"base64+zlib",
         "<data encoding=\"base64\" compression=\"zlib\">" + base64(deflate(raw, 15)) + "</data>"},
        {"base64+gzip", "<data encoding=\"base64\" compression=\"gzip\">" +
                            base64(deflate(raw, 15 + 16)) + "</data>"},
    };
    for (const auto& c : cases) {
        auto result = TmxParser::parse(map(c.data), "share/map/1.tmx");
        ASSERT_TRUE(result.ok()) << c.what << ": " << result.errors.at(0);
        const auto* layer = result.map->layer("candy");
        ASSERT_NE(layer, nullptr) << c.what;
        EXPECT_EQ(layer->gids, kGids) << c.what;
    }
}

TEST(TmxParser, ReadsSizesTileSetsPropertiesAndLayerLook) {
    // The extra layer is hidden and all empty, which also shows that gid 0 needs no tile set.
    auto result =
        TmxParser::parse(map(csv(), R"(<layer name="start" width="3" height="2" visible="0">
  <data encoding="csv">0,0,0,0,0,0</data></layer>)"),
                         "share/map/1.tmx");
    ASSERT_TRUE(result.ok());
    const auto& m = *result.map;
    EXPECT_EQ(m.width, 3);
    EXPECT_EQ(m.height, 2);
    EXPECT_EQ(m.tileWidth, 35);
    EXPECT_EQ(m.properties.at("level").asInt(), 7);
    ASSERT_EQ(m.tilesets.size(), 2u);
    // The path given to parse() is in share/map, so "../tiles/cells.png" resolves to share/tiles.
    EXPECT_EQ(m.tilesets[0].image, "share/tiles/cells.png"); // relative to the map's folder
    EXPECT_EQ(m.tilesets[1].image, "share/map/blocks.png");
    EXPECT_EQ(m.tilesets[1].firstGid, 4u);

    const auto& candy = *m.layer("candy");
    EXPECT_TRUE(candy.visible);
    EXPECT_FLOAT_EQ(candy.opacity, 0.5f);
    EXPECT_TRUE(candy.properties.at("solid").asBool());
    EXPECT_EQ(candy.gidAt(2, 0), 3u);
    // Column 0 of row 1 is the fourth gid in the list, as rows of three follow one another.
    EXPECT_EQ(candy.gidAt(0, 1), 2u);
    EXPECT_EQ(candy.gidAt(3, 0), 0u);                        // outside
    // The cell keeps the flag in its top bit, and tileId() strips it to leave 1.
    EXPECT_EQ(sugar::TmxMap::tileId(candy.gidAt(1, 1)), 1u); // flipped tile 1
    EXPECT_FALSE(m.layer("start")->visible);
    EXPECT_EQ(m.layer("notes"), nullptr); // object groups are not tile layers

    // The lookup takes gids, not ids within a set: gid 3 less the first gid 1 is tile 2 of
    // "cells".
    ASSERT_NE(m.tileProperties(3), nullptr);
    EXPECT_EQ(m.tileProperties(3)->at("color").asInt(), 3);
    EXPECT_EQ(m.tileProperties(3)->at("note").asString(), "red");
    EXPECT_EQ(m.tileProperties(4)->at("sleep").asInt(), 2); // first tile of the second set
    // Tile 1 exists but has no properties, and gid 0 is no tile; both give null.
    EXPECT_EQ(m.tileProperties(1), nullptr);
    EXPECT_EQ(m.tileProperties(0), nullptr);
    // The second set starts at 4 and has two tiles, so 5 is its last gid.
    EXPECT_EQ(m.tilesetFor(5)->name, "blocks");
    EXPECT_EQ(m.tilesetFor(6), nullptr);
}

TEST(TmxParser, BadMapsGiveNoMapAndSayWhereAndWhy) {
    std::string raw = littleEndian(kGids);
    std::string zlib = deflate(raw, 15);
    std::string corrupt = zlib;
    // Flipping bits in the middle leaves the stream's header intact, so the fault only shows while
    // the data is being unpacked.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0x2A;
    // This stream is valid but unpacks to 48 bytes where the layer's six cells take 24.
    std::string longer = deflate(raw + raw, 15);
    // The label is separate from the data, so a case can claim gzip for bytes that are not.
    auto data64 = [](const std::string& compressed, const char* how = "zlib") {
        return std::string("<data encoding=\"base64\" compression=\"") + how + "\">" +
               base64(compressed) + "</data>";
    };
    auto top = [](const std::string& attributes) {
        return "<map orientation=\"orthogonal\" " + attributes + "/>";
    };
    // Each message is only a part of the expected error. Some can be worked out from the input:
    // "AAAA" decodes to 3 bytes, far short of 24, and the 9 is the fifth gid of a layer three
    // wide, which puts it at column 1, row 1.
    struct Case {
        const char* what;
        std::string xml;
        const char* message;
    } cases[] = {
        {"empty", "", "the file is empty"},
        {"truncated", map(csv()).substr(0, 300), "malformed XML"},
        {"not a map", "<layout/>", "top element must be <map>"},
        {"isometric", "<map orientation=\"isometric\" width=\"1\" height=\"1\"/>",
         "orthogonal maps only"},
        {"infinite", top("infinite=\"1\" width=\"1\" height=\"1\""), "infinite maps"},
        {"no width", top("height=\"1\" tilewidth=\"1\" tileheight=\"1\""), "needs width"},
        {"huge", top("width=\"4096\" height=\"4096\" tilewidth=\"1\" tileheight=\"1\""),
         "more than"},
        {"negative", top("width=\"-3\" height=\"1\" tilewidth=\"1\" tileheight=\"1\""),
         "bad width"},
        {"too few csv", map("<data encoding=\"csv\">1,2,3</data>"), "3 gids where the layer has 6"},
        {"too many csv", map("<data encoding=\"csv\">1,2,3,1,2,3,1</data>"), "more than 6"},
        {"csv garbage", map("<data encoding=\"csv\">1,2,x,1,2,3</data>"), "bad CSV entry"},
        {"corrupt zlib", map(data64(corrupt)), "layer \"candy\""},
        {"truncated zlib", map(data64(zlib.substr(0, zlib.size() - 6))), "layer \"candy\""},
        {"longer zlib", map(data64(longer)), "more than the layer's cells"},
        {"gzip header lies", map(data64(zlib.substr(0, 2) + "garbage", "gzip")), "layer"},
        {"bad base64", map("<data encoding=\"base64\">AAAA*AAA</data>"), "bad base64"},
        {"short base64", map("<data encoding=\"base64\">AAAA</data>"), "3 bytes of data"},
        {"zstd", map("<data encoding=\"base64\" compression=\"zstd\">AAAA</data>"),
         "compression \"zstd\" is not supported"},
        {"no data", map(""), "has no <data>"},
        {"layer size", map(csv(), "<layer name=\"x\" width=\"2\" height=\"2\"/>"),
         "not the size of the map"},
        {"gid in no set", map("<data encoding=\"csv\">1,0,3,2,9,4</data>"),
         "gid 9 at column 1, row 1 is in no tile set"},
        {"escaping image",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"1\" "
         "tileheight=\"1\"><tileset firstgid=\"1\" tilewidth=\"1\" tileheight=\"1\"><image "
         "source=\"../../../../etc/passwd\"/></tileset></map>",
         "inside the resource folder"},
        {"external set",
         "<map orientation=\"orthogonal\" width=\"1\" height=\"1\" tilewidth=\"1\" "
         "tileheight=\"1\"><tileset firstgid=\"1\" source=\"cells.tsx\"/></map>",
         "external tile set"},
        {"bad property",
         map(csv(), "<properties><property name=\"n\" type=\"int\" "
                    "value=\"seven\"/></properties>"),
         "is not an int"},
    };
    for (const auto& c : cases) {
        auto result = TmxParser::parse(c.xml, "share/map/1.tmx");
        EXPECT_FALSE(result.ok()) << c.what;
        // This stops the test before errors[0] is read from an empty list.
        ASSERT_FALSE(result.errors.empty()) << c.what;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the error begins with the map's path.
        EXPECT_EQ(result.errors[0].rfind("share/map/1.tmx", 0), 0u) << c.what;
        EXPECT_NE(result.errors[0].find(c.message), std::string::npos)
            << c.what << ": " << result.errors[0];
    }
}

TEST(TmxDecoder, Base64HandlesPaddingAndWhitespace) {
    // Whitespace may stand anywhere, even inside a group of four, and empty text is valid.
    // Incomplete groups, a lone digit before the padding and data after the padding are refused.
    struct Case {
        const char* text;
        bool ok;
        std::string bytes;
    } cases[] = {
        {"", true, ""},     {"QQ==", true, "A"}, {"QUI=", true, "AB"},    {" QU\nJD ", true, "ABC"},
        {"QQ=", false, ""}, {"Q===", false, ""}, {"QQ==QQ==", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(sugar::TileDataDecoder::base64(c.text, out), c.ok) << c.text;
        // The output is only compared on success; after a refusal its content is left open.
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

} // namespace
