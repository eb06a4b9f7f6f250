// Bar progress displays: which part of the picture shows for a midpoint, change rate and
// percentage, checked on the shown rectangle and on pixels.
#include "WidgetTestSupport.h"

#include "engine/scene/BarProgress.h"

namespace sugar::test {
namespace {

class BarProgressTest : public WidgetTest {
protected:
    // A 20 x 10-point picture in quadrants: red high on the left, green high in the top half.
    void SetUp() override {
        WidgetTest::SetUp();
        Image image;
        image.resize(40, 20);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                uint8_t* p = &image.bytes()[(y * 40 + x) * 4];
                p[0] = x < 20 ? 200 : 50, p[1] = y < 10 ? 200 : 50, p[2] = 100, p[3] = 255;
            }
        ASSERT_TRUE(image.savePng(scratch.path() + "/bar.png"));
        useResources(scratch.path());
    }
};

TEST_F(BarProgressTest, MidpointAndRateChooseWhereTheBarGrowsFrom) {
    struct Case {
        const char* what;
        Vec2 midpoint, rate;
        float percent;
        Rect shown;
    } cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, 25, {0, 0, 5, 10}},
        {"from the right", {1, 0.5f}, {1, 0}, 25, {15, 0, 5, 10}},
        {"from the bottom", {0.5f, 0}, {0, 1}, 50, {0, 0, 20, 5}},
        {"from the centre both ways", {0.5f, 0.5f}, {1, 1}, 50, {5, 2.5f, 10, 5}},
        {"above 100 is full", {0, 0.5f}, {1, 0}, 150, {0, 0, 20, 10}},
        {"below 0 is empty", {0, 0.5f}, {1, 0}, -5, {0, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        BarProgress* bar = BarProgress::create("bar.png");
        EXPECT_EQ(bar->getContentSize(), Size(20, 10));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        EXPECT_EQ(bar->getShownRect(), c.shown) << c.what;
    }
}

TEST_F(BarProgressTest, DrawsOnlyTheShownPartOfThePicture) {
    startHeadless();
    Scene* scene = runScene();
    BarProgress* across = BarProgress::create("bar.png");
    across->setMidpoint(Vec2(0, 0.5f));
    across->setBarChangeRate(Vec2(1, 0));
    across->setPercentage(75);
    across->setAnchorPoint(Vec2(0, 0));
    across->setPosition(100, 100);
    BarProgress* up = BarProgress::create("bar.png");
    up->setMidpoint(Vec2(0.5f, 0));
    up->setBarChangeRate(Vec2(0, 1));
    up->setPercentage(40);
    up->setAnchorPoint(Vec2(0, 0));
    up->setPosition(100, 200);
    scene->addChild(across);
    scene->addChild(up);
    Image image = picture();
    struct Probe {
        float x, y;
        int r, g, b; // b = 0: nothing drawn there
    } probes[] = {
        {102, 108, 200, 200, 100}, {112, 102, 50, 50, 100}, // across: left 15 of 20 points
        {117, 105, 0, 0, 0},                                //   the rest stays empty
        {105, 202, 200, 50, 100},  {118, 202, 50, 50, 100}, // up: the bottom 4 of 10 points
        {105, 206, 0, 0, 0},                                //   the top stays empty
    };
    for (const Probe& p : probes) {
        Color4B c = at(image, p.x, p.y);
        EXPECT_EQ(std::make_tuple(int(c.r), int(c.g), int(c.b)), std::make_tuple(p.r, p.g, p.b))
            << p.x << "," << p.y;
    }
    EXPECT_EQ(boxOf(image, [](Color4B c) { return c.b > 50; }), Rect(100, 100, 20, 104));
}

TEST_F(BarProgressTest, MissingPictureIsNamedAndTheBarStaysUsable) {
    BarProgress* bar = BarProgress::create("images/absent.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(loggedContaining("images/absent.png"));
    bar->setPercentage(50);
    EXPECT_EQ(bar->getPercentage(), 50);
}

} // namespace
} // namespace sugar::test
