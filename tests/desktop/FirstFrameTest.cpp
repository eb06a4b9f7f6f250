// The game's first frame waits only for the pictures it shows: what the main menu names but
// does not show yet (pressed buttons, the glyph pages of the other language) is decoded when it
// first shows, and the run that ends after the first frame ends cleanly.
#include "desktop/DesktopGame.h"
#include "engine/platform/Director.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Whether the cache holds the picture with its pixels decoded (false when it is not there).
bool decoded(const char* name) {
    sugar::Texture2D* texture = sugar::TextureCache::getInstance()->getTextureForKey(name);
    return texture && texture->isDecoded();
}

TEST(FirstFrame, DecodesWhatItShowsAndTheRestWhenItFirstShows) {
    const fs::path data = fs::temp_directory_path() / ("wundo-first-" + std::to_string(getpid()));
    fs::remove_all(data);
    {
        desktop::DesktopOptions options;
        options.headless = true;
        options.quitAfterFirstFrame = true;
        options.dataDir = data.string();
        options.lang = "en";
        desktop::DesktopGame game(options);
        std::string error;
        ASSERT_EQ(game.start(error), 0) << error;
        ASSERT_EQ(game.runToFirstFrame(), 0);
        EXPECT_EQ(sugar::Director::getInstance()->getDrawnFrames(), 1u);
        EXPECT_TRUE(game.inBackground()) << "closed as a closed window closes it";

        for (const char* shown : {"images/bg_main.png", "images/btn_classic.png",
                                  "images/main_logo.png", "fonts/title.png"})
            EXPECT_TRUE(decoded(shown)) << shown;
        sugar::TextureCache* cache = sugar::TextureCache::getInstance();
        ASSERT_NE(cache->getTextureForKey("images/btn_classic_pressed.png"), nullptr);
        for (const char* waiting : {"images/btn_classic_pressed.png", "fonts/title_1.png"})
            EXPECT_FALSE(decoded(waiting)) << waiting;

        // Held down, the Classic button shows its pressed picture.
        game.enterForeground();
        game.touchDown({160, 188});
        game.stepFrames(1);
        EXPECT_TRUE(decoded("images/btn_classic_pressed.png"));
    }
    fs::remove_all(data);
}

} // namespace
