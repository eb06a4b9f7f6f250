// Scroll views: offsets set at once or over time on the frame clock, dragging with and
// without bouncing, the switch for its own touch handling, and drawing only inside the view.
#include "WidgetTestSupport.h"

#include "engine/input/InputRouter.h"
#include "engine/scene/LayerColor.h"
#include "engine/ui/ScrollView.h"

namespace sugar::test {
namespace {

class ScrollViewTest : public WidgetTest {
protected:
    // A 100 x 100 view at (50, 50) onto a 400 x 100 container.
    void SetUp() override {
        WidgetTest::SetUp();
        Scene* scene = runScene();
        Node* content = Node::create();
        content->setContentSize(Size(400, 100));
        view = ScrollView::create(Size(100, 100), content);
        view->setDirection(ScrollDirection::Horizontal);
        view->setPosition(50, 50);
        view->setScrollHandler([this](ScrollView*) { ++scrolls; });
        scene->addChild(view);
    }
    InputRouter* input() { return director()->getInputRouter(); }
    void drag(Vec2 from, Vec2 to) {
        input()->touchDown(0, from);
        input()->touchMove(0, to);
        input()->touchUp(0, to);
    }

    ScrollView* view = nullptr;
    int scrolls = 0;
};

TEST_F(ScrollViewTest, AnimatedOffsetSlidesOverTheDurationOnTheFrameClock) {
    view->setContentOffsetInDuration(Vec2(-300, 0), 0.2f);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_TRUE(view->isAnimating());
    frames(6); // 0.1 s: half way
    EXPECT_NEAR(view->getContentOffset().x, -150, 1);
    frames(6);
    EXPECT_NEAR(view->getContentOffset().x, -300, 1e-3);
    frames(1);
    EXPECT_FALSE(view->isAnimating());
    EXPECT_GT(scrolls, 2);

    // A new offset ends the slide under way; one at once lands at once.
    view->setContentOffsetInDuration(Vec2(0, 0), 0.2f);
    frames(3);
    view->setContentOffset(Vec2(-100, 0));
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    frames(20);
    EXPECT_EQ(view->getContentOffset(), Vec2(-100, 0));
    view->setContentOffset(Vec2(-200, 0), true);
    frames(int(ScrollView::kDefaultAnimationSeconds * 60) + 1);
    EXPECT_NEAR(view->getContentOffset().x, -200, 1e-3);
}

TEST_F(ScrollViewTest, DraggingMovesAlongItsDirectionAndSlidesBackPastTheEnds) {
    drag({100, 100}, {60, 130}); // horizontal only: the y move is dropped
    EXPECT_EQ(view->getContentOffset(), Vec2(-40, 0));
    EXPECT_EQ(view->minContainerOffset(), Vec2(-300, 0));

    drag({100, 100}, {160, 100}); // 40 to the end, then 20 past it at half the distance
    EXPECT_EQ(view->getContentOffset(), Vec2(10, 0));
    frames(int(ScrollView::kBounceSeconds * 60) + 1);
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));

    view->setBounceable(false);
    drag({100, 100}, {140, 100});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    drag({140, 100}, {-400, 100}); // a long drag stops at the far end
    EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, TouchesOutsideTheViewOrWithItsHandlingOffMoveNothing) {
    drag({10, 10}, {200, 10});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    view->setTouchEnabled(false);
    drag({100, 100}, {60, 100});
    EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
    EXPECT_FALSE(view->isDragging());
}

TEST_F(ScrollViewTest, DrawsOnlyInsideTheView) {
    startHeadless();
    LayerColor* strip = LayerColor::create(Color4B{255, 255, 255, 255}, 400, 100);
    view->getContainer()->addChild(strip);
    view->setContentOffset(Vec2(-150, 0));
    Rect ink = boxOf(picture(), bright);
    EXPECT_EQ(ink, Rect(50, 50, 100, 100));
}

} // namespace
} // namespace sugar::test
