// Clipping nodes (plain and inverted, alpha threshold) and pictures drawn off screen, all
// checked on pixels.
#include "WidgetTestSupport.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderImage.h"
#include "engine/scene/Sprite.h"

namespace sugar::test {
namespace {

// Each test begins with an opaque white screen and mostly lays a dark shade over it through a
// clipping node. A pixel of 255 then means the shade was cut away there, and one near kShaded
// means it was drawn. Pictures are read back with picture(), and at() and boxOf() take and give
// points.
class ClippingTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        startHeadless();
        scene = runScene();
        scene->addChild(LayerColor::create(Color4B{255, 255, 255, 255}));
    }
    // A shade of black at 200/255 over the white screen, clipped by the stencil.
    ClippingNode* shade(Node* stencil, bool inverted) {
        // The stencil may be null. The node is returned so that a test can move it, set its
        // threshold or take it off the scene again.
        ClippingNode* clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(Color4B{0, 0, 0, 200}));
        scene->addChild(clip);
        return clip;
    }
    static DrawNode* hole() { // the rectangle (100, 100) - (200, 150)
        DrawNode* d = DrawNode::create();
        d->drawPolygon({{100, 100}, {200, 100}, {200, 150}, {100, 150}}, Color4F{1, 1, 1, 1});
        return d;
    }
    // Worked out as 255 * (1 - 200 / 255) = 55. Checks allow 1 either way for rounding in the
    // blend.
    static constexpr uint8_t kShaded = 55; // white under 200/255 of black

    Scene* scene = nullptr;
};

TEST_F(ClippingTest, InvertedStencilLeavesAHoleInTheShade) {
    shade(hole(), true);
    Image image = picture();
    EXPECT_EQ(at(image, 150, 125).r, 255);         // inside the hole
    EXPECT_EQ(at(image, 101, 149).r, 255);         // just inside its corner
    EXPECT_NEAR(at(image, 99, 125).r, kShaded, 1); // just outside
    EXPECT_NEAR(at(image, 10, 400).r, kShaded, 1);
    // The box around all white pixels must be exactly the stencil's rectangle, so a stray white
    // pixel elsewhere would widen it and fail.
    EXPECT_EQ(boxOf(image, [](Color4B c) { return c.r == 255; }), Rect(100, 100, 100, 50));
}

TEST_F(ClippingTest, PlainStencilShowsOnlyInside) {
    shade(hole(), false);
    Image image = picture();
    EXPECT_NEAR(at(image, 150, 125).r, kShaded, 1);
    EXPECT_EQ(at(image, 10, 400).r, 255);
    EXPECT_EQ(boxOf(image, [](Color4B c) { return c.r < 128; }), Rect(100, 100, 100, 50));
}

TEST_F(ClippingTest, HalfTransparentChildrenBlendAsTheyWouldUnclipped) {
    ClippingNode* clip = ClippingNode::create(hole());
    clip->addChild(LayerColor::create(Color4B{255, 0, 0, 128}));
    scene->addChild(clip);
    // Red at alpha 128 over white keeps red at 255 and brings green and blue to 255 * 127 / 255 =
    // 127. If alpha were applied to the colour twice, red would be about 128 * 128 / 255 + 127 =
    // 191.
    Color4B c = at(picture(), 150, 125);
    EXPECT_NEAR(c.r, 255, 2); // darkened twice it would be about 191
    EXPECT_NEAR(c.g, 127, 2);
    EXPECT_NEAR(c.b, 127, 2);
}

TEST_F(ClippingTest, ARectangleHoleLooksTheSameWhicheverWayItIsCut) {
    // Four corners take the clip-rectangle way; the same rectangle with a fifth point on an
    // edge takes the pixel way. Both must give the same picture.
    ClippingNode* clip = shade(hole(), true);
    // With whole positions the edges would meet pixel borders and rounding could not show. At two
    // pixels a point these offsets are 0.2 and 0.6 of a pixel, so both ways must round alike.
    clip->setPosition(0.1f, 0.3f); // off the pixel grid
    Image byClip = picture();
    // The first shade has to go before the second is added, or the two would darken the screen
    // twice.
    clip->removeFromParent();
    DrawNode* five = DrawNode::create();
    five->drawPolygon({{100, 100}, {150, 100}, {200, 100}, {200, 150}, {100, 150}},
                      Color4F{1, 1, 1, 1});
    shade(five, true)->setPosition(0.1f, 0.3f);
    Image byPixels = picture();
    int differing = 0;
    // Counts colour bytes that differ by more than 2, so slight blending differences pass but a
    // shifted edge does not.
    for (size_t i = 0; i < byClip.bytes().size(); ++i)
        differing += std::abs(byClip.bytes()[i] - byPixels.bytes()[i]) > 2;
    EXPECT_EQ(differing, 0);
}

TEST_F(ClippingTest, AnyPolygonCutsItsOwnShape) {
    DrawNode* triangle = DrawNode::create();
    triangle->drawPolygon({{100, 100}, {200, 100}, {100, 200}}, Color4F{1, 1, 1, 1});
    shade(triangle, true);
    Image image = picture();
    // The slanted edge runs where x + y = 300: this point has 240 and lies inside, the next has
    // 360 and lies outside, though both are within the bounding box.
    EXPECT_EQ(at(image, 120, 120).r, 255);          // inside the triangle
    EXPECT_NEAR(at(image, 180, 180).r, kShaded, 1); // inside its box, outside the triangle
}

TEST_F(ClippingTest, WithoutStencilNothingShowsOrAllWhenInverted) {
    // With no stencil and no inversion the shade is clipped away completely, so the white screen
    // is unchanged.
    ClippingNode* plain = shade(nullptr, false);
    EXPECT_EQ(at(picture(), 150, 125).r, 255);
    plain->removeFromParent();
    shade(DrawNode::create(), true); // an empty stencil: inverted shades everything
    EXPECT_NEAR(at(picture(), 150, 125).r, kShaded, 1);
}

TEST_F(ClippingTest, AlphaThresholdDecidesWhichStencilPixelsCount) {
    // A 100 x 50-point stencil picture: alpha 100 on the left half, 255 on the right.
    Image mask;
    // 200 x 100 pixels make 100 x 50 points. Only the fourth byte of each pixel is written, since
    // the test is about alpha alone.
    mask.resize(200, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) mask.bytes()[(y * 200 + x) * 4 + 3] = x < 100 ? 100 : 255;
    ASSERT_TRUE(mask.savePng(scratch.path() + "/mask.png"));
    useResources(scratch.path());
    // Alpha 100 is 100 / 255 = 0.39. At threshold 0.5 it falls short and the left half stays
    // shaded, while at 1 both halves cut.
    for (float threshold : {1.0f, 0.5f}) {
        Sprite* stencil = Sprite::create("mask.png");
        stencil->setAnchorPoint(Vec2(0, 0));
        stencil->setPosition(100, 100);
        ClippingNode* clip = shade(stencil, true);
        clip->setAlphaThreshold(threshold);
        Image image = picture();
        EXPECT_EQ(at(image, 175, 125).r, 255) << threshold; // opaque half: a hole either way
        if (threshold == 1)
            EXPECT_EQ(at(image, 125, 125).r, 255);
        else
            EXPECT_NEAR(at(image, 125, 125).r, kShaded, 1);
        // Each round adds its own shade, so the old one must go before the next picture is taken.
        clip->removeFromParent();
    }
}

TEST_F(ClippingTest, TheStencilMovesWithTheClippingNode) {
    ClippingNode* clip = shade(hole(), true);
    clip->setPosition(50, 20);
    // Cancels the parent's move: 50 - 50 = 0 and 20 - 20 = 0. Otherwise strips at the left and
    // bottom would stay white and widen the measured box.
    clip->getChildren().front()->setPosition(-50, -20); // the shade stays over the screen
    Image image = picture();
    EXPECT_EQ(boxOf(image, [](Color4B c) { return c.r == 255; }), Rect(150, 120, 100, 50));
}

// --- pictures off screen ------------------------------------------------------------------------

class RenderImageTest : public WidgetTest {};

// Draws a tree that belongs to no scene into a 100 x 80-point picture, probes the colours, then
// writes it out and reads it back in both file formats.
TEST_F(RenderImageTest, DrawsANodeTreeWhereItIsAndSavesPngAndJpeg) {
    startHeadless();
    RenderImage* image = RenderImage::create(100, 80);
    ASSERT_TRUE(image->clear(Color4B{0, 0, 255, 255}));
    Node* tree = Node::create();
    tree->setPosition(10, 20);
    tree->addChild(LayerColor::create(Color4B{255, 0, 0, 255}, 40, 30));
    LayerColor* green = LayerColor::create(Color4B{0, 255, 0, 255}, 10, 10);
    green->setPosition(5, 5);
    tree->addChild(green);
    // The tree's own position counts: red covers (10, 20) to (50, 50), and green, drawn after it
    // as its later sibling, covers (15, 25) to (25, 35).
    ASSERT_TRUE(image->draw(tree));
    const Image& px = image->getImage();
    // The picture has two pixels to a point.
    EXPECT_EQ(px.width(), 200);
    EXPECT_EQ(px.height(), 160);
    struct Probe {
        float x, y;
        Color4B colour;
    } probes[] = {{12, 22, {255, 0, 0, 255}},
                  {20, 30, {0, 255, 0, 255}},
                  {60, 60, {0, 0, 255, 255}},
                  {49, 49, {255, 0, 0, 255}}};
    // The last probe, (49, 49), is one point inside the red's top right corner, so it fails if the
    // layer is drawn too small or too low.
    for (const Probe& p : probes) EXPECT_EQ(at(px, p.x, p.y), p.colour) << p.x << "," << p.y;

    std::string png = scratch.path() + "/shot.png", jpg = scratch.path() + "/shot.jpg";
    ASSERT_TRUE(image->saveToFile(png));
    ASSERT_TRUE(image->saveToFile(jpg));
    Image back;
    ASSERT_TRUE(back.load(png));
    // PNG loses nothing, so every byte must come back.
    EXPECT_EQ(back.bytes(), px.bytes());
    ASSERT_TRUE(back.load(jpg));
    Color4B c = at(back, 30, 40); // inside the red, away from edges
    // JPEG is lossy, so the colour is checked within wide limits.
    EXPECT_GT(c.r, 230);
    EXPECT_LT(c.g, 30);
    // A JPEG begins with 0xFF and a PNG with 0x89, so this shows that the format followed the
    // file's ending.
    EXPECT_EQ(FileUtils::getInstance()->readBytes(jpg).at(0), 0xFF); // a JPEG, not a PNG
}

TEST_F(RenderImageTest, TheWholeSceneLooksAsOnScreen) {
    startHeadless();
    Scene* scene = runScene();
    LayerColor* layer = LayerColor::create(Color4B{10, 200, 30, 255}, 100, 100);
    layer->setPosition(50, 300);
    scene->addChild(layer);
    RenderImage* image = RenderImage::createScreenSized();
    ASSERT_TRUE(image->clear(Color4B{0, 0, 0, 255}));
    ASSERT_TRUE(image->drawScene());
    // The same scene drawn off screen and on screen must agree in every byte, alpha included.
    EXPECT_EQ(image->getImage().bytes(), picture().bytes());
}

// startHeadless() is not called here, so there is nothing to draw with: drawing returns false with
// a log line, and saving fails as well.
TEST_F(RenderImageTest, WithoutABackendItSaysSoAndDrawsNothing) {
    RenderImage* image = RenderImage::create(10, 10);
    EXPECT_FALSE(image->draw(Node::create()));
    EXPECT_TRUE(loggedContaining("no backend"));
    EXPECT_FALSE(image->saveToFile("/nonexistent-folder/x.png"));
}

} // namespace
} // namespace sugar::test
