/*
 * Steps the engine frame by frame and compares what running actions have done to their nodes with
 * values worked out by hand. A test puts nodes into a running scene, starts actions on them, then
 * advances a fixed number of frames or waits for a callback to raise a flag, so that durations
 * become frame counts; unless a test sets another interval, 60 frames make one second. Tables of
 * cases call freshEngine() before each row. Two tests run the same chain on a pair of nodes in
 * different wrappings and demand equal results in every frame.
 */
#include "EngineTest.h"

#include "engine/actions/Blink.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/actions/Spawn.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace sugar::test {
namespace {

using ActionTest = EngineTest;

// Runs frames until the flag is set; returns the frame it was set on (or -1 after `limit`).
int framesUntil(Director* d, const bool& flag, int limit = 100000) {
    // The flag is looked at after the step, so one raised during the first frame gives 1, and so
    // does one that was set before the call.
    for (int i = 1; i <= limit; ++i) {
        d->stepFrame();
        if (flag) return i;
    }
    return -1;
}

// Each row gives delays, a frame interval and the frame on which their sum must be reached: 0.25 +
// 0.3 + 0.25 is 0.8 s, or 48 frames of 1/60 s. Rounding must not add a frame. As a float, 0.1 lies
// just above a tenth, so ten such steps come to slightly more than 1 s, and the end still has to
// fall on frame 60, not 61.
TEST_F(ActionTest, SequenceEndsExactlyAtItsTotalDurationAtAnyFrameSize) {
    struct Case {
        std::vector<float> steps;
        double interval;
        int expectedFrame;
    };
    const Case cases[] = {
        {{0.25f, 0.3f, 0.25f}, 1.0 / 60, 48}, // the toast: fade in, stay, fade out
        {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 1.0 / 60, 60},
        {{1.0f / 60, 1.0f / 60, 1.0f / 60}, 1.0 / 60, 3},
        {{0.35f, 0.35f, 0.35f}, 1.0 / 60, 63},
        {{0.25f, 0.3f, 0.25f}, 1.0 / 30, 24},
        {{0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f}, 0.07, 5}, // 0.3 s: the fifth 0.07 s frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedFrame);
        freshEngine();
        director()->setAnimationInterval(c.interval);
        Scene* scene = runScene();
        bool done = false;
        std::vector<FiniteTimeAction*> steps;
        for (float s : c.steps) steps.push_back(DelayTime::create(s));
        // The callback takes no time of its own, so the flag goes up in the same frame in which
        // the last delay ends.
        steps.push_back(CallFunc::create([&] { done = true; }));
        scene->runAction(Sequence::create(steps));
        EXPECT_EQ(framesUntil(director(), done), c.expectedFrame);
    }
}

TEST_F(ActionTest, InstantsWithinOneFrameAllRunInThatFrameInOrder) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<std::string> order;
    // The second callback looks at the node between Hide and Show. Reading "hidden" there proves
    // that the instants took effect one after the other, not just within the same frame.
    n->runAction(Sequence::create({
        CallFunc::create([&] { order.push_back("a"); }),
        Hide::create(),
        CallFunc::withNode(
            [&](Node* node) { order.push_back(node->isVisible() ? "shown" : "hidden"); }),
        Show::create(),
        DelayTime::create(0.01f), // shorter than a frame: ends within the first frame
        CallFunc::withData(
            [&](Node*, void* data) { order.push_back(static_cast<const char*>(data)); },
            const_cast<char*>("data")),
    }));
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "hidden", "data"}));
    EXPECT_TRUE(n->isVisible());
    // The sequence also has to be gone from the node in the frame in which it ends, not one later.
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, IntervalActionsReachTheirEndsAndMidpoints) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->setPosition(10, 10);
    n->setRotation(350);
    // The three actions run side by side on one node for 60 frames. Halfway, x is 10 + 100 / 2 =
    // 60, and the scales have gone from 1 to 2 on the way to 3 and from 1 to 3 on the way to 5.
    n->runAction(MoveTo::create(1, {110, 10}));
    n->runAction(ScaleTo::create(1, 3, 5));
    n->runAction(RotateTo::create(1, 10)); // the short way: +20 degrees through 360
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_NEAR(n->getScaleX(), 2, 1e-3);
    EXPECT_NEAR(n->getScaleY(), 3, 1e-3);
    // Halfway the angle is 350 + 10 = 360 degrees; taking the remainder lets it count as 0.
    EXPECT_NEAR(std::fmod(n->getRotation(), 360.0f), 0, 1e-3);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 110, 1e-4);
    // At the end the angle is the 10 that was asked for, not the 370 reached by adding 20 to 350.
    EXPECT_NEAR(n->getRotation(), 10, 1e-4);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // The relative actions start from where the absolute ones ended: the position becomes (110 -
    // 10, 10 + 5), the x scale is multiplied, 3 * 2 = 6, and the angle is 10 - 90 = -80, which is
    // not brought back into 0 to 360.
    n->runAction(MoveBy::create(0.5f, {-10, 5}));
    n->runAction(ScaleBy::create(0.5f, 2));
    n->runAction(RotateBy::create(0.5f, -90));
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals({100, 15}, 1e-3f));
    EXPECT_NEAR(n->getScaleX(), 6, 1e-3);
    EXPECT_NEAR(n->getRotation(), -80, 1e-3);
}

TEST_F(ActionTest, FadesSetTheNodesOwnOpacity) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(FadeIn::create(0.5f)); // from 0 whatever the opacity was
    frames(15);
    // Half of 255 is 127.5, which has to come out as 128.
    EXPECT_EQ(n->getOpacity(), 128);
    frames(15);
    EXPECT_EQ(n->getOpacity(), 255);
    n->runAction(FadeTo::create(1, 55));
    frames(30);
    // Halfway from 255 to 55 is 155.
    EXPECT_EQ(n->getOpacity(), 155);
    frames(30);
    n->runAction(FadeOut::create(0.25f)); // from 255
    frames(1);
    // The fade lasts 15 frames, so the first one takes away about 17 and leaves about 238. Had it
    // jumped or started lower, this would fail.
    EXPECT_GT(n->getOpacity(), 230);
    frames(14);
    EXPECT_EQ(n->getOpacity(), 0);
}

TEST_F(ActionTest, EasingsAtKeyPoints) {
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing and all return the base type, so they fit this
        // one plain function pointer although each makes a different easing.
        FiniteTimeAction* (*make)(FiniteTimeAction*);
        float atQuarter, atHalf;
    };
    const float s = 1.70158f;
    // At a quarter of the time this is 0.0625 * (0.675 - 1.702), about -0.064, so a node that is
    // to move 100 to the right stands near -6.4.
    auto backIn = [s](float t) { return t * t * ((s + 1) * t - s); };
    // The same curve turned round: it equals 1 - backIn(1 - t). At a quarter it has already
    // covered about 0.817 of the way, and at three quarters it stands at about 1.064.
    auto backOut = [s](float t) {
        t -= 1;
        return t * t * ((s + 1) * t + s) + 1;
    };
    const Case cases[] = {
        {"sine in", [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseSineIn::create(a); },
         1 - std::cos(0.25f * 1.5707963f), 1 - std::cos(0.5f * 1.5707963f)},
        {"sine out",
         [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseSineOut::create(a); },
         std::sin(0.25f * 1.5707963f), std::sin(0.5f * 1.5707963f)},
        {"back in", [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseBackIn::create(a); },
         backIn(0.25f), backIn(0.5f)},
        {"back out",
         [](FiniteTimeAction* a) -> FiniteTimeAction* { return EaseBackOut::create(a); },
         backOut(0.25f), backOut(0.5f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshEngine();
        Scene* scene = runScene();
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make(MoveBy::create(1, {100, 0})));
        // The move lasts 60 frames, so 15 of them are the quarter and 30 the half.
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100 * c.atQuarter, 1e-2);
        frames(15);
        EXPECT_NEAR(n->getPositionX(), 100 * c.atHalf, 1e-2);
        // All four curves give 1 at full time, so the end is held to a closer tolerance than the
        // points on the way.
        frames(30);
        EXPECT_NEAR(n->getPositionX(), 100, 1e-4);
    }
    // Back in dips below the start; back out overshoots the end.
    EXPECT_LT(backIn(0.25f), 0);
    EXPECT_GT(backOut(0.75f), 1);
}

TEST_F(ActionTest, BlinkTogglesVisibilityPerFrameAndRestoresIt) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Blink::create(1, 5)); // cycles of 12 frames: hidden 6, shown 6
    std::string seen;
    for (int i = 0; i < 24; ++i) {
        frames(1);
        seen += n->isVisible() ? 'o' : '.';
    }
    // Five frames of each half are compared, not six. The sixth frame of a half falls right on the
    // change, where rounding may decide either way.
    EXPECT_EQ(seen.substr(0, 5), ".....");
    EXPECT_EQ(seen.substr(6, 5), "ooooo");
    EXPECT_EQ(seen.substr(12, 5), ".....");
    // 24 + 36 frames complete the second, and the node is visible as it was before the blink.
    frames(36);
    EXPECT_TRUE(n->isVisible());
    n->setVisible(false);
    // This blink starts on a hidden node and is stopped at frame 40 of 60, so the visibility has
    // to be put back by the stop and not by the blink running out.
    n->runAction(Blink::create(1, 2));
    frames(40);
    n->stopAllActions();
    EXPECT_FALSE(n->isVisible()); // back as it was at the start
}

TEST_F(ActionTest, RepeatAndRepeatForeverHandOverTheTimeLeft) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    int runs = 0;
    // One round is a delay of 6 frames and a callback that takes no time, so the next round has to
    // begin in the frame in which the last one ends.
    n->runAction(Repeat::create(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { ++runs; })}), 3));
    Node* m = Node::create();
    scene->addChild(m);
    int ticks = 0;
    m->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.35f), CallFunc::create([&] { ++ticks; })})));
    // Three rounds of 0.1 s are 18 frames. By then the count is complete and the action has left
    // the node.
    frames(18);
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    frames(60 * 7 - 18); // 7 s: 20 ticks of 0.35 s, none lost to rounding
    EXPECT_EQ(ticks, 20);
    // A loop counts as one running action however many rounds it has made.
    EXPECT_EQ(m->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, ChainsStepTheSameAsTheWholeWayRoundEveryFrame) {
    // Most frames the manager steps only the interval a chain is in; wrapped in a spawn, the
    // same chain goes the whole way round every frame. Both nodes must match to the bit, over
    // step ends, loops, easings, a deep chain, and a top action stopped and started again by
    // hand.
    using Chain = std::function<Action*(bool wrapped)>;
    // The maker is called once for each node, so the two never share an action object, which
    // belongs to one target at a time. A spawn of a single action changes the way through the
    // chain but not its result.
    auto once = [](std::function<FiniteTimeAction*()> make) {
        return Chain(
            [make](bool wrapped) -> Action* { return wrapped ? Spawn::create({make()}) : make(); });
    };
    // Here the spawn goes inside the loop, so both nodes have a RepeatForever on top and differ
    // only in what it repeats.
    auto forever = [](std::function<FiniteTimeAction*()> make) {
        return Chain([make](bool wrapped) -> Action* {
            return RepeatForever::create(wrapped ? Spawn::create({make()}) : make());
        });
    };
    const struct {
        const char* what;
        Chain chain;
    } cases[] = {
        {"a move", once([] {
             // 0.7 s is 42 frames of 1/60 s, so the restart at frame 40 catches the move just
             // before its end. With 0.07 s frames it is over after 10, and the restart brings back
             // a finished action.
             return MoveBy::create(0.7f, {30, 5});
         })},
        {"a loop of a sequence", forever([] {
             return Sequence::create(
                 {MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {-20, 0})});
         })},
        {"a repeat of eased steps", once([] {
             // One round takes 0.6 s and all four 2.4 s. With long frames that is over by frame
             // 35, so the restart at 40 sets off a whole new run.
             return Repeat::create(
                 Sequence::create({EaseSineIn::create(MoveBy::create(0.3f, {9, 3})),
                                   DelayTime::create(0.05f), ScaleTo::create(0.25f, 1.5f)}),
                 4);
         })},
        {"a sequence of a repeat", once([] {
             // The chain takes 1.6 s, or 96 frames of 1/60 s. Started again at frame 40, it ends
             // at 136, still within the 150 frames compared.
             return Sequence::create({Repeat::create(RotateBy::create(0.2f, 45), 3),
                                      FadeTo::create(0.4f, 40),
                                      EaseBackOut::create(MoveTo::create(0.6f, {5, 5}))});
         })},
        {"a deep chain", forever([] {
             // The move lies three sequences deep inside the outer one, next to a scale that is a
             // direct step, so the chain has branches of unequal depth.
             return Sequence::create({Sequence::create({Sequence::create(
                                          {Sequence::create({MoveBy::create(0.45f, {7, 0})})})}),
                                      ScaleBy::create(0.35f, 1.2f)});
         })},
    };
    // A step of 0.5 s ends exactly on the 30th frame of 1/60 s but between the 7th and 8th of 0.07
    // s, where the time left over has to go to the next step within the same frame.
    for (double interval : {1.0 / 60, 0.07}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (interval > 0.05 ? ", long frames" : ""));
            freshEngine();
            director()->setAnimationInterval(interval);
            Scene* scene = runScene();
            Node* quick = Node::create();
            Node* whole = Node::create();
            scene->addChild(quick);
            scene->addChild(whole);
            // The references keep the actions alive after they have ended, because frame 40 starts
            // the same objects again.
            RefPtr<Action> quickAction = quick->runAction(c.chain(false));
            RefPtr<Action> wholeAction = whole->runAction(c.chain(true));
            for (int frame = 1; frame <= 150; ++frame) {
                director()->stepFrame();
                if (frame == 40) {
                    for (auto [node, action] :
                         {std::pair{quick, quickAction}, {whole, wholeAction}}) {
                        RefPtr<Action> keep(action);
                        node->stopAction(action);
                        node->runAction(action);
                    }
                }
                // The comparison is exact, with no tolerance, and the first difference ends the
                // test, so the message names the frame in which the two went apart.
                ASSERT_EQ(quick->getPosition(), whole->getPosition()) << "frame " << frame;
                ASSERT_EQ(quick->getScaleX(), whole->getScaleX()) << "frame " << frame;
                ASSERT_EQ(quick->getRotation(), whole->getRotation()) << "frame " << frame;
                ASSERT_EQ(quick->getOpacity(), whole->getOpacity()) << "frame " << frame;
                ASSERT_EQ(quick->numberOfRunningActions(), whole->numberOfRunningActions())
                    << "frame " << frame;
            }
        }
    }
}

TEST_F(ActionTest, AChainStartedAgainInsideALoopStepsAsTheWholeWayRound) {
    // The quick step reads nothing above the interval it steps: a sequence inside a loop that
    // is started over by hand must still stale the way through its old step, and its time
    // comes from its steps either way.
    Scene* scene = runScene();
    Node* quick = Node::create();
    Node* whole = Node::create();
    scene->addChild(quick);
    scene->addChild(whole);
    auto moves = [] {
        return Sequence::create({MoveBy::create(0.5f, {20, 0}), MoveBy::create(0.5f, {-20, 4})});
    };
    // The inner sequences are held here so that the test can start them over and read their time
    // from outside the loop that runs them.
    RefPtr<Sequence> quickMoves = moves(), wholeMoves = moves();
    quick->runAction(RepeatForever::create(quickMoves));
    // The spawn between loop and sequence is the only difference between the two nodes.
    whole->runAction(RepeatForever::create(Spawn::create({wholeMoves.get()})));
    for (int frame = 1; frame <= 120; ++frame) {
        director()->stepFrame();
        // Frame 20 falls in the first move of the round. Frame 45 comes 25 frames after that
        // restart, so it falls in the first move again, which lasts 30.
        if (frame == 20 || frame == 45) {
            // The call goes straight to the inner sequence, so the loop above it is not stopped or
            // started again.
            quickMoves->startWithTarget(quick);
            wholeMoves->startWithTarget(whole);
        }
        ASSERT_EQ(quick->getPosition(), whole->getPosition()) << "frame " << frame;
        ASSERT_EQ(quickMoves->getElapsed(), wholeMoves->getElapsed()) << "frame " << frame;
    }
    // 75 frames since the last start, less the 60 of one whole round.
    EXPECT_NEAR(quickMoves->getElapsed(), 15 / 60.0, 1e-4);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestAction) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    bool done = false;
    n->runAction(
        Sequence::create({Spawn::create({MoveBy::create(0.2f, {10, 0}), ScaleTo::create(0.5f, 2)}),
                          CallFunc::create([&] { done = true; })}));
    // After 12 frames, 0.2 s, the move is complete, but the spawn waits for the scaling. That
    // takes 30 frames in all, so the callback comes 18 frames later.
    frames(12);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-4);
    EXPECT_FALSE(done);
    EXPECT_EQ(framesUntil(director(), done), 18);
}

TEST_F(ActionTest, ActionsWaitWhileTheNodeIsOffTheSceneAndStopOnCleanup) {
    Scene* scene = runScene();
    // The reference keeps the node alive while it has no parent.
    RefPtr<Node> n = Node::create();
    // 60 units in one second make one unit a frame, so x counts the frames in which the action
    // really ran.
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    EXPECT_EQ(n->getPositionX(), 0); // not running yet: held
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3);
    n->removeFromParent(false);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 10, 1e-3); // held again
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
    // Removal with true also ends the actions, so after the node is added again nothing is left to
    // go on and x stays at 20.
    n->removeFromParent(true);
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    scene->addChild(n);
    frames(10);
    EXPECT_NEAR(n->getPositionX(), 20, 1e-3);
}

TEST_F(ActionTest, StopByTagAndCount) {
    Scene* scene = runScene();
    Node* n = Node::create();
    scene->addChild(n);
    Action* a = n->runAction(MoveBy::create(1, {10, 0}));
    a->setTag(7);
    n->runAction(RepeatForever::create(RotateBy::create(1, 360)))->setTag(8);
    EXPECT_EQ(n->numberOfRunningActions(), 2u);
    EXPECT_EQ(n->getActionByTag(8)->getTag(), 8);
    n->stopActionByTag(7);
    EXPECT_EQ(n->numberOfRunningActions(), 1u);
    // A tag that no running action carries gives null.
    EXPECT_EQ(n->getActionByTag(7), nullptr);
    n->stopAction(n->getActionByTag(8));
    EXPECT_EQ(n->numberOfRunningActions(), 0u);
    // A null action is refused with a log message, and the test goes on.
    n->runAction(nullptr);
    EXPECT_TRUE(loggedContaining("null"));
}

TEST_F(ActionTest, AnActionRemovingItsOwnNodeMidSequenceEndsIt) {
    Scene* scene = runScene();
    // Static because the member functions of a local struct cannot use the ordinary local
    // variables of the function around it.
    static int alive = 0;
    struct Counted : Node {
        Counted() { ++alive; }
        ~Counted() override { --alive; }
    };
    auto* n = createAutoreleased<Counted>();
    scene->addChild(n);
    bool before = false, after = false;
    n->runAction(
        Sequence::create({DelayTime::create(0.1f), CallFunc::create([&] { before = true; }),
                          RemoveSelf::create(), CallFunc::create([&] { after = true; })}));
    // The delay of 0.1 s ends on the sixth frame, and the first callback and the removal follow
    // within that frame.
    frames(6);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after); // the cleanup ended the sequence
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The node may live on until the end of the frame that removed it, so its destruction is
    // checked one frame later.
    frames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(ActionTest, StoppingAnotherNodesActionsFromACallbackIsSafe) {
    Scene* scene = runScene();
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    int bRuns = 0;
    a->runAction(CallFunc::create([&] {
        b->removeFromParent(); // b and its actions go while the manager walks
    }));
    // With a delay of 0 this callback would be due in the first frame already. The count of 0
    // shows that b got no step after the action of a, which was started first, had removed it.
    b->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0), CallFunc::create([&] { ++bRuns; })})));
    frames(3);
    EXPECT_EQ(bRuns, 0);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

} // namespace
} // namespace sugar::test
