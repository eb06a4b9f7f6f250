// Kept frames: which rectangles a frame draws again (the matching of one frame's draws with the
// last one's), and the window's kept picture after a frame that moved one sprite: only its
// rectangle is drawn again and the picture equals a whole redraw.
#include "HeadlessTest.h"

#include "engine/backend/FrameDamage.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "tests/support/KeepLibrariesLoaded.h"

#include <cstdlib>

namespace sugar {

inline void PrintTo(const PixelRect& r, std::ostream* os) {
    *os << "[" << r.x << ", " << r.y << " " << r.w << " x " << r.h << "]";
}

namespace test {
namespace {

DrawSummary draw(uint64_t hash, int x, int y, int w = 10, int h = 10) {
    return {hash, {x, y, w, h}};
}

TEST(FrameDamageTest, OnlyDrawsWithoutAPartnerInTheLastFrameMarkTheirBoxes) {
    const PixelRect screen{0, 0, 400, 400};
    const std::vector<DrawSummary> base = {draw(1, 0, 0, 400, 400), draw(2, 10, 10),
                                           draw(3, 200, 200), draw(4, 300, 50)};
    struct Case {
        const char* what;
        std::vector<DrawSummary> after;
        std::vector<PixelRect> damage;
    };
    const Case cases[] = {
        {"the same draws", base, {}},
        {"one moved far: where it was and where it is",
         {base[0], base[1], draw(9, 100, 300), base[3]},
         {{100, 300, 10, 10}, {200, 200, 10, 10}}},
        {"one moved a little: one box over both",
         {base[0], base[1], draw(5, 203, 204), base[3]},
         {{200, 200, 13, 14}}},
        {"one gone", {base[0], base[1], base[3]}, {{200, 200, 10, 10}}},
        {"one added on top",
         {base[0], base[1], base[2], base[3], draw(6, 50, 300)},
         {{50, 300, 10, 10}}},
        {"two swapped in drawing order: both",
         {base[0], base[2], base[1], base[3]},
         {{10, 10, 10, 10}}},
        {"the background changed: all of it",
         {draw(7, 0, 0, 400, 400), base[1], base[2], base[3]},
         {screen}},
        {"off the screen: nothing to draw",
         {base[0], base[1], base[2], base[3], draw(8, 500, 0)},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(frameDamage(base, c.after, screen), c.damage);
    }
}

TEST(FrameDamageTest, ManyBoxesFoldIntoFewAndMostOfTheScreenIntoAll) {
    const PixelRect screen{0, 0, 1000, 1000};
    std::vector<PixelRect> spread;
    for (int i = 0; i < 100; ++i) spread.push_back({(i % 10) * 97, (i / 10) * 97, 4, 4});
    std::vector<PixelRect> merged = mergeDamage(spread, screen);
    EXPECT_LE(merged.size(), 24u);
    // Every box is still inside what is drawn again.
    for (const PixelRect& box : spread) {
        bool inside = false;
        for (const PixelRect& m : merged) inside = inside || m.intersect(box) == box;
        EXPECT_TRUE(inside);
    }
    EXPECT_EQ(mergeDamage({{0, 0, 900, 800}, {0, 800, 10, 10}}, screen),
              std::vector<PixelRect>{screen});
    // The last box bridges the two before it, and only the three together come near the first
    // (at its corner): all four are one. The lone box keeps its place after them.
    EXPECT_EQ(mergeDamage({{0, 0, 10, 10},
                           {15, 40, 10, 10},
                           {500, 500, 10, 10},
                           {40, 15, 10, 10},
                           {20, 30, 25, 15}},
                          screen),
              (std::vector<PixelRect>{{0, 0, 50, 50}, {500, 500, 10, 10}}));
}

// A picture of w x h pixels in two colours, split down the middle.
Texture2D* twoTone(int w, int h, Color4B left, Color4B right) {
    std::vector<uint8_t> px(size_t(4 * w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = x < w / 2 ? left : right;
            uint8_t* p = &px[size_t(4 * (y * w + x))];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithPixels(px.data(), w, h);
}

// Kept in a texture copied to the screen (a desktop window), or in the screen itself (a
// browser canvas that preserves its drawing buffer; the offscreen driver's surface keeps its
// pixels as well).
class KeptFrameTest : public EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A window on the offscreen driver: the hardware renderer (OpenGL through EGL).
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        auto backend = std::make_unique<SdlBackend>("kept");
        backend->setKeptFrames(true);
        backend->setScreenKeepsPixels(GetParam());
        if (!backend->init(480, 720)) GTEST_SKIP() << "no offscreen window here";
        backend->pollEvents();
        window = backend.get();
        director()->setBackend(std::move(backend));
        if (!window->renderer()->keptFrames())
            GTEST_SKIP() << "no hardware renderer on the offscreen driver here";
        testsupport::keepLibrariesLoaded(); // the GL driver stays for the leak check
    }
    void TearDown() override {
        director()->setBackend(nullptr);
        EngineTest::TearDown();
    }
    SdlBackend* window = nullptr;
};

TEST_P(KeptFrameTest, AFrameThatMovesOneSpriteDrawsOnlyItsBoxAndLooksLikeAWholeRedraw) {
    Scene* scene = runScene();
    scene->addChild(LayerColor::create({40, 60, 90, 255}));
    // Turned, scaled to a fraction of a pixel, see-through: the ways a draw's pixels vary.
    const Color4B red{230, 30, 30, 255}, gold{250, 200, 40, 160};
    Sprite* still = Sprite::createWithTexture(twoTone(40, 40, red, gold));
    still->setPosition(60, 300);
    still->setRotation(30);
    still->setScale(1.37f);
    scene->addChild(still);
    Sprite* glow = Sprite::createWithTexture(twoTone(30, 30, gold, red));
    glow->setPosition(240, 120);
    scene->addChild(glow);
    Sprite* mover = Sprite::createWithTexture(twoTone(24, 24, gold, red));
    mover->setPosition(150, 200);
    mover->setOpacity(200);
    scene->addChild(mover, 1);
    frames(1);
    Renderer* r = window->renderer();
    ASSERT_EQ(r->lastDamage().size(), 1u); // the first frame: whole
    EXPECT_EQ(r->lastDamage()[0], (PixelRect{0, 0, 480, 720}));

    mover->setPosition(153.3f, 205.7f);
    frames(1);
    // At 1.5 pixels a point the 12-point sprite covers 18 pixels; it moved 5 x 8.5 pixels.
    ASSERT_EQ(r->lastDamage().size(), 1u);
    const PixelRect box = r->lastDamage()[0];
    EXPECT_LE(box.w, 18 + 5 + 4);
    EXPECT_LE(box.h, 18 + 9 + 4);
    EXPECT_TRUE(box.intersects({int(153.3f * 1.5f), 720 - int(205.7f * 1.5f), 1, 1}));

    Image kept, whole;
    ASSERT_TRUE(r->readKeptFrame(kept));
    ASSERT_TRUE(director()->renderScene(whole));
    ASSERT_EQ(kept.width(), whole.width());
    ASSERT_EQ(kept.height(), whole.height());
    EXPECT_TRUE(kept.bytes() == whole.bytes()) << "the kept frame differs from a whole redraw";

    // Over an opaque bar and under a see-through one: a rectangle starts from the last colour
    // layer that covers all of it, and one that stops a pixel short of it or lets the rest show
    // through hides nothing.
    LayerColor* bar = LayerColor::create({200, 120, 60, 255}, 480, 60);
    bar->setPosition(0, 20);
    scene->addChild(bar, 2);
    LayerColor* veil = LayerColor::create({10, 10, 10, 120}, 100, 40);
    veil->setPosition(140, 180);
    scene->addChild(veil, 2);
    Sprite* low = Sprite::createWithTexture(twoTone(16, 16, red, gold));
    low->setPosition(40, 50);
    scene->addChild(low, 3);
    Sprite* edge = Sprite::createWithTexture(twoTone(16, 16, gold, red));
    // Its top just under the bar's: the rectangle drawn again starts on the row over the bar,
    // which the bar leaves to the backdrop.
    edge->setPosition(200, 75.8f);
    scene->addChild(edge, 3);
    frames(1);
    low->setPosition(44.6f, 47.2f);
    edge->setPosition(206, 75.6f);
    mover->setPosition(150, 196);
    frames(1);
    EXPECT_EQ(r->lastDamage().size(), 3u);
    ASSERT_TRUE(r->readKeptFrame(kept));
    ASSERT_TRUE(director()->renderScene(whole));
    EXPECT_TRUE(kept.bytes() == whole.bytes()) << "the kept frame differs from a whole redraw";

    // A frame in which nothing drawn changes draws nothing again.
    still->setRotation(30.0001f);
    still->setRotation(30);
    director()->setNeedsRedraw();
    frames(1); // the whole frame, asked for
    mover->setVisible(false);
    mover->setVisible(true);
    frames(1);
    EXPECT_TRUE(r->lastDamage().empty());
}

INSTANTIATE_TEST_SUITE_P(KeptIn, KeptFrameTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "TheScreen" : "ATexture";
                         });

} // namespace
} // namespace test
} // namespace sugar
