// Buttons and their nine-slice backgrounds: the events a touch sends, the look of each state,
// and stretching that keeps the corners.
#include "WidgetTestSupport.h"

#include "engine/input/InputRouter.h"
#include "engine/input/Touch.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SystemLabel.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TextureCache.h"
#include "engine/ui/ControlButton.h"

namespace sugar::test {
namespace {

// Feeds touches to one button and compares the list of events it sends. Most touches go through
// the director's input router, as real ones would. Tests that hand touches over directly call the
// button's own methods instead.
class ControlButtonTest : public WidgetTest {
protected:
    // A 60 x 30 button centred at (100, 100) that records the events it sends.
    void SetUp() override {
        WidgetTest::SetUp();
        Scene* scene = runScene();
        button = ControlButton::create("OK", "Helvetica", 12);
        button->setPreferredSize(Size(60, 30));
        button->setPosition(100, 100);
        // Zoom is off so that a press does not change the button's scale. The last button test
        // turns it on to check the zoom itself.
        button->setZoomOnTouchDown(false);
        // All bits are set, so this one handler hears every kind of event, and the tests can
        // compare the full list in order.
        button->addHandler(~0u, [this](Ref* sender, unsigned event) {
            EXPECT_EQ(sender, button);
            events.push_back(event);
        });
        scene->addChild(button);
    }
    InputRouter* input() { return director()->getInputRouter(); }

    // The scene holds the button. A test that removes it must not use this pointer afterwards.
    ControlButton* button = nullptr;
    std::vector<unsigned> events;
};

// The button covers x from 70 to 130 and y from 85 to 115. Each case is a path through or past
// that area, with the events it should give in order. A touch that begins outside stays ignored
// even when it is later moved onto the button.
TEST_F(ControlButtonTest, TouchUpInsideOnlyWhenLiftedInside) {
    struct Case {
        const char* what;
        std::vector<Vec2> path; // down, moves..., up
        std::vector<unsigned> events;
    } cases[] = {
        {"tap",
         {{100, 100}, {102, 101}, {102, 101}},
         {ControlEventTouchDown, ControlEventTouchDragInside, ControlEventTouchUpInside}},
        {"slide out and lift outside",
         {{100, 100}, {200, 100}, {200, 100}},
         {ControlEventTouchDown, ControlEventTouchDragExit, ControlEventTouchUpOutside}},
        {"out and back in",
         {{100, 100}, {200, 100}, {210, 100}, {110, 100}, {110, 100}},
         {ControlEventTouchDown, ControlEventTouchDragExit, ControlEventTouchDragOutside,
          ControlEventTouchDragEnter, ControlEventTouchUpInside}},
        {"lifted outside without a move",
         {{100, 100}, {100, 300}}, // the up itself moves out
         {ControlEventTouchDown, ControlEventTouchUpOutside}},
        {"begins outside", {{20, 20}, {100, 100}, {100, 100}}, {}},
    };
    for (const Case& c : cases) {
        // All cases share one button, so the list is cleared first, and the checks at the end of
        // each round make sure no pressed state leaks into the next.
        events.clear();
        input()->touchDown(0, c.path.front());
        // Sends only the points between the first and the last. With a path of two points the loop
        // does not run, so the lift itself has to notice that the finger is outside.
        for (size_t i = 1; i + 1 < c.path.size(); ++i) input()->touchMove(0, c.path[i]);
        input()->touchUp(0, c.path.back());
        EXPECT_EQ(events, c.events) << c.what;
        EXPECT_FALSE(button->isPushed()) << c.what;
        EXPECT_EQ(button->getState(), ControlState::Normal) << c.what;
    }
}

TEST_F(ControlButtonTest, RoutedTouchesWorkWithoutTheDispatcherAndCancelSendsCancel) {
    // A modal dialog hands its touches to the button directly.
    button->setTouchEnabled(false);
    // The point (90, 95) lies inside the button's area, so the press is accepted.
    RefPtr<Touch> touch = Touch::create(3, Vec2(90, 95));
    EXPECT_TRUE(button->onTouchBegan(touch));
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->getState(), ControlState::Highlighted);
    // The refused second call sends no event either: the list below has a single touch down.
    EXPECT_FALSE(button->onTouchBegan(touch)); // already pressed by this touch
    button->onTouchCancelled(touch);
    EXPECT_EQ(events, (std::vector<unsigned>{ControlEventTouchDown, ControlEventTouchCancel}));

    RefPtr<Touch> outside = Touch::create(4, Vec2(10, 10));
    EXPECT_FALSE(button->onTouchBegan(outside));
    // The router no longer knows the button, so a tap on its middle leaves the count at the two
    // events from before.
    input()->touchDown(0, {100, 100}); // no longer registered
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(ControlButtonTest, DisabledOrHiddenButtonsSendNothing) {
    button->setEnabled(false);
    EXPECT_EQ(button->getState(), ControlState::Disabled);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    button->setEnabled(true);
    // Hides the scene, not the button: a button under a hidden parent must not react even though
    // it is itself visible and enabled.
    button->getParent()->setVisible(false);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_TRUE(events.empty());
    button->getParent()->setVisible(true);

    // Disabled while pressed: the press ends quietly.
    input()->touchDown(0, {100, 100});
    // Disabling drops the press on the spot. The lift that follows gives neither an up nor a
    // cancel event, so the list keeps just the touch down.
    button->setEnabled(false);
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(events, std::vector<unsigned>{ControlEventTouchDown});
    EXPECT_FALSE(button->isPushed());
}

// Walks one button through normal, highlighted, disabled and back. A state with no title, font or
// background of its own takes the normal one, and each step changes only what that state was
// given.
TEST_F(ControlButtonTest, EachStateShowsItsTitleColourFontAndBackground) {
    // The sheet must be loaded first, because the backgrounds below are created from its frame
    // names.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("syms.plist"));
    NineSliceSprite* normalBg = NineSliceSprite::create("syms/1.png");
    NineSliceSprite* pressedBg = NineSliceSprite::create("syms/2.png");
    button->setBackgroundSpriteForState(normalBg, ControlState::Normal);
    button->setBackgroundSpriteForState(pressedBg, ControlState::Highlighted);
    button->setTitleForState("Disabled", ControlState::Disabled);
    button->setTitleColorForState(Color3B(255, 0, 0), ControlState::Highlighted);
    button->setTitleBitmapFontForState("fonts/button.fnt", ControlState::Normal);

    // Asks for the label anew each time, since a change of font can replace it with a label of
    // another kind.
    auto title = [&] { return button->getTitleLabel(); };
    EXPECT_STREQ(title()->kind(), "BitmapLabel");
    EXPECT_EQ(title()->getString(), "OK");
    EXPECT_TRUE(normalBg->isVisible());
    EXPECT_FALSE(pressedBg->isVisible());

    button->setHighlighted(true); // falls back to the normal title and font
    EXPECT_EQ(title()->getString(), "OK");
    EXPECT_STREQ(title()->kind(), "BitmapLabel");
    EXPECT_EQ(title()->getColor(), Color3B(255, 0, 0));
    EXPECT_FALSE(normalBg->isVisible());
    EXPECT_TRUE(pressedBg->isVisible());
    button->setHighlighted(false);

    button->setEnabled(false); // no disabled background: the normal one
    EXPECT_EQ(title()->getString(), "Disabled");
    // Red was set for the highlighted state only, so the disabled title is white again.
    EXPECT_EQ(title()->getColor(), Color3B(255, 255, 255));
    EXPECT_TRUE(normalBg->isVisible());

    button->setEnabled(true);
    button->setTitleBitmapFontForState("", ControlState::Normal); // back to the system font
    EXPECT_STREQ(title()->kind(), "SystemLabel");
    // Backgrounds stretch to the button.
    EXPECT_EQ(normalBg->getContentSize(), button->getContentSize());
    EXPECT_TRUE(logged.empty());
}

TEST_F(ControlButtonTest, SizeIsThePreferredSizeOrWhatTheTitleNeeds) {
    EXPECT_EQ(button->getContentSize(), Size(60, 30));
    button->setTitleForState("A much longer title than sixty points", ControlState::Normal);
    float titleWidth = button->getTitleLabel()->getContentSize().width;
    // The preferred size is a lower limit: this title does not fit in 60, so the width becomes the
    // title's plus 24, while the height stays at the preferred 30.
    EXPECT_FLOAT_EQ(button->getContentSize().width, titleWidth + 24);
    EXPECT_FLOAT_EQ(button->getContentSize().height, 30);
    button->setContentSize(Size(400, 50)); // a layout's size is the preferred size
    EXPECT_EQ(button->getContentSize(), Size(400, 50));
    // The title moves to the middle of the new size, 400 / 2 and 50 / 2.
    EXPECT_EQ(button->getTitleLabel()->getPosition(), Vec2(200, 25));
}

TEST_F(ControlButtonTest, PressZoomsAndTheHandlerMayRemoveTheButton) {
    button->setZoomOnTouchDown(true);
    button->setScale(0.5f);
    // Takes off the fixture's recorder, so only the handler added below runs.
    button->removeHandlers(~0u);
    bool clicked = false;
    button->addHandler(ControlEventTouchUpInside, [&](Ref* sender, unsigned) {
        // The button leaves the scene in the middle of its own callback, and the scene may have
        // held the last reference. The button must get through the rest of the touch, and the test
        // does not use the pointer after this.
        static_cast<Node*>(sender)->removeFromParent();
        clicked = true;
    });
    input()->touchDown(0, {100, 100});
    // The zoom multiplies the scale the button already had, here 0.5, and does not replace it.
    EXPECT_FLOAT_EQ(button->getScale(), 0.5f * ControlButton::kZoom);
    input()->touchUp(0, {100, 100});
    EXPECT_TRUE(clicked);
    frames(1);
    // A second tap on the same spot has no result to check: it must simply pass without reaching
    // the removed button.
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
}

// --- nine-slice ---------------------------------------------------------------------------------

// A 6 x 6-point picture in nine 2 x 2-point blocks of distinct colours, rows from the top.
class NineSliceTest : public WidgetTest {
protected:
    // Red tells the column and green the row: 40, 140 or 240. Steps of 100 are far beyond the
    // tolerance of 2 used later, and blue is 200 in every block, so a blue of 0 means nothing was
    // drawn.
    static Color4B block(int col, int row) {
        return {uint8_t(40 + 100 * col), uint8_t(40 + 100 * row), 200, 255};
    }
    void SetUp() override {
        WidgetTest::SetUp();
        Image image;
        image.resize(12, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x) {
                // Twelve pixels in blocks of four, which are 2 points each: pixels 0 to 3 are
                // block 0, 4 to 7 block 1, 8 to 11 block 2.
                Color4B c = block(x / 4, y / 4);
                uint8_t* p = &image.bytes()[(y * 12 + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        ASSERT_TRUE(image.savePng(scratch.path() + "/panel.png"));
        useResources(scratch.path());
    }
};

TEST_F(NineSliceTest, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    startHeadless();
    Scene* scene = runScene();
    // The rectangle is the stretching centre. In a picture of 6 x 6 points it leaves a border of 2
    // points on each side.
    NineSliceSprite* panel = NineSliceSprite::create("panel.png", Rect(2, 2, 2, 2));
    EXPECT_EQ(panel->getOriginalSize(), Size(6, 6));
    // The corners keep 2 points, so the centre has to fill 40 - 4 = 36 by 30 - 4 = 26 points.
    panel->setPreferredSize(Size(40, 30));
    panel->setAnchorPoint(Vec2(0, 0));
    panel->setPosition(100, 100);
    scene->addChild(panel);
    Image image = picture();
    // Rows are counted from the top but y from the bottom, so a probe at y = 29 expects row 0. The
    // probes at 3 points lie just past a border and must already show the centre.
    struct Probe {
        float x, y; // points from the panel's bottom left
        int col, row;
    } probes[] = {
        {1, 29, 0, 0},  {39, 29, 2, 0}, {1, 1, 0, 2},  {39, 1, 2, 2},  // corners, 2 points each
        {20, 29, 1, 0}, {20, 1, 1, 2},  {1, 15, 0, 1}, {39, 15, 2, 1}, // edges
        {20, 15, 1, 1}, {3, 15, 1, 1},  {20, 3, 1, 1},                 // centre
    };
    for (const Probe& p : probes) {
        Color4B got = at(image, 100 + p.x, 100 + p.y), want = block(p.col, p.row);
        EXPECT_NEAR(got.r, want.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, want.g, 2) << p.x << "," << p.y;
    }
    EXPECT_EQ(at(image, 141, 115).b, 0); // nothing drawn outside
}

TEST_F(NineSliceTest, ATrimmedSheetFrameStretchesLikeItsWholePicture) {
    // The whole picture: the panel with a transparent margin of 2 points on its left. The
    // sheet frame stores only the panel and says where the margin was.
    Image whole;
    // Four pixels wider than the panel, which is the margin of 2 points.
    whole.resize(16, 12);
    Image panel;
    ASSERT_TRUE(panel.load(scratch.path() + "/panel.png"));
    // Copies each panel pixel four places to the right, so the leftmost four columns keep what
    // resize() put there.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            for (int k = 0; k < 4; ++k)
                whole.bytes()[(y * 16 + x + 4) * 4 + k] = panel.bytes()[(y * 12 + x) * 4 + k];
    ASSERT_TRUE(whole.savePng(scratch.path() + "/whole.png"));
    Texture2D* sheet = TextureCache::getInstance()->addImage("panel.png");
    // The offset is measured between centres in pixels: the panel's middle is at 4 + 6 = 10 and
    // the whole picture's at 8, which gives 2.
    SpriteFrameCache::getInstance()->addSpriteFrame(
        SpriteFrame::create(sheet, Rect(0, 0, 12, 12), false, Vec2(2, 0), Size(16, 12)),
        "trimmed.png");

    startHeadless();
    Scene* scene = runScene();
    // The centre starts 4 points in: 2 of margin and 2 of the panel's own border. Both pictures
    // get the same rectangle, as it refers to the whole picture and not to the stored part.
    const Rect insets(4, 2, 2, 2);
    NineSliceSprite* fromWhole = NineSliceSprite::create("whole.png", insets);
    NineSliceSprite* fromTrimmed = NineSliceSprite::create("trimmed.png", insets);
    EXPECT_EQ(fromTrimmed->getOriginalSize(), Size(8, 6));
    // The first panel stands at y = 50 and the second 100 points higher, so equal places in the
    // two are 100 points apart.
    float y = 50;
    for (NineSliceSprite* n : {fromWhole, fromTrimmed}) {
        n->setPreferredSize(Size(40, 30));
        n->setAnchorPoint(Vec2(0, 0));
        n->setPosition(50, y);
        scene->addChild(n);
        y += 100;
    }
    Image image = picture();
    int differing = 0;
    // Half-point steps starting at a quarter hit the middle of each pixel, at two pixels a point,
    // so no sample falls on a border.
    for (float py = 0.25f; py < 30; py += 0.5f)
        for (float px = 0.25f; px < 40; px += 0.5f) {
            Color4B a = at(image, 50 + px, 50 + py), b = at(image, 50 + px, 150 + py);
            differing +=
                std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
        }
    EXPECT_EQ(differing, 0);
    // One point in from the left and half way up the second panel. The margin is part of the
    // unstretched left column, so it is still 2 points wide and empty.
    EXPECT_EQ(at(image, 51, 165).b, 0); // the margin stays empty
}

TEST_F(NineSliceTest, SmallerThanItsCornersShrinksThemAndMissingFramesDrawNothing) {
    startHeadless();
    Scene* scene = runScene();
    NineSliceSprite* small = NineSliceSprite::create("panel.png", Rect(2, 2, 2, 2));
    // The corners alone would need 4 x 4 points, so they have to shrink to fit into 2 x 2.
    small->setPreferredSize(Size(2, 2));
    small->setAnchorPoint(Vec2(0, 0));
    small->setPosition(50, 50);
    scene->addChild(small);
    NineSliceSprite* missing = NineSliceSprite::create("images/absent.png", Rect(1, 1, 1, 1));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(loggedContaining("images/absent.png"));
    // A panel without a picture still takes a size and a place in the scene. It just adds nothing
    // to the drawing.
    missing->setPreferredSize(Size(50, 50));
    missing->setPosition(200, 200);
    scene->addChild(missing);
    // Every block has blue 200, so this box would grow towards (200, 200) if the missing panel
    // drew anything in those colours.
    Rect ink = boxOf(picture(), [](Color4B c) { return c.b > 100; });
    EXPECT_EQ(ink, Rect(50, 50, 2, 2));
}

} // namespace
} // namespace sugar::test
