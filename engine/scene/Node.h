// The node tree: every thing on screen is a node with a place in its parent. A node has a tag,
// a name (the member name a layout gave it), position, anchor point, scale x/y, rotation,
// visibility, its own opacity and colour (what is drawn is the product with the parent's shown
// value), a content size, transforms and space conversion, a bounding box in the parent's space,
// onEnter/onExit/cleanup, actions and schedules. `kind()` names the engine kind, `className()`
// the game class (empty by default), `describe(ValueMap&)` adds a kind's own dump fields.
//
// Coordinates are design points with the origin at the bottom left and y up. A node's
// transform to its parent is: move by the position, rotate, scale, then move back by the anchor
// point (a fraction of the content size). Rotation is in degrees and a positive angle turns the
// node clockwise on screen. When the anchor does not shift the position (layers and scenes do
// this), the position names where the bottom-left corner goes before scaling and rotation, and
// the anchor stays the centre they turn around.
//
// Children are kept in drawing order: by z-order, then by the order they arrived (a later
// arrival with the same z-order is drawn on top). Children with a negative z-order are drawn
// before their parent, the others after it.
//
// Lifetime: `create()` returns an autoreleased object (one reference in the per-frame pool); a
// parent, a running action, a `RefPtr` or the director keeps it past the end of the frame.
//
// Safety while walking: the scheduler, action manager and touch dispatcher hold what they call
// and iterate snapshots; enter/exit/cleanup walk held copies of the child list; drawing re-reads
// the child list at each step. A callback may remove its own node or add children.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sugar {

class Action;
class Renderer;

// The tag of a node or action that has none.
constexpr int kInvalidTag = -1;
// Scheduler repeat count that never ends.
constexpr unsigned kRepeatForever = 0xffffffffu;

class Node : public Ref {
public:
    // A new empty node, autoreleased.
    static Node* create();
    bool init() { return true; }

    // The engine's name for this kind of node ("Node", "Sprite", ...), shown by the scene dump.
    virtual const char* kind() const { return "Node"; }
    // The game's class name for this node; empty unless a game class overrides it.
    virtual const char* className() const { return ""; }
    // Adds the fields this kind shows in the scene dump (a sprite adds its frame name).
    virtual void describe(ValueMap& out) const;

    // --- tree ---------------------------------------------------------------------------------
    // Adds a child (retained) at the z-order with the tag. A child that already has a parent is
    // refused with a logged error.
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    // Detaches this node from its parent; with cleanup its actions and schedules end too.
    void removeFromParent(bool cleanup = true);
    // Detaches one child; does nothing when it is not a child of this node.
    void removeChild(Node* child, bool cleanup = true);
    // Detaches the first child with the tag.
    void removeChildByTag(int tag, bool cleanup = true);
    // Detaches every child.
    void removeAllChildren(bool cleanup = true);
    // Moves a child to another z-order; it counts as the newest arrival at that z-order.
    void reorderChild(Node* child, int zOrder);
    // The first child with the tag (in drawing order), or null.
    Node* getChildByTag(int tag) const;
    // The first child with the name, or null.
    Node* getChildByName(const std::string& name) const;
    // The children in drawing order.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    // --- identity -----------------------------------------------------------------------------
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    // The member name a layout gave the node (empty when none).
    const std::string& getName() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    int getZOrder() const { return zOrder_; }
    // Sets the z-order; in a parent this reorders the node there.
    void setZOrder(int zOrder);
    // Free data the game may hang on a node (not owned).
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // --- geometry -----------------------------------------------------------------------------
    const Vec2& getPosition() const { return position_; }
    // Every move of a busy frame comes here (inline, as are the scales below).
    void setPosition(const Vec2& position) {
        if (position == position_) return;
        position_ = position;
        markTransformDirty();
    }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    // Anchor as a fraction of the content size: (0, 0) bottom left, (0.5, 0.5) centre.
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    void setAnchorPoint(const Vec2& anchor);
    // The anchor in points within the content size.
    Vec2 getAnchorPointInPoints() const {
        return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
    }
    // When true the anchor does not shift the position (see the file comment).
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setContentSize(const Size& size);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    // The x scale; only meaningful when both scales are equal.
    float getScale() const { return scaleX_; }
    void setScale(float scale) {
        if (scale == scaleX_ && scale == scaleY_) return;
        scaleX_ = scaleY_ = scale;
        markTransformDirty();
    }
    void setScaleX(float scale) {
        if (scale == scaleX_) return;
        scaleX_ = scale;
        markTransformDirty();
    }
    void setScaleY(float scale) {
        if (scale == scaleY_) return;
        scaleY_ = scale;
        markTransformDirty();
    }
    // Degrees, clockwise positive.
    float getRotation() const { return rotation_; }
    void setRotation(float degrees);

    // The transform from this node's space to its parent's.
    const AffineTransform& nodeToParentTransform() const {
        if (transformDirty_) updateTransform();
        return transform_;
    }
    // The transform from this node's space to the world (the scene, in design points).
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const;
    // A world point in this node's space, and back.
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- look ---------------------------------------------------------------------------------
    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible);
    // The node's own opacity (0..255); what is drawn is the product with the parent's shown one.
    uint8_t getOpacity() const { return opacity_; }
    void setOpacity(uint8_t opacity);
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    // The node's own colour; what is drawn is the product with the parent's shown colour.
    const Color3B& getColor() const { return color_; }
    void setColor(const Color3B& color);
    const Color3B& getDisplayedColor() const { return displayedColor_; }

    // --- life ---------------------------------------------------------------------------------
    // Called when the node joins the running scene; overrides must call the base first.
    virtual void onEnter();
    // Called when the node leaves the running scene; overrides must call the base.
    virtual void onExit();
    // Ends the actions and schedules of this node and its subtree.
    virtual void cleanup();
    // Whether the node is part of the running scene.
    bool isRunning() const { return running_; }

    // --- actions ------------------------------------------------------------------------------
    // Starts an action on this node; returns it. It waits while the node is not running.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Running actions on this node (those not yet done).
    size_t numberOfRunningActions() const;

    // --- schedules ----------------------------------------------------------------------------
    // Calls update(dt) every frame; lower priorities run first.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    // Calls fn every `interval` seconds (every frame for 0) under the key: the first run comes
    // after `delay` (or the first interval), then `repeat` more runs (kRepeatForever: endless).
    // Scheduling the same key again replaces the old schedule.
    void schedule(std::function<void(float)> fn, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    // Calls fn once after the delay.
    void scheduleOnce(std::function<void(float)> fn, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    // Ends every schedule of this node (update and keyed ones); actions go on.
    void unscheduleAllSchedules();
    // The per-frame step of scheduleUpdate().
    virtual void update(float dt) { (void)dt; }
    // Holds or releases this node's schedules and actions (entering and leaving do it too).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- drawing ------------------------------------------------------------------------------
    // Draws the subtree: children below 0, this node, the rest. `parentWorld` is the parent's
    // node-to-world transform.
    virtual void visit(Renderer& renderer, const AffineTransform& parentWorld);
    // Draws this node alone with its node-to-world transform.
    virtual void draw(Renderer& renderer, const AffineTransform& world);

    // --- changes ------------------------------------------------------------------------------
    // Counts every change to what a scene would draw (geometry, look, children, the contents
    // of sprites, labels, shapes, particles, tiles): a frame whose count is the one last drawn
    // would show the same picture, so the director does not draw it again.
    static uint64_t drawRevision() { return drawRevision_; }
    // Records such a change; kinds call it from their setters (only when a value changed).
    // Inside an AmbientChanges scope it counts as ambient decoration instead.
    static void markDrawChanged() {
        if (ambientDepth_ > 0)
            ++ambientRevision_;
        else
            ++drawRevision_;
    }
    // Counts the changes of ambient decoration (particles, endless loops): a frame whose only
    // changes are these may wait for a later one (Director::setAmbientFrameStep).
    static uint64_t ambientRevision() { return ambientRevision_; }
    // While one lives, the changes recorded are ambient decoration.
    class AmbientChanges {
    public:
        AmbientChanges() { ++ambientDepth_; }
        ~AmbientChanges() { --ambientDepth_; }
        AmbientChanges(const AmbientChanges&) = delete;
        AmbientChanges& operator=(const AmbientChanges&) = delete;
    };

    // Objects are made through create() and die when their last reference goes.
    Node();
    ~Node() override;

protected:
    // Recomputes the shown opacity and colour from the parent's and passes them down.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);
    // A change of the own transform; kinds that cache geometry hook it.
    void markTransformDirty() {
        transformDirty_ = true;
        markDrawChanged();
    }

private:
    // Every action and setter of a busy frame reaches these: inline, not a call away.
    static inline uint64_t drawRevision_ = 0;
    static inline uint64_t ambientRevision_ = 0;
    static inline int ambientDepth_ = 0;

    // Works transform_ out again from the position, anchor, scales and rotation.
    void updateTransform() const;
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);

    // What the actions and a frame's drawing read and write comes first, in as few cache
    // lines as it fits: a busy screen walks thousands of nodes a frame.
    std::vector<Node*> children_; // retained; drawing order
    int zOrder_ = 0;
    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1;
    float rotation_ = 0;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;
    bool ignoreAnchor_ = false;
    bool visible_ = true;
    uint8_t displayedOpacity_ = 255;
    Color3B displayedColor_;

    Node* parent_ = nullptr;
    uint8_t opacity_ = 255;
    Color3B color_;
    bool running_ = false;
    bool paused_ = false; // held by pauseSchedulerAndActions()
    int tag_ = kInvalidTag;
    uint64_t arrival_ = 0;
    std::string name_;
    void* userData_ = nullptr;
};

} // namespace sugar
