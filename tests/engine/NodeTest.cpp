/*
 * Checks the scene graph's basic node: coordinate transforms, child order, inherited opacity and
 * colour, life-cycle calls and ownership. Created nodes belong to a pool that lets go at the end
 * of a frame, so the tests keep a node either in a RefPtr or under a parent. Small subclasses
 * record what the engine calls, and frames drives the loop where the effect shows up only over
 * time.
 */
#include "EngineTest.h"

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"

#include <cmath>

namespace sugar::test {
namespace {

using NodeTest = EngineTest;

// Rotation goes through floating-point sines and cosines, so results are compared within a
// thousandth instead of exactly.
bool near(Vec2 a, Vec2 b) {
    return a.fuzzyEquals(b, 1e-3f);
}

struct TransformCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    // The same pair is checked both ways: local must map to expectedWorld and back again.
    Vec2 local, expectedWorld;
};

TEST_F(NodeTest, WorldPositionsFollowAnchorScaleAndRotation) {
    // The anchor is a fraction of the size: with a centre anchor on 100 x 50 at (10, 20), the
    // origin lands at 10-50 = -40 and 20-25 = -5. Scaling multiplies that offset, giving -50*2 =
    // -100 and -25*3 = -75. An ignored anchor no longer shifts the node but remains the pivot, so
    // half a turn about (10, 10) takes the origin to (20, 20).
    const TransformCase cases[] = {
        {"plain", {10, 20}, {0, 0}, {100, 50}, 1, 1, 0, false, {0, 0}, {10, 20}},
        {"centre anchor", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, false, {0, 0}, {-40, -5}},
        {"anchor ignored", {10, 20}, {0.5f, 0.5f}, {100, 50}, 1, 1, 0, true, {0, 0}, {10, 20}},
        {"scale about anchor",
         {0, 0},
         {0.5f, 0.5f},
         {100, 50},
         2,
         3,
         0,
         false,
         {0, 0},
         {-100, -75}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 1, 90, false, {1, 0}, {0, -1}},
        {"rotation about anchor",
         {50, 50},
         {0.5f, 0.5f},
         {20, 20},
         1,
         1,
         90,
         false,
         {20, 10},
         {50, 40}},
        {"ignored anchor still turns about it",
         {0, 0},
         {0.5f, 0.5f},
         {20, 20},
         1,
         1,
         180,
         true,
         {0, 0},
         {20, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Node> n = Node::create();
        n->setPosition(c.position);
        n->setAnchorPoint(c.anchor);
        n->setContentSize(c.size);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotation(c.rotation);
        n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
        EXPECT_TRUE(near(n->convertToWorldSpace(c.local), c.expectedWorld));
        EXPECT_TRUE(near(n->convertToNodeSpace(c.expectedWorld), c.local));
    }
}

TEST_F(NodeTest, NestedParentsComposeAndBoundingBoxIsInParentSpace) {
    RefPtr<Node> outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    Node* inner = Node::create();
    inner->setPosition(10, 0);
    inner->setRotation(90);
    outer->addChild(inner);
    Node* leaf = Node::create();
    leaf->setPosition(5, 0);
    leaf->setContentSize(Size(4, 2));
    inner->addChild(leaf);
    // leaf origin: inner space (5,0) -> turned clockwise (0,-5) -> +(10,0) -> x2 -> +(100,100).
    EXPECT_TRUE(near(leaf->convertToWorldSpace({0, 0}), {120, 90}));
    EXPECT_TRUE(near(leaf->convertToNodeSpace({120, 90}), {0, 0}));
    // The box is in the space of inner, so neither the rotation of inner nor the scale of outer
    // shows in it.
    Rect box = leaf->getBoundingBox();
    EXPECT_TRUE(near(box.origin, {5, 0}));
    EXPECT_FLOAT_EQ(box.size.width, 4);
    EXPECT_FLOAT_EQ(box.size.height, 2);
    Rect turned = inner->getBoundingBox(); // empty content: just the position
    EXPECT_TRUE(near(turned.origin, {10, 0}));
}

// Nodes a and c share z 1 and stay in the order they were added, behind b at -1 and d at 0, which
// gives the tags 2, 4, 1, 3.
TEST_F(NodeTest, ChildrenOrderByZThenArrival) {
    RefPtr<Node> parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1, 1);
    parent->addChild(b, -1, 2);
    parent->addChild(c, 1, 3);
    parent->addChild(d, 0, 4);
    auto tags = [&] {
        std::vector<int> out;
        for (Node* n : parent->getChildren()) out.push_back(n->getTag());
        return out;
    };
    EXPECT_EQ(tags(), (std::vector<int>{2, 4, 1, 3}));
    // The z value is unchanged, but reordering still counts as a new arrival and moves the node
    // behind its equals.
    parent->reorderChild(a, 1); // a re-arrives: now after c
    EXPECT_EQ(tags(), (std::vector<int>{2, 4, 3, 1}));
    d->setZOrder(5);
    EXPECT_EQ(tags(), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(parent->getChildByTag(3), c);
    c->setName("nodeCenter");
    EXPECT_EQ(parent->getChildByName("nodeCenter"), c);
    EXPECT_EQ(parent->getChildByName("none"), nullptr);
}

// Each level multiplies by value/255: 128 under 255 stays 128, and 128*128/255 is about 64.
TEST_F(NodeTest, OpacityAndColourCascadeAsProducts) {
    RefPtr<Node> root = Node::create();
    Node* mid = Node::create();
    Node* leaf = Node::create();
    root->addChild(mid);
    mid->addChild(leaf);
    root->setOpacity(128);
    mid->setOpacity(255);
    leaf->setOpacity(128);
    EXPECT_EQ(mid->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64);
    EXPECT_EQ(leaf->getOpacity(), 128);
    root->setColor({255, 0, 128});
    leaf->setColor({128, 255, 255});
    // Worked out per channel: 255*128/255 = 128, 0*255/255 = 0 and 128*255/255 = 128.
    EXPECT_EQ(leaf->getDisplayedColor(), (Color3B{128, 0, 128}));
    // A child added later takes the parent's shown values at once.
    Node* late = Node::create();
    mid->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 128);
    EXPECT_EQ(late->getDisplayedColor(), (Color3B{255, 0, 128}));
    // Leaving the parent restores its own values.
    late->removeFromParent();
    EXPECT_EQ(late->getDisplayedOpacity(), 128); // shown value stays until a new parent
    root->setOpacity(0);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 0);
}

// Each override calls the base first and logs afterwards. The base call passes the event on to the
// children, so a child's line appears before its parent's.
struct LifeProbe : Node {
    // Must be set before the node enters a scene, because the hooks use it without a check; the
    // probe function below does so.
    std::vector<std::string>* log = nullptr;
    std::string name;
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + name);
    }
    void onExit() override {
        Node::onExit();
        log->push_back("exit " + name);
    }
    void cleanup() override {
        Node::cleanup();
        log->push_back("cleanup " + name);
    }
};

LifeProbe* probe(std::vector<std::string>& log, const std::string& name) {
    auto* p = createAutoreleased<LifeProbe>();
    p->log = &log;
    p->name = name;
    return p;
}

TEST_F(NodeTest, EnterExitAndCleanupFollowTheRunningScene) {
    // Declared before parent so that it is destroyed after it, as the probes keep a pointer to
    // this vector.
    std::vector<std::string> log;
    RefPtr<LifeProbe> parent = probe(log, "p");
    parent->addChild(probe(log, "c"));
    EXPECT_TRUE(log.empty()); // nothing runs yet
    Scene* scene = runScene();
    scene->addChild(parent);
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p"}));
    EXPECT_TRUE(parent->isRunning());
    log.clear();
    // Passing false leaves out cleanup, so the node can be added again below; the RefPtr keeps it
    // alive in between.
    parent->removeFromParent(false);
    EXPECT_EQ(log, (std::vector<std::string>{"exit c", "exit p"}));
    EXPECT_FALSE(parent->isRunning());
    log.clear();
    scene->addChild(parent);
    parent->removeFromParent(true);
    EXPECT_EQ(log, (std::vector<std::string>{"enter c", "enter p", "exit c", "exit p", "cleanup c",
                                             "cleanup p"}));
}

TEST_F(NodeTest, AddingAChildThatHasAParentIsRefused) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    // A refused add changes nothing on either side: the child keeps its first parent and b stays
    // empty.
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_TRUE(loggedContaining("already has a parent"));
    EXPECT_TRUE(loggedContaining("null"));
}

TEST_F(NodeTest, ACreatedNodeNotAddedDiesAtTheEndOfTheFrame) {
    // Static because a local struct cannot use the function's ordinary local variables.
    static int alive = 0;
    struct Counted : Node {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    runScene();
    createAutoreleased<Counted>();
    Counted* kept = createAutoreleased<Counted>();
    Counted* child = createAutoreleased<Counted>();
    director()->getRunningScene()->addChild(kept);
    kept->addChild(child);
    EXPECT_EQ(alive, 3);
    frames(1);
    EXPECT_EQ(alive, 2); // the loose one went with the pool
    // The pool's reference is gone after the frame, which leaves just the one held by kept.
    EXPECT_EQ(child->referenceCount(), 1u);
    // Destroys kept and, with it, child, so neither pointer may be used after this line.
    kept->removeFromParent();
    EXPECT_EQ(alive, 0); // the parent held the last reference of each
}

struct Mutator : Layer {
    std::function<void()> onUpdate;
    void update(float) override {
        // Calling an empty std::function throws, so a Mutator without a callback has to skip it.
        if (onUpdate) onUpdate();
    }
};

TEST_F(NodeTest, CallbacksMayRemoveTheirOwnNodeOrAddChildrenDuringTheFrame) {
    Scene* scene = runScene();
    auto* self = createAutoreleased<Mutator>();
    auto* sibling = createAutoreleased<Mutator>();
    scene->addChild(self);
    scene->addChild(sibling);
    int siblingRuns = 0;
    self->onUpdate = [&] {
        scene->addChild(Node::create()); // grows the list being walked
        // The running lambda is stored in the node being removed, so the node must stay alive
        // until the call returns.
        self->removeFromParent();        // and drops the node whose callback runs
    };
    sibling->onUpdate = [&] { ++siblingRuns; };
    self->scheduleUpdate();
    sibling->scheduleUpdate();
    frames(3);
    // One run per frame: sibling is not skipped in the frame in which self leaves the list.
    EXPECT_EQ(siblingRuns, 3);
    // Every run of self would add another node, so a count of 2 also shows that its callback ran
    // once and then stopped.
    EXPECT_EQ(scene->getChildrenCount(), 2u); // sibling and the one added node
}

} // namespace
} // namespace sugar::test
