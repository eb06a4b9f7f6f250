// A fixture for the drawn widgets: the game's own content folder as the resource root, fresh
// caches, and a headless backend on demand for tests that look at pixels.
#pragma once

#include "EngineTest.h"
#include "ServicesTestSupport.h"

#include "engine/backend/FontRegistry.h"
#include "engine/backend/Image.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <functional>
#include <memory>

namespace sugar::test {

class WidgetTest : public EngineTest {
protected:
    void startEngine() override {
        EngineTest::startEngine();
        useResources(WUNDO_RESOURCES);
    }

    // Points the file look-up at a folder and forgets everything read from the last one.
    void useResources(const std::string& root) {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(root);
        files->setSearchPaths({});
        files->setFilenameLookup({});
        files->purgeCache();
        dropCaches();
    }
    static void dropCaches() {
        BitmapFont::purgeCache();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        TextureCache::getInstance()->removeAllTextures();
        FontRegistry::getInstance()->closeAll();
    }

    // A headless screen of 640 x 960 pixels (320 x 480 points).
    void startHeadless() {
        auto backend = std::make_unique<HeadlessBackend>();
        ASSERT_TRUE(backend->init(640, 960));
        director()->setBackend(std::move(backend));
    }
    // The running scene drawn into an image (rows from the top, 2 pixels a point).
    Image picture() {
        Image image;
        EXPECT_TRUE(director()->renderScene(image));
        return image;
    }
    // The colour of the pixel at a design point (origin bottom left).
    static Color4B at(const Image& image, float x, float y) {
        return image.pixel(int(x * 2), int(image.height() - 1 - y * 2));
    }
    // The design-point box of the pixels that pass the test, empty when none do.
    static Rect boxOf(const Image& image, const std::function<bool(Color4B)>& test) {
        int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (test(image.pixel(x, y))) {
                    minX = std::min(minX, x), maxX = std::max(maxX, x);
                    minY = std::min(minY, y), maxY = std::max(maxY, y);
                }
        if (maxX < 0) return Rect();
        return Rect(minX / 2.0f, (image.height() - 1 - maxY) / 2.0f, (maxX - minX + 1) / 2.0f,
                    (maxY - minY + 1) / 2.0f);
    }
    static bool bright(Color4B c) { return c.r > 128 && c.g > 128 && c.b > 128; }

    testsupport::ScratchDir scratch;
};

} // namespace sugar::test
