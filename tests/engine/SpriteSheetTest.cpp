#include "HeadlessTest.h"
#include "ServicesTestSupport.h"

#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"

#include <vector>

namespace sugar::test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// The colour of the 20 x 20 quadrant picture at (x, y) from its top left: red top left, green
// top right, blue bottom left, white bottom right.
Color4B quadrant(int x, int y) {
    return y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
}

// A 60 x 20 sheet: the picture upright at x 0, stored a quarter turn clockwise at x 20, and
// transparent at x 40.
Image sheetImage() {
    Image image;
    image.resize(60, 20);
    auto put = [&](int x, int y, Color4B c) {
        uint8_t* p = &image.bytes()[size_t(4 * (y * 60 + x))];
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            put(x, y, quadrant(x, y));
            // Turned clockwise: the picture's top-left corner is the stored top-right one.
            put(20 + (19 - y), x, quadrant(x, y));
        }
    return image;
}

const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>up.png</key><dict>
      <key>frame</key><string>{{0,0},{20,20}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{20,20}</string></dict>
    <key>turned.png</key><dict>
      <key>frame</key><string>{{20,0},{20,20}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><true/><key>sourceSize</key><string>{20,20}</string></dict>
    <key>trimmed.png</key><dict>
      <key>frame</key><string>{{0,0},{10,10}}</string><key>offset</key><string>{-5,5}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{20,20}</string></dict>
    <key>outside.png</key><dict>
      <key>frame</key><string>{{50,0},{20,20}}</string><key>rotated</key><false/></dict>
    <key>unreadable.png</key><dict><key>frame</key><string>{{1,2}}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string></dict>
</dict></plist>
)";

class SpriteSheetTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        dir.useAsResourceRoot();
        dir.write("sheets/test.plist", kSheet);
        ASSERT_TRUE(sheetImage().savePng(dir.path() + "/sheets/sheet.png"));
        scene = Scene::create();
        director()->runWithScene(scene);
    }
    // The colours at the centres of the quadrants of a 10-point square around (x, y).
    std::vector<Color4B> quadrantsAround(float x, float y) {
        Image image = picture();
        return {at(image, x - 2.5f, y + 2.5f), at(image, x + 2.5f, y + 2.5f),
                at(image, x - 2.5f, y - 2.5f), at(image, x + 2.5f, y - 2.5f)};
    }

    testsupport::ScratchDir dir;
    Scene* scene = nullptr;
};

TEST_F(SpriteSheetTest, FramesDrawUprightWhateverWayTheyAreStored) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/test.plist"));
    const std::vector<Color4B> upright{kRed, kGreen, kBlue, kWhite};
    for (const char* name : {"up.png", "turned.png"}) {
        SCOPED_TRACE(name);
        scene->removeAllChildren();
        Sprite* s = Sprite::create(name);
        EXPECT_EQ(s->getContentSize(), Size(10, 10));
        EXPECT_EQ(s->getFrameName(), name);
        s->setPosition(50, 100);
        scene->addChild(s);
        EXPECT_EQ(quadrantsAround(50, 100), upright);
    }
}

TEST_F(SpriteSheetTest, ATrimmedFrameKeepsItsPlaceInTheUntrimmedBox) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/test.plist"));
    Sprite* s = Sprite::create("trimmed.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 10)); // the untrimmed size
    s->setPosition(50, 100);
    scene->addChild(s);
    // Only the red corner was kept; it sits at the top left as in the untrimmed picture.
    EXPECT_EQ(quadrantsAround(50, 100), (std::vector<Color4B>{kRed, kBlack, kBlack, kBlack}));
}

TEST_F(SpriteSheetTest, SwitchingTheShownFrameAndImagesAsFrames) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/test.plist"));
    Sprite* s = Sprite::create("up.png");
    s->setPosition(50, 100);
    scene->addChild(s);
    // A whole image file is a frame too (here the sheet image itself: 30 x 10 points).
    EXPECT_TRUE(s->setDisplayFrame("sheets/sheet.png"));
    EXPECT_EQ(s->getContentSize(), Size(30, 10));
    EXPECT_TRUE(
        s->isFrameDisplayed(SpriteFrameCache::getInstance()->findSpriteFrame("sheets/sheet.png")));
    EXPECT_FALSE(s->setDisplayFrame("nowhere.png")); // logged, the shown frame stays
    EXPECT_EQ(s->getFrameName(), "sheets/sheet.png");
    EXPECT_TRUE(loggedContaining("nowhere.png"));
}

TEST_F(SpriteSheetTest, BadSheetsAndFramesAreLoggedAndLeftOut) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheets/test.plist"));
    auto* cache = SpriteFrameCache::getInstance();
    EXPECT_EQ(cache->findSpriteFrame("outside.png"), nullptr);
    EXPECT_TRUE(loggedContaining("outside.png"));
    EXPECT_EQ(cache->findSpriteFrame("unreadable.png"), nullptr);
    EXPECT_TRUE(loggedContaining("unreadable.png"));

    dir.write("sheets/broken.plist", "<plist><dict><key>frames</key>");
    dir.write("sheets/lonely.plist", "<plist><dict><key>frames</key><dict/></dict></plist>");
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/broken.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/missing.plist"));
    EXPECT_FALSE(cache->addSpriteFramesWithFile("sheets/lonely.plist")); // no lonely.png
    EXPECT_TRUE(loggedContaining("sheets/lonely.plist"));

    Sprite* s = Sprite::create("never/loaded.png"); // empty: draws nothing, dump shows the name
    s->setPosition(50, 100);
    scene->addChild(s);
    EXPECT_EQ(s->getFrameName(), "never/loaded.png");
    EXPECT_EQ(quadrantsAround(50, 100), (std::vector<Color4B>{kBlack, kBlack, kBlack, kBlack}));

    cache->removeSpriteFramesFromFile("sheets/test.plist");
    EXPECT_EQ(cache->findSpriteFrame("up.png"), nullptr);
}

} // namespace
} // namespace sugar::test
