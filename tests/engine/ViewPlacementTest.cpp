// Where the view goes in windows of every shape, and the first window's size.
#include "WidgetTestSupport.h"

#include "engine/backend/Image.h"
#include "engine/backend/Renderer.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/platform/ViewPlacement.h"
#include "engine/scene/LayerColor.h"

namespace sugar::test {
namespace {

constexpr ViewHeightLimits kPortrait{480, 568};

TEST(ViewPlacement, TheViewFitsEveryWindowWholeAndCentred) {
    struct Case {
        float w, h; // window pixels
        ViewHeightLimits limits;
        Rect area;         // pixels, origin top left
        float visibleHigh; // points
    };
    const Case cases[] = {
        // Portrait windows the game is made for fill the window.
        {640, 960, kPortrait, {0, 0, 640, 960}, 480},
        {640, 1136, kPortrait, {0, 0, 640, 1136}, 568},
        {320, 480, kPortrait, {0, 0, 320, 480}, 480},
        {600, 1000, kPortrait, {0, 0, 600, 1000}, 533.333f},
        // Wider than 320 x 480: as tall as the window, centred across it.
        {1366, 768, kPortrait, {427, 0, 512, 768}, 480},
        {1200, 800, kPortrait, {333, 0, 533, 800}, 480},
        {1920, 1080, kPortrait, {600, 0, 720, 1080}, 480},
        // Taller than 320 x 568: as wide as the window, centred down it.
        {400, 960, kPortrait, {0, 125, 400, 710}, 568},
        {300, 2000, kPortrait, {0, 733, 300, 533}, 568},
        // A fixed visible height (a window resized after start) keeps the shape in any window.
        {400, 960, {480, 480}, {0, 180, 400, 600}, 480},
        {1200, 800, {568, 568}, {374, 0, 451, 800}, 568},
        // No limits: the whole frame, the height following it (a phone).
        {768, 1024, {}, {0, 0, 768, 1024}, 426.667f},
        {1080, 2400, {}, {0, 0, 1080, 2400}, 711.111f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const ViewPlacement p = placeView(Size(c.w, c.h), 320, c.limits);
        EXPECT_EQ(p.area, c.area);
        EXPECT_NEAR(p.visible.height, c.visibleHigh, 1e-3);
        EXPECT_FLOAT_EQ(p.visible.width, 320);
        EXPECT_FLOAT_EQ(p.scale, c.area.size.width / 320);
        // Never cropped: the whole visible height fits inside the window.
        EXPECT_LE(p.area.minX(), c.w - p.area.maxX() + 1);
        EXPECT_GE(p.area.minX(), 0);
        EXPECT_GE(p.area.minY(), 0);
        EXPECT_LE(p.area.maxX(), c.w);
        EXPECT_LE(p.area.maxY(), c.h);
        EXPECT_LE(p.visible.height * p.scale, p.area.size.height + 1);
    }
    EXPECT_EQ(placeView(Size(0, 600), 320, kPortrait).area, Rect());
}

TEST(ViewPlacement, TheFirstWindowIsTheLargestHalfStepThatTheDisplayFits) {
    struct Case {
        float w, h; // usable display area
        Size window;
    };
    const Case cases[] = {
        {1366, 740, {480, 720}},                               // a laptop less its panel: 1.5x
        {1920, 1050, {640, 960}},                              // 2x
        {3840, 2100, {1280, 1920}}, {2560, 1400, {800, 1200}}, // 2.9 fits; 2.5 is taken
        {300, 400, {160, 240}},                                // below 1x: half steps down to 0.5
        {100, 120, {80, 120}}, // even 0.5 is too large: the exact fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        EXPECT_EQ(fitWindow(Size(c.w, c.h), Size(320, 480)), c.window);
    }
}

using DirectorViewTest = WidgetTest;

TEST_F(DirectorViewTest, ALandscapeFrameShowsTheBackdropBesideTheViewAndNothingSpillsOut) {
    auto backend = std::make_unique<HeadlessBackend>();
    ASSERT_TRUE(backend->init(1200, 800));
    director()->setBackend(std::move(backend));
    director()->setViewHeightLimits(kPortrait);
    EXPECT_EQ(director()->getVisibleSize(), Size(320, 480));
    // Touches land in design points through the view's rectangle.
    EXPECT_TRUE(director()->convertToDesign({333, 800}).fuzzyEquals({0, 0}, 1e-3f));
    EXPECT_TRUE(director()->convertToDesign({866, 0}).fuzzyEquals({320, 480}, 0.5f));

    director()->setBackdrop("images/bg_main.png");
    // A layer twice the view's width: the half beyond x = 320 must not show beside the view.
    LayerColor* wide = LayerColor::create({255, 0, 0, 255}, 640, 480);
    runScene()->addChild(wide);
    Image shot;
    ASSERT_TRUE(director()->renderScene(shot));
    ASSERT_EQ(shot.width(), 1200);
    auto px = [&](int x, int y) { return shot.pixel(x, y); };
    EXPECT_EQ(px(600, 400), Color4B(255, 0, 0, 255)); // inside the view
    for (int x : {100, 1000}) {
        const Color4B beside = px(x, 400);
        EXPECT_FALSE(beside.r == 255 && beside.g == 0 && beside.b == 0) << x; // not the layer
        EXPECT_GT(int(beside.r) + beside.g + beside.b, 60) << x; // the backdrop, not black
    }
    director()->setBackend(nullptr);
}

} // namespace
} // namespace sugar::test
