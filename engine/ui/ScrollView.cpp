/*
 * Scrolls by moving a container child, whose position is the content offset, and clips drawing to
 * the view. Drags go through raw_, the unresisted finger travel, which is clamped or halved past
 * an end before moveContainer() applies it. Releasing past an end starts a slide back. Slides are
 * actions that move the container directly, so update() compares its position with lastOffset_
 * each frame to report them.
 */
#include "engine/ui/ScrollView.h"

#include "engine/actions/MoveTo.h"
#include "engine/backend/Renderer.h"
#include "engine/input/Touch.h"
#include "engine/ui/HitTest.h"

#include <algorithm>

namespace sugar {
namespace {

// Marks the view's own slide, so that stopping it leaves other actions on the container running.
constexpr int kSlideTag = 0x5c011;

} // namespace

ScrollView* ScrollView::create(const Size& viewSize, Node* container) {
    return createAutoreleased<ScrollView>(viewSize, container);
}

bool ScrollView::init(const Size& viewSize, Node* container) {
    if (!Layer::init()) return false;
    setContentSize(viewSize);
    setTouchMode(TouchMode::OneByOne);
    setSwallowsTouches(false);
    setTouchEnabled(true);
    if (!container) {
        container = Layer::create();
        container->setContentSize(viewSize);
    }
    setContainer(container);
    return true;
}

void ScrollView::setContainer(Node* container) {
    if (!container || container == container_) return;
    if (container_) removeChild(container_, true);
    container_ = container;
    // With the anchor at the corner and not ignored, the container's position is its bottom-left
    // corner in the view, as the offset arithmetic needs.
    container_->setIgnoreAnchorPointForPosition(false);
    container_->setAnchorPoint(Vec2(0, 0));
    container_->setPosition(0, 0);
    addChild(container_);
    lastOffset_ = Vec2();
}

Vec2 ScrollView::getContentOffset() const {
    return container_ ? container_->getPosition() : Vec2();
}

bool ScrollView::isAnimating() const {
    return container_ && container_->getActionByTag(kSlideTag) != nullptr;
}

// The offset that brings the content's far edge to the view's edge: a view 300 wide over content
// 1000 wide gives -700. Content smaller than the view gives 0, so it cannot scroll that way.
Vec2 ScrollView::minContainerOffset() const {
    if (!container_) return Vec2();
    Size view = getViewSize(), content = container_->getContentSize();
    return Vec2(std::min(0.0f, view.width - content.width * container_->getScaleX()),
                std::min(0.0f, view.height - content.height * container_->getScaleY()));
}

Vec2 ScrollView::clamped(const Vec2& offset) const {
    Vec2 lo = minContainerOffset(), hi = maxContainerOffset();
    return Vec2(std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y));
}

void ScrollView::moveContainer(const Vec2& offset) {
    container_->setPosition(offset);
    // Recorded before the callback, so that update() does not report the same move again.
    lastOffset_ = offset;
    if (onScroll_) onScroll_(this);
}

void ScrollView::setContentOffset(const Vec2& offset, bool animated) {
    setContentOffsetInDuration(offset, animated ? kDefaultAnimationSeconds : 0);
}

void ScrollView::setContentOffsetInDuration(const Vec2& offset, float seconds) {
    if (!container_) return;
    // A running slide would otherwise keep pulling the container away from the new offset. The
    // offset is not clamped here, so callers can go past the ends.
    container_->stopActionByTag(kSlideTag);
    if (seconds <= 0) {
        moveContainer(offset);
        return;
    }
    Action* slide = MoveTo::create(seconds, offset);
    slide->setTag(kSlideTag);
    container_->runAction(slide);
}

void ScrollView::onEnter() {
    Layer::onEnter();
    scheduleUpdate(); // reports the offsets of slides
}

void ScrollView::update(float) {
    if (container_ && container_->getPosition() != lastOffset_) {
        lastOffset_ = container_->getPosition();
        if (onScroll_) onScroll_(this);
    }
}

bool ScrollView::onTouchBegan(Touch* touch) {
    if (dragging_ || !container_ || !HitTest::shownOnScreen(this) ||
        !HitTest::contains(this, touch))
        return false;
    container_->stopActionByTag(kSlideTag);
    Vec2 now = getContentOffset(), inside = clamped(now);
    // Undoes the halving done while dragging, so content caught in mid-bounce does not jump. With
    // the end at -700 and the content at -720, raw_ becomes -740, which onTouchMoved() maps back
    // to -720.
    raw_ = inside + (now - inside) * 2.0f;
    dragging_ = true;
    touchId_ = touch->getId();
    return true;
}

void ScrollView::onTouchMoved(Touch* touch) {
    if (!dragging_ || touch->getId() != touchId_) return;
    // The finger's move in the container's parent space (this view's space).
    Vec2 now = convertToNodeSpace(touch->getLocation());
    // Both points are converted, so the view's scale counts: in a view scaled by 2, a finger move
    // of 20 scrolls by 10.
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta(now.x - before.x, now.y - before.y);
    if (direction_ == ScrollDirection::Horizontal) delta.y = 0;
    if (direction_ == ScrollDirection::Vertical) delta.x = 0;
    // The finger's travel goes into the raw offset; past an end the content follows at half
    // the distance, or not at all without bouncing.
    raw_ = raw_ + delta;
    // raw_ itself stays unclamped, so a finger that went past an end must come back that far
    // before the content leaves the end.
    Vec2 inside = clamped(raw_);
    Vec2 offset = bounceable_ ? inside + (raw_ - inside) * 0.5f : inside;
    moveContainer(offset);
}

void ScrollView::releaseDrag() {
    dragging_ = false;
    touchId_ = -1;
    // Inside the range nothing more happens and the content stays where it was let go.
    Vec2 inside = clamped(getContentOffset());
    if (inside != getContentOffset()) setContentOffsetInDuration(inside, kBounceSeconds);
}

void ScrollView::onTouchEnded(Touch* touch) {
    if (dragging_ && touch->getId() == touchId_) releaseDrag();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    if (dragging_ && touch->getId() == touchId_) releaseDrag();
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    AffineTransform world = nodeToParentTransform().concat(parentWorld);
    // The clip wraps the whole visit of the children and must be popped after it; a hidden view
    // returns before pushing one.
    renderer.pushClip(world.apply(Rect(Vec2(), getViewSize())));
    Layer::visit(renderer, parentWorld);
    renderer.popClip();
}

} // namespace sugar
