#include "HeadlessTest.h"
#include "ServicesTestSupport.h"

#include "engine/backend/Renderer.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>
#include <vector>

namespace sugar::test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// A 20 x 20 pixel image (10 x 10 points) in four quadrants: red top left, green top right,
// blue bottom left, white bottom right. Which colour lands where shows the orientation.
Image quadrants() {
    Image image;
    image.resize(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            Color4B c = y < 10 ? (x < 10 ? kRed : kGreen) : (x < 10 ? kBlue : kWhite);
            uint8_t* p = &image.bytes()[size_t(4 * (y * 20 + x))];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return image;
}

Texture2D* quadrantTexture() {
    Image image = quadrants();
    return Texture2D::createWithPixels(image.bytes().data(), 20, 20);
}

// The colours at the centres of the four quadrants of a 10-point square around (x, y):
// top left, top right, bottom left, bottom right.
std::vector<Color4B> corners(const Image& image, float x, float y) {
    return {at(image, x - 2.5f, y + 2.5f), at(image, x + 2.5f, y + 2.5f),
            at(image, x - 2.5f, y - 2.5f), at(image, x + 2.5f, y - 2.5f)};
}

using RenderTest = HeadlessTest;

TEST_F(RenderTest, ASpriteLandsWhereItsTransformSays) {
    struct Case {
        const char* what;
        float rotation, scale;
        bool flipX;
        std::vector<Color4B> expected;
    };
    const Case cases[] = {
        {"upright", 0, 1, false, {kRed, kGreen, kBlue, kWhite}},
        {"a quarter turn clockwise", 90, 1, false, {kBlue, kRed, kWhite, kGreen}},
        {"flipped", 0, 1, true, {kGreen, kRed, kWhite, kBlue}},
        {"smaller: the outer ring is background", 0, 0.4f, false, {kBlack, kBlack, kBlack, kBlack}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        freshEngine();
        Scene* scene = Scene::create();
        director()->runWithScene(scene);
        Sprite* s = Sprite::createWithTexture(quadrantTexture());
        EXPECT_EQ(s->getContentSize(), Size(10, 10));
        s->setPosition(50, 100);
        s->setRotation(c.rotation);
        s->setScale(c.scale);
        s->setFlipX(c.flipX);
        scene->addChild(s);
        Image image = picture();
        ASSERT_EQ(image.width(), 640);
        ASSERT_EQ(image.height(), 960);
        auto got = corners(image, 50, 100);
        for (size_t i = 0; i < 4; ++i) EXPECT_PRED2(near, got[i], c.expected[i]) << "corner " << i;
        EXPECT_PRED2(near, at(image, 40, 100), kBlack); // nothing drawn outside
    }
}

// A sprite draws its rectangle through Renderer::drawRect, which takes a shorter way when
// nothing turns it; the pixels must be those of the four corners through drawQuad, however
// the rectangle is placed, scaled, mirrored, turned, tinted or cut from the texture.
TEST_F(RenderTest, ARectangleDrawsThePixelsOfItsFourCorners) {
    struct Case {
        const char* what;
        AffineTransform world;
        Vec2 min, max;  // node space
        float u0, u1;   // texture columns used (rows are all)
        Color4B colour; // tint and opacity
    };
    const AffineTransform turned = AffineTransform{0, -1, 1, 0, 150, 200};
    const Case cases[] = {
        {"in place", {1, 0, 0, 1, 100, 200}, {0, 0}, {10, 10}, 0, 1, kWhite},
        {"fractional position and scale",
         {1.1f, 0, 0, 0.93f, 100.37f, 200.81f},
         {0, 0},
         {10, 10},
         0,
         1,
         kWhite},
        {"a half pixel on every edge",
         {1, 0, 0, 1, 100.25f, 200.75f},
         {0.5f, 0.25f},
         {9.75f, 9.5f},
         0,
         1,
         kWhite},
        {"mirrored across", {-1.5f, 0, 0, 1, 140, 200}, {0, 0}, {10, 10}, 0, 1, kWhite},
        {"mirrored up", {1, 0, 0, -2, 100, 260}, {0, 0}, {10, 10}, 0, 1, kWhite},
        {"turned a quarter", turned, {0, 0}, {10, 10}, 0, 1, kWhite},
        {"part of the texture", {2, 0, 0, 2, 80, 180}, {0, 0}, {10, 10}, 0.25f, 0.75f, kWhite},
        {"texture read backwards", {2, 0, 0, 2, 80, 180}, {0, 0}, {10, 10}, 1, 0, kWhite},
        {"tinted and half seen",
         {1, 0, 0, 1, 100, 200},
         {0, 0},
         {10, 10},
         0,
         1,
         {200, 120, 40, 128}},
        {"narrower than half a pixel", {0.1f, 0, 0, 1, 100, 200}, {0, 0}, {2, 10}, 0, 1, kWhite},
        {"nothing wide", {1, 0, 0, 1, 100, 200}, {3, 0}, {3, 10}, 0, 1, kWhite},
    };
    Renderer* r = headless->renderer();
    Texture2D* texture = quadrantTexture();
    auto draw = [&](const Case& c, bool asRect) {
        r->setView(director()->designToFrameTransform());
        r->clear(kBlack);
        const Vec2 uv[4] = {{c.u0, 1}, {c.u1, 1}, {c.u0, 0}, {c.u1, 0}};
        if (asRect) {
            r->drawRect(texture, c.world, c.min, c.max, c.colour, uv);
        } else {
            const Vertex q[4] = {{c.world.apply(c.min), c.colour, uv[0]},
                                 {c.world.apply(Vec2(c.max.x, c.min.y)), c.colour, uv[1]},
                                 {c.world.apply(Vec2(c.min.x, c.max.y)), c.colour, uv[2]},
                                 {c.world.apply(c.max), c.colour, uv[3]}};
            r->drawQuad(texture, q);
        }
        r->flush();
        Image image;
        EXPECT_TRUE(r->readPixels(image));
        return image;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Image rect = draw(c, true), quad = draw(c, false);
        ASSERT_EQ(rect.bytes().size(), quad.bytes().size());
        EXPECT_TRUE(rect.bytes() == quad.bytes());
        if (&c == &cases[0]) {
            EXPECT_EQ(at(rect, 102, 202), kBlue); // drawn at all
        }
    }
}

TEST_F(RenderTest, OpacityColourAndZOrderShowInThePixels) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Node* group = Node::create();
    scene->addChild(group);
    Sprite* under = Sprite::createWithTexture(quadrantTexture());
    Sprite* over = Sprite::createWithTexture(quadrantTexture());
    under->setPosition(100, 100);
    over->setPosition(105, 100); // covers the right half of `under`
    over->setColor({0, 255, 255});
    group->addChild(over, 1);
    group->addChild(under, 0); // added later, drawn below by its z-order
    Image image = picture();
    EXPECT_PRED2(near, at(image, 97.5f, 102.5f), kRed);
    EXPECT_PRED2(near, at(image, 102.5f, 102.5f), (Color4B{0, 0, 0, 255})); // red tinted away
    EXPECT_PRED2(near, at(image, 107.5f, 97.5f), (Color4B{0, 255, 255, 255}));

    group->setOpacity(128); // cascades: half over the black background
    image = picture();
    EXPECT_PRED2(near, at(image, 97.5f, 102.5f), (Color4B{128, 0, 0, 255}));
    EXPECT_PRED2(near, at(image, 107.5f, 97.5f), (Color4B{0, 128, 128, 255}));
}

TEST_F(RenderTest, SpritesSharingATextureEachKeepTheirTintAlsoWhenItIsMadeAgain) {
    // One picture drawn tinted, plain, tinted again: each copy takes its own colour, also
    // in a frame after the renderer's copy of the picture was made anew (which starts plain).
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Texture2D* texture = quadrantTexture();
    const Color4B cyanHalf{0, 128, 128, 255}, red{255, 0, 0, 255};
    Sprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        sprites[i] = Sprite::createWithTexture(texture);
        sprites[i]->setPosition(50 + 20 * float(i), 100);
        scene->addChild(sprites[i]);
    }
    for (Sprite* tinted : {sprites[0], sprites[2]}) {
        tinted->setColor({0, 255, 255});
        tinted->setOpacity(128);
    }
    auto check = [&](const char* when) {
        Image image = picture();
        EXPECT_PRED2(near, corners(image, 50, 100)[3], cyanHalf) << when; // the white quarter
        EXPECT_PRED2(near, corners(image, 70, 100)[0], red) << when;
        EXPECT_PRED2(near, corners(image, 90, 100)[3], cyanHalf) << when;
    };
    check("first drawn");
    ASSERT_TRUE(texture->reload());
    check("made again");
}

TEST_F(RenderTest, AColourLayerFillsTheVisibleScreen) {
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    scene->addChild(LayerColor::create({0, 0, 255, 255}));
    Image image = picture();
    for (auto [x, y] : {std::pair{0, 0}, {639, 0}, {0, 959}, {639, 959}, {320, 480}})
        EXPECT_PRED2(near, image.pixel(x, y), kBlue) << x << "," << y;
}

TEST_F(RenderTest, ColourLayersMeetingBetweenPixelsLeaveNoRowOfWhatIsUnder) {
    // Edges a fraction of a pixel off the grid, as the screens' bars are at most scales: each
    // pixel goes to the rectangle its centre is in, with no row left between or below them.
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    LayerColor* low = LayerColor::create(kRed, 320, 112.3f);
    LayerColor* high = LayerColor::create(kGreen, 320, 87.5f);
    high->setPosition(0, 112.3f);
    scene->addChild(low);
    scene->addChild(high);
    const Image image = picture();
    // At 2 pixels a point: red from the bottom up to 224.6, green on to 399.6.
    for (int up = 0; up < 420; ++up) {
        const Color4B want = up < 225 ? kRed : up < 400 ? kGreen : kBlack;
        ASSERT_EQ(image.pixel(10, image.height() - 1 - up), want) << up << " pixels up";
    }
}

TEST_F(RenderTest, ScreenshotsAreFramesOfTheWindowSizeAndDrawOnlyWhenAsked) {
    testsupport::ScratchDir dir;
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Sprite* s = Sprite::createWithTexture(quadrantTexture());
    s->setPosition(160, 240);
    scene->addChild(s);
    int drawn = 0;
    headless->renderer()->resetDrawCalls();
    frames(10); // no picture wanted: nothing drawn
    drawn = headless->renderer()->drawCalls();
    EXPECT_EQ(drawn, 0);

    ASSERT_TRUE(headless->resize(640, 1136)); // a taller screen: more visible points
    EXPECT_EQ(director()->getVisibleSize(), Size(320, 568));
    std::string path = dir.path() + "/shot.png";
    ASSERT_TRUE(director()->saveScreenshot(path));
    Image shot;
    ASSERT_TRUE(shot.load(path));
    EXPECT_EQ(shot.width(), 640);
    EXPECT_EQ(shot.height(), 1136);
    EXPECT_PRED2(near, shot.pixel(2 * 160 - 5, 1136 - 2 * 240 - 5), kRed);
    EXPECT_FALSE(director()->saveScreenshot(dir.path() + "/no/such/dir/shot.png"));
}

TEST_F(RenderTest, TexturesComeBackAfterTheSurfaceIsLost) {
    testsupport::ScratchDir dir;
    dir.useAsResourceRoot();
    ASSERT_TRUE(quadrants().savePng(dir.path() + "/quad.png"));
    Scene* scene = Scene::create();
    director()->runWithScene(scene);
    Sprite* s = Sprite::create("quad.png");
    s->setPosition(50, 100);
    scene->addChild(s);
    EXPECT_PRED2(near, corners(picture(), 50, 100)[1], kGreen);

    // A new surface and renderer: the old copies are gone with it.
    ASSERT_TRUE(headless->resize(640, 960));
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_EQ(corners(picture(), 50, 100), (std::vector<Color4B>{kRed, kGreen, kBlue, kWhite}));

    // The file went away meanwhile: logged, the sprite draws nothing, the game goes on.
    std::filesystem::remove(dir.path() + "/quad.png");
    ASSERT_TRUE(headless->resize(640, 960));
    TextureCache::getInstance()->reloadAllTextures();
    EXPECT_TRUE(loggedContaining("quad.png"));
    EXPECT_PRED2(near, corners(picture(), 50, 100)[0], kBlack);
}

} // namespace
} // namespace sugar::test
