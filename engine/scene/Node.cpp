/*
 * The base of the scene tree: it owns children, places them, cascades their look, and ties actions
 * and schedules to their life. A parent holds one reference to each child and keeps the list
 * sorted by z order, which visit() relies on to draw some children behind the node and the rest in
 * front. Transforms are cached and rebuilt when dirty, whereas displayed colour and opacity are
 * pushed down the subtree as soon as they change. Callbacks may alter the tree while it is being
 * walked, so the walks hold references to children and check the state again before acting.
 */
#include "engine/scene/Node.h"

#include "engine/base/Log.h"
#include "engine/platform/Scheduler.h"
#include "engine/scene/Action.h"
#include "engine/scene/ActionManager.h"
#include "engine/scene/SceneContext.h"

#include <algorithm>
#include <cmath>

namespace sugar {
namespace {

// Shared by all parents and raised on every insertion, so a reordered child also counts as newly
// arrived.
uint64_t gArrivals = 0;

// The world transform of a node that sits at the world's origin unturned and unscaled, as
// its children are handed it (see visit).
const AffineTransform kIdentityWorld{};

// Multiplies two values where 255 stands for 1, rounding to the nearest: 200 and 200 give 40127 /
// 255 = 157, where plain truncation would give 156. Multiplying by 255 returns the other value
// unchanged.
uint8_t mulByte(uint8_t a, uint8_t b) {
    return static_cast<uint8_t>((a * b + 127) / 255);
}

Scheduler& scheduler() {
    return SceneContext::current().scheduler();
}

ActionManager& actions() {
    return SceneContext::current().actions();
}

// A copy of a child list that holds every child while the copy lives, so callbacks run on the
// walk may change the tree freely.
std::vector<RefPtr<Node>> heldCopy(const std::vector<Node*>& children) {
    return std::vector<RefPtr<Node>>(children.begin(), children.end());
}

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

// A child may outlive its parent if someone else holds it, so its parent pointer is cleared before
// the reference is dropped. The scheduler and the action manager must also forget this node,
// because scheduled updates capture a bare pointer to it.
Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    scheduler().unscheduleAllForTarget(this);
    actions().removeAllActionsFromTarget(this);
}

void Node::describe(ValueMap&) const {}

// --- tree -------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    if (child)
        addChild(child, child->zOrder_, child->tag_);
    else
        SUGAR_LOGE("Node::addChild: the child is null");
}

void Node::addChild(Node* child, int zOrder) {
    if (child)
        addChild(child, zOrder, child->tag_);
    else
        SUGAR_LOGE("Node::addChild: the child is null");
}

// The other overloads end here, passing the child's present z order or tag for what the caller
// left out. A child that already has a parent is refused and logged, not moved; it must be removed
// from its old parent first.
void Node::addChild(Node* child, int zOrder, int tag) {
    if (!child) {
        SUGAR_LOGE("Node::addChild: the child is null");
        return;
    }
    if (child == this || child->parent_) {
        SUGAR_LOGE("Node::addChild: the %s already has a parent (or is this node)", child->kind());
        return;
    }
    // This reference is given back by detachChild() or by the parent's destructor.
    child->retain();
    markDrawChanged();
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // The child's subtree takes on this node's displayed look before onEnter() runs, so callbacks
    // there already see the final values.
    child->updateDisplayedOpacity(displayedOpacity_);
    child->updateDisplayedColor(displayedColor_);
    if (running_) {
        RefPtr<Node> keep(child); // its onEnter may take it off again
        child->onEnter();
    }
}

// Finds the place by the child's z order, which must be set beforehand. The child goes after those
// of equal z: into a list with z 0, 0, 1 a new child of z 0 goes in at index 2, so it is drawn
// over its equals.
void Node::insertChild(Node* child) {
    child->arrival_ = ++gArrivals;
    auto at = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                               [](int z, const Node* n) { return z < n->zOrder_; });
    children_.insert(at, child);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) detachChild(child, cleanup);
}

// The child exits and is cleaned up while still attached, so its callbacks can still reach the
// parent. The local reference keeps it alive until this method returns, even if the list held the
// last one.
void Node::detachChild(Node* child, bool cleanup) {
    RefPtr<Node> keep(child);
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    // The exit callbacks may already have moved the child elsewhere.
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    children_.erase(it);
    markDrawChanged();
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) detachChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    // Works on a copy because each removal shortens the real list; the parent check skips children
    // that an earlier callback has already taken away.
    for (auto& child : heldCopy(children_))
        if (child->parent_ == this) detachChild(child, cleanup);
}

// Moves the child within the list without onExit(), onEnter() or any change of references. Even
// with an unchanged z order it ends up last among its equals, and so in front of them.
void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    children_.erase(it);
    markDrawChanged();
    child->zOrder_ = zOrder;
    insertChild(child);
}

Node* Node::getChildByTag(int tag) const {
    // Looks at direct children only, in list order, so of several with the same tag the one with
    // the lowest z order wins.
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Node::setZOrder(int zOrder) {
    // With a parent the sorted list has to change as well; without one the value is just kept for
    // a later addChild() that names no z order.
    if (parent_)
        parent_->reorderChild(this, zOrder);
    else
        zOrder_ = zOrder;
}

// --- geometry ---------------------------------------------------------------------------------

void Node::setAnchorPoint(const Vec2& anchor) {
    if (anchor == anchorPoint_) return;
    anchorPoint_ = anchor;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    if (ignore == ignoreAnchor_) return;
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    if (degrees == rotation_) return;
    rotation_ = degrees;
    markTransformDirty();
}

// Builds the matrix that scales first, then rotates, then moves. At 90 degrees with scale 1 it has
// a = 0, b = -1, c = 1, d = 0, so the node's x axis points down the screen, a clockwise turn.
void Node::updateTransform() const {
    Vec2 ap = getAnchorPointInPoints();
    Vec2 pos = ignoreAnchor_ ? position_ + ap : position_;
    float a = scaleX_, b = 0, c = 0, d = scaleY_;
    if (rotation_ != 0) {
        // Clockwise on screen is a negative angle in the y-up plane.
        float rad = -rotation_ * 3.14159265358979f / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        a = cs * scaleX_;
        b = sn * scaleX_;
        c = -sn * scaleY_;
        d = cs * scaleY_;
    }
    // The translation is chosen so that the anchor lands exactly on pos. With the anchor at 50, a
    // position of 100 and a scale of 2, x moves by 100 - 2 * 50 = 0.
    transform_ = {a, b, c, d, pos.x - (a * ap.x + c * ap.y), pos.y - (b * ap.x + d * ap.y)};
    transformDirty_ = false;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Each step applies the next ancestor's transform after those below it, so the order of the
    // product matters. The result is not cached, and its cost grows with the node's depth.
    for (const Node* p = parent_; p; p = p->parent_) t = t.concat(p->nodeToParentTransform());
    return t;
}

AffineTransform Node::worldToNodeTransform() const {
    return nodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    // The result is in the parent's space and covers this node's content size only; children that
    // reach beyond it are not counted.
    return nodeToParentTransform().apply(Rect(Vec2(), contentSize_));
}

// --- look -------------------------------------------------------------------------------------

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    markDrawChanged();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    markDrawChanged();
    // The node's own opacity stays as set, and only the displayed product changes. A node without
    // a parent multiplies by 255, which leaves its value as it is.
    updateDisplayedOpacity(parent_ ? parent_->displayedOpacity_ : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Own 128 under a parent showing 128 gives 64, and the children then multiply by that 64.
    displayedOpacity_ = mulByte(opacity_, parentOpacity);
    for (Node* child : children_) child->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
    if (color == color_) return;
    color_ = color;
    markDrawChanged();
    updateDisplayedColor(parent_ ? parent_->displayedColor_ : Color3B::white());
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayedColor_ = {mulByte(color_.r, parentColor.r), mulByte(color_.g, parentColor.g),
                       mulByte(color_.b, parentColor.b)};
    for (Node* child : children_) child->updateDisplayedColor(displayedColor_);
}

// --- life -------------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children are walked, so a child added by a callback is entered by addChild()
    // at once; the running check below then keeps it from being entered twice.
    running_ = true;
    // A node paused by hand stays paused when it enters the scene, until
    // resumeSchedulerAndActions() is called.
    if (!paused_) {
        scheduler().resumeTarget(this);
        actions().resumeTarget(this);
    }
    for (auto& child : heldCopy(children_))
        if (child->parent_ == this && !child->running_) child->onEnter();
}

// Pauses actions and schedules without removing them, so a node taken off without cleanup carries
// on where it stopped when it is added again.
void Node::onExit() {
    running_ = false;
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    for (auto& child : heldCopy(children_))
        if (child->parent_ == this && child->running_) child->onExit();
}

// Drops actions and schedules for the whole subtree, unlike onExit(), which only pauses them.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllSchedules();
    for (auto& child : heldCopy(children_))
        if (child->parent_ == this) child->cleanup();
}

void Node::pauseSchedulerAndActions() {
    // The flag outlasts leaving and entering the scene. It affects this node alone; its children
    // keep running.
    paused_ = true;
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    paused_ = false;
    // Outside the running scene only the flag is cleared, and onEnter() does the resuming later.
    if (!running_) return;
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
}

// --- actions ----------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        SUGAR_LOGE("Node::runAction: the action is null (the %s runs nothing)", kind());
        return nullptr;
    }
    // An action given to a node that is not running, or is paused, is added paused and waits for
    // the node to be resumed.
    actions().addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() {
    actions().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    // The target check keeps a node from stopping an action that runs on another one.
    if (action && action->getTarget() == this) actions().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions().getActionByTag(tag, this);
}

size_t Node::numberOfRunningActions() const {
    return actions().numberOfRunningActionsInTarget(this);
}

// --- schedules --------------------------------------------------------------------------------

void Node::scheduleUpdate(int priority) {
    // The function holds a bare pointer to the node and does not keep it alive; it must be
    // unscheduled before the node is gone, which the destructor sees to.
    scheduler().scheduleUpdate(this, priority, !running_ || paused_,
                               [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler().unscheduleUpdate(this);
}

void Node::schedule(std::function<void(float)> fn, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    if (!fn) {
        SUGAR_LOGE("Node::schedule: no function for \"%s\"", key.c_str());
        return;
    }
    scheduler().schedule(this, key, std::move(fn), interval, repeat, delay, !running_ || paused_);
}

void Node::scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay) {
    // A repeat count of 0 asks for no run beyond the first, so only the delay matters here.
    schedule(std::move(fn), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) {
    scheduler().unschedule(this, key);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSchedules() {
    scheduler().unscheduleAllForTarget(this);
}

// --- drawing ----------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    // Hiding a node hides its whole subtree, since the children are visited only from here.
    if (!visible_) return;
    // Under a parent at the world's origin, neither turned nor scaled (a scene, a full-screen
    // layer), the node's own transform is its world one: the product with the identity would
    // give the same floats (but for the sign of a zero), so the children of such a node are
    // handed kIdentityWorld itself and skip it.
    const AffineTransform world = &parentWorld == &kIdentityWorld
                                      ? nodeToParentTransform()
                                      : nodeToParentTransform().concat(parentWorld);
    // Most of a busy screen's nodes have no children. (One whose draw adds some has them
    // walked after it, all of them, as the walk below does when it starts without any.)
    bool drawn = false;
    if (children_.empty()) {
        draw(renderer, world);
        if (children_.empty()) return;
        drawn = true;
    }
    // The comparison is by value, but what the children receive is a reference to the constant
    // itself. Their address test depends on that: an equal copy would be treated as an ordinary
    // transform.
    const AffineTransform& childWorld = world == kIdentityWorld ? kIdentityWorld : world;
    // Children are held while drawn and the bounds are read afresh each step, so a draw that
    // changes the tree cannot break the walk.
    size_t i = 0;
    if (!drawn) {
        // The list is sorted, so the loop can stop at the first child of z 0 or more. Children of
        // z -1, 0 and 2 give the order: child -1, this node, child 0, child 2.
        for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
            RefPtr<Node> child(children_[i]);
            child->visit(renderer, childWorld);
        }
        draw(renderer, world);
    }
    // Goes on from where the first loop stopped, or from the start when the node was drawn before
    // it had children.
    for (; i < children_.size(); ++i) {
        RefPtr<Node> child(children_[i]);
        child->visit(renderer, childWorld);
    }
}

// A plain node draws nothing itself and serves to group, place and tint its children.
void Node::draw(Renderer&, const AffineTransform&) {}

} // namespace sugar
