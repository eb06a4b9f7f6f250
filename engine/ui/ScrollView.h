// A window onto a larger container: the container is a child moved under the view (its
// position is the content offset) and only what lies inside the view's rectangle is drawn.
//
// With its own touch handling on (the default) a drag moves the container along the allowed
// directions; past the ends it follows with resistance and slides back when let go, or stops
// at the ends when bouncing is off. Screens that page through content themselves switch the
// touch handling off (`setTouchEnabled(false)`) and set offsets, at once or slid with a `MoveTo`
// on the container (so on the frame clock). Offsets set in code are not limited.
#pragma once

#include "engine/scene/Layer.h"

#include <functional>

namespace sugar {

enum class ScrollDirection { Horizontal, Vertical, Both };

class ScrollView : public Layer {
public:
    // A view of the size (points) onto the container (null: an empty layer the view's size).
    static ScrollView* create(const Size& viewSize, Node* container = nullptr);
    bool init(const Size& viewSize, Node* container);

    const char* kind() const override { return "ScrollView"; }

    void setContainer(Node* container);
    Node* getContainer() const { return container_; }
    void setViewSize(const Size& size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }
    void setDirection(ScrollDirection direction) { direction_ = direction; }
    ScrollDirection getDirection() const { return direction_; }
    void setBounceable(bool bounce) { bounceable_ = bounce; }
    bool isBounceable() const { return bounceable_; }

    // Where the container's origin sits in the view. Animated, it slides there in
    // kDefaultAnimationSeconds; a new offset ends a slide under way.
    void setContentOffset(const Vec2& offset, bool animated = false);
    // Slides the container to the offset in the seconds (0: at once).
    void setContentOffsetInDuration(const Vec2& offset, float seconds);
    Vec2 getContentOffset() const;
    // Whether a slide is under way.
    bool isAnimating() const;
    // The offsets that keep the view filled: the far end (negative or 0) and (0, 0).
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const { return Vec2(); }

    // Called whenever the offset changes (dragging, sliding, set in code).
    void setScrollHandler(std::function<void(ScrollView*)> handler) {
        onScroll_ = std::move(handler);
    }
    bool isDragging() const { return dragging_; }

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;
    void update(float dt) override;
    void onEnter() override;

    static constexpr float kDefaultAnimationSeconds = 0.15f;
    // How long a drag past the ends takes to slide back.
    static constexpr float kBounceSeconds = 0.2f;

private:
    Vec2 clamped(const Vec2& offset) const;
    void releaseDrag();
    void moveContainer(const Vec2& offset);

    Node* container_ = nullptr; // a child
    ScrollDirection direction_ = ScrollDirection::Both;
    bool bounceable_ = true;
    bool dragging_ = false;
    int touchId_ = -1;
    Vec2 lastOffset_;
    Vec2 raw_; // the offset a drag would give without resistance
    std::function<void(ScrollView*)> onScroll_;
};

} // namespace sugar
