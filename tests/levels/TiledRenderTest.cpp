// The shipped maps open in the Tiled editor as they are: the editor's own renderer
// (tmxrasterizer, Debian's tiled package) draws every one without an error, 9 x 9 tiles of 35
// points, with its tile set image found (a missing image would be drawn as a flat placeholder).
#include "engine/backend/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

TEST(TiledRender, EveryShippedMapRendersInTheEditorsOwnRenderer) {
    ASSERT_EQ(std::system("command -v tmxrasterizer >/dev/null"), 0)
        << "tmxrasterizer (Debian package tiled) is not installed; ./dev installs it";
    const std::filesystem::path out = std::filesystem::path(WUNDO_BINARY_DIR) / "tiled-render";
    std::filesystem::create_directories(out / "runtime");
    std::filesystem::permissions(out / "runtime", std::filesystem::perms::owner_all);
    int maps = 0;
    for (int n = 1;; ++n) {
        const std::string map =
            std::string(WUNDO_RESOURCES) + "/share/map/" + std::to_string(n) + ".tmx";
        if (!std::filesystem::exists(map)) break;
        SCOPED_TRACE(map);
        const std::string png = (out / (std::to_string(n) + ".png")).string();
        const std::string err = (out / (std::to_string(n) + ".err")).string();
        std::filesystem::remove(png);
        const std::string cmd = "QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR='" +
                                (out / "runtime").string() + "' tmxrasterizer '" + map + "' '" +
                                png + "' 2>'" + err + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << "see " << err;
        EXPECT_EQ(std::filesystem::file_size(err), 0u) << "see " << err;
        sugar::Image image;
        ASSERT_TRUE(image.load(png));
        EXPECT_EQ(image.width(), 9 * 35);
        EXPECT_EQ(image.height(), 9 * 35);
        // The board cells are drawn from the tile set: light pink, not the placeholder's
        // magenta.
        bool tiles = false;
        for (int y = 0; y < image.height() && !tiles; y += 7)
            for (int x = 0; x < image.width() && !tiles; x += 7) {
                const sugar::Color4B p = image.pixel(x, y);
                tiles = p.a > 0 && p.g > 150;
            }
        EXPECT_TRUE(tiles) << "no tile of the tile set drawn";
        ++maps;
    }
    EXPECT_EQ(maps, 160);
}

} // namespace
