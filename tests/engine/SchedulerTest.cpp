/*
 * Steps node timers and per-frame updates on a clock of 60 frames a second and checks on which
 * frame, in which order and with what time step they run. The tests put a node on the running
 * scene, schedule callbacks that record into locals, step a known number of frames and compare the
 * record. Time advances only through frames(), so an interval becomes an exact frame count: 0.1 s
 * is six frames.
 */
#include "EngineTest.h"

#include "engine/platform/Scheduler.h"

#include <string>
#include <vector>

namespace sugar::test {
namespace {

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, TimersFireOnTheFramesTheirIntervalRepeatAndDelayName) {
    struct Case {
        const char* what;
        float interval;
        // Counts the runs after the first, so 2 gives three runs. With 0.005 s and 6 there are
        // seven: frame 1 ends at 0.0167 s and covers three, frame 2 three more, frame 3 the last.
        unsigned repeat;
        float delay;
        int frames;
        std::vector<int> firedOn; // frame numbers, one entry a run
    };
    const Case cases[] = {
        {"0.1 s never drifts", 0.1f, kRepeatForever, 0, 36, {6, 12, 18, 24, 30, 36}},
        {"every frame", 0, 2, 0, 6, {1, 2, 3}},
        {"a delay, then the interval", 0.25f, 2, 0.5f, 90, {30, 45, 60}},
        {"once after a delay", 0, 0, 1.0f, 120, {60}},
        {"shorter than a frame runs as often as time allows",
         0.005f,
         6,
         0,
         4,
         {1, 1, 1, 2, 2, 2, 3}},
        {"a second", 1, kRepeatForever, 0, 180, {60, 120, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected frame numbers are absolute, so the frame count must start from zero again
        // for each case.
        freshEngine();
        Node* n = Node::create();
        runScene()->addChild(n);
        std::vector<int> fired;
        n->schedule([&](float) { fired.push_back(int(director()->getTotalFrames())); }, "t",
                    c.interval, c.repeat, c.delay);
        frames(c.frames);
        EXPECT_EQ(fired, c.firedOn);
        if (c.repeat != kRepeatForever) {
            EXPECT_FALSE(n->isScheduled("t"));
        }
    }
}

TEST_F(SchedulerTest, CallbacksGetTheIntervalOrTheFrameTime) {
    Node* n = Node::create();
    runScene()->addChild(n);
    // Both timers write here, so the order tells them apart: "each" runs on frame 1 with the frame
    // time, "slow" on frame 30 with its interval.
    std::vector<float> given;
    n->schedule([&](float dt) { given.push_back(dt); }, "slow", 0.5f, 0);
    n->schedule([&](float dt) { given.push_back(dt); }, "each", 0, 0);
    frames(30);
    ASSERT_EQ(given.size(), 2u);
    EXPECT_FLOAT_EQ(given[0], 1.0f / 60);
    EXPECT_FLOAT_EQ(given[1], 0.5f);
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeTimersAndChangesWaitForTheNextFrame) {
    Scene* scene = runScene();
    std::vector<std::string> order;
    struct Updating : Node {
        std::vector<std::string>* order;
        std::string name;
        void update(float) override { order->push_back(name); }
    };
    auto make = [&](const char* name, int priority) {
        auto* u = createAutoreleased<Updating>();
        u->order = &order;
        u->name = name;
        scene->addChild(u);
        u->scheduleUpdate(priority);
        return u;
    };
    Node* timerNode = Node::create();
    scene->addChild(timerNode);
    timerNode->schedule(
        [&](float) {
            order.push_back("timer");
            make("added", -100); // scheduled during the frame: from the next one
        },
        "t", 0, 0);
    make("late", 5);
    make("early", -5);
    // Equal priorities run in the order they were scheduled, whatever the names suggest: this one
    // is made before "first zero" and so runs before it.
    make("second zero", 0)->setTag(2);
    make("first zero", 0);
    frames(1);
    EXPECT_EQ(order,
              (std::vector<std::string>{"early", "second zero", "first zero", "late", "timer"}));
    order.clear();
    scene->getChildByTag(2)->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"added", "early", "first zero", "late"}));
}

TEST_F(SchedulerTest, UnschedulingFromInsideTheCallbackAndOffSceneHolds) {
    Scene* scene = runScene();
    // The reference keeps the node alive while it is off the scene, before the first addChild and
    // between the removals.
    RefPtr<Node> n = Node::create();
    int runs = 0;
    n->schedule(
        [&](float) {
            if (++runs == 3) n->unschedule("t");
        },
        "t", 0);
    frames(5);
    EXPECT_EQ(runs, 0); // not on the running scene yet: held
    scene->addChild(n);
    frames(10);
    EXPECT_EQ(runs, 3);

    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    // Three frames here and three after the return make the six of 0.1 s. If the 30 frames between
    // them counted, there would be six ticks instead of one.
    frames(3);
    n->removeFromParent(false); // held, its time stands still
    frames(30);
    scene->addChild(n);
    frames(3);
    EXPECT_EQ(ticks, 1);
    n->pauseSchedulerAndActions();
    frames(30);
    EXPECT_EQ(ticks, 1);
    n->resumeSchedulerAndActions();
    n->removeFromParent(true); // cleanup ends it
    scene->addChild(n);
    frames(30);
    EXPECT_EQ(ticks, 1);
    EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainReplacesTheTimer) {
    Node* n = Node::create();
    runScene()->addChild(n);
    std::string last;
    // Due on frame 30. The check after 40 frames would see "old" if this timer had survived the
    // second schedule.
    n->schedule([&](float) { last = "old"; }, "k", 0.5f);
    frames(20);
    n->schedule([&](float) { last = "new"; }, "k", 0.5f); // starts counting afresh
    frames(20);
    EXPECT_EQ(last, "");
    frames(10);
    EXPECT_EQ(last, "new");
}

} // namespace
} // namespace sugar::test
