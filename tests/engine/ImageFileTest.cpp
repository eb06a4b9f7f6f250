// Image files as the texture cache reads them: PNG and JPEG, and files that are not images.
#include "HeadlessTest.h"
#include "ServicesTestSupport.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <fstream>
#include <iterator>

namespace sugar::test {
namespace {

// A 24 x 16 pixel image, orange on the left half and teal on the right.
Image twoColours() {
    Image image;
    image.resize(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            // Four bytes a pixel, row after row: pixel (12, 1) starts at 4 * (24 + 12) = 144.
            uint8_t* p = &image.bytes()[size_t(4 * (y * 24 + x))];
            if (x < 12)
                p[0] = 250, p[1] = 140, p[2] = 20;
            else
                p[0] = 20, p[1] = 160, p[2] = 150;
            p[3] = 255;
        }
    return image;
}

// Within a JPEG's loss on flat colour.
bool roughly(const Color4B& a, const Color4B& b) {
    // Up to 12 units a channel may differ, so 250 matches 238 but not 237. Alpha must be equal, as
    // JPEG stores none that could be lost.
    auto close = [](int x, int y) { return x - y <= 12 && y - x <= 12; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && a.a == b.a;
}

// Bare names such as "pic.png" are looked up in a scratch directory of the test's own. The engine
// is set up first, and then the directory becomes its resource root.
class ImageFileTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir.useAsResourceRoot();
    }
    testsupport::ScratchDir dir;
};

TEST_F(ImageFileTest, PngAndJpegGiveTexturesOfTheirPixels) {
    ASSERT_TRUE(twoColours().savePng(dir.path() + "/pic.png"));
    ASSERT_TRUE(twoColours().saveJpeg(dir.path() + "/pic.jpg", 95));
    Scene* scene = runScene();
    // Moves on by 40 points per file, so the second sprite, 12 points wide, does not cover the
    // first.
    float x = 40;
    for (const char* name : {"pic.png", "pic.jpg"}) {
        SCOPED_TRACE(name);
        Texture2D* texture = TextureCache::getInstance()->addImage(name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), 24);
        EXPECT_EQ(texture->getPixelsHigh(), 16);
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), texture) << "read once, shared";
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setPosition(x, 100);
        scene->addChild(sprite);
        Image shot = picture();
        // 12 x 8 points: the halves' centres are 3 points either side of the middle.
        EXPECT_PRED2(roughly, at(shot, x - 3, 100), (Color4B{250, 140, 20, 255}));
        EXPECT_PRED2(roughly, at(shot, x + 3, 100), (Color4B{20, 160, 150, 255}));
        x += 40;
    }
}

TEST_F(ImageFileTest, FilesThatAreNotImagesGiveNullAndNameTheFile) {
    ASSERT_TRUE(twoColours().savePng(dir.path() + "/whole.png"));
    std::ifstream in(dir.path() + "/whole.png", std::ios::binary);
    // Reads the raw bytes. The extra parentheses keep the line from being taken for a function
    // declaration.
    std::string png((std::istreambuf_iterator<char>(in)), {});
    // The first half still has a whole header, so reading the size alone would accept this file;
    // the test wants it turned down when it is named.
    dir.write("cut.png", png.substr(0, png.size() / 2));
    dir.write("empty.png", "");
    dir.write("text.jpg", "not a picture at all\n");
    dir.write("header-only.jpg", "\xff\xd8\xff\xe0");
    for (const char* name :
         {"missing.png", "cut.png", "empty.png", "text.jpg", "header-only.jpg"}) {
        SCOPED_TRACE(name);
        // Cleared per file, so the name must be logged by this very call.
        logged.clear();
        EXPECT_EQ(TextureCache::getInstance()->addImage(name), nullptr);
        EXPECT_TRUE(loggedContaining(name));
    }
    // A failed load leaves no entry behind.
    EXPECT_EQ(TextureCache::getInstance()->count(), 0u);
}

TEST_F(ImageFileTest, APngIsDecodedWhenFirstDrawnNotWhenNamed) {
    ASSERT_TRUE(twoColours().savePng(dir.path() + "/pic.png"));
    Scene* scene = runScene();
    Texture2D* texture = TextureCache::getInstance()->addImage("pic.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 24) << "the size comes from the header";
    EXPECT_EQ(texture->getPixelsHigh(), 16);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(40, 100);
    // The sprite is in the scene but hidden, so picture() draws a frame without needing its
    // pixels.
    sprite->setVisible(false);
    scene->addChild(sprite);
    picture();
    TextureCache::getInstance()->reloadAllTextures(); // as after a lost surface
    EXPECT_FALSE(texture->isDecoded()) << "named, sized, laid out, never shown";

    sprite->setVisible(true);
    // The first frame that shows the sprite has to decode the texture in time for its own pixels,
    // not for the next frame's.
    Image shot = picture();
    EXPECT_TRUE(texture->isDecoded());
    EXPECT_PRED2(roughly, at(shot, 37, 100), (Color4B{250, 140, 20, 255}));
    EXPECT_PRED2(roughly, at(shot, 43, 100), (Color4B{20, 160, 150, 255}));
}

TEST_F(ImageFileTest, APngBrokenInsideIsLoggedWhenFirstDrawnAndDrawsNothing) {
    ASSERT_TRUE(twoColours().savePng(dir.path() + "/whole.png"));
    std::ifstream in(dir.path() + "/whole.png", std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), {});
    // Its header and its end are whole; the pixel data between is not.
    const size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    // Skips the four letters of the chunk's name and flips the 12 bytes after it. Inverting a byte
    // is sure to change it, and the file keeps its length and its other chunks.
    for (size_t i = data + 4; i < data + 16; ++i) png[i] = char(~png[i]);
    dir.write("broken.png", png);
    Scene* scene = runScene();
    Texture2D* texture = TextureCache::getInstance()->addImage("broken.png");
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(40, 100);
    scene->addChild(sprite);
    logged.clear();
    // Orange would be here if the sprite had been drawn; the black is the empty background.
    EXPECT_EQ(at(picture(), 37, 100), (Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(loggedContaining("broken.png"));
    logged.clear();
    picture();
    EXPECT_FALSE(loggedContaining("broken.png")) << "logged once, not every frame";
}

} // namespace
} // namespace sugar::test
