/*
 * Steps the director by hand and checks three things: how frame pixels map to design points, what
 * a stopped loop holds back, and when a requested scene change takes effect. The fixture supplies
 * a fresh director for each test and collects the log lines. Time moves through frames(), a
 * sixtieth of a second per frame, so the expected positions and tick counts are exact sums.
 */
#include "EngineTest.h"

#include "engine/actions/MoveBy.h"
#include "engine/base/MainQueue.h"
#include "engine/scene/Layer.h"

#include <string>
#include <vector>

namespace sugar::test {
namespace {

using DirectorTest = EngineTest;

TEST_F(DirectorTest, TheWholeWidthShowsAndTheVisibleHeightFollowsTheFrame) {
    struct Case {
        float w, h;   // frame pixels
        float height; // visible points
        float scale;  // pixels a point
    };
    // The scale is the frame width over 320 points, and the height is the frame height over that
    // scale: 768 / 320 = 2.4, then 1024 / 2.4 = 426.667.
    const Case cases[] = {
        {640, 960, 480, 2},  // the default window
        {640, 1136, 568, 2}, // a taller phone
        {768, 1024, 426.667f, 2.4f}, {320, 480, 480, 1}, {1280, 1920, 480, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        director()->setFrameSize(c.w, c.h);
        EXPECT_FLOAT_EQ(director()->getVisibleSize().width, 320);
        EXPECT_NEAR(director()->getVisibleSize().height, c.height, 1e-3);
        EXPECT_FLOAT_EQ(director()->getFrameScale(), c.scale);
        EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
        // The top-left pixel is the top-left point; the bottom-right pixel edge the bottom right.
        EXPECT_TRUE(director()->convertToDesign({0, 0}).fuzzyEquals({0, c.height}, 1e-3f));
        // Design y runs upwards while pixel y runs downwards, so the lowest pixel edge becomes y =
        // 0.
        EXPECT_TRUE(director()->convertToDesign({c.w, c.h}).fuzzyEquals({320, 0}, 1e-3f));
        Vec2 px = director()->designToFrameTransform().apply({160, c.height / 2});
        EXPECT_TRUE(px.fuzzyEquals({c.w / 2, c.h / 2}, 1e-2f));
    }
    director()->setFrameSize(0, 100); // refused, logged
    // The refused size leaves the last row of the table in force.
    EXPECT_EQ(director()->getFrameSize(), Size(1280, 1920));
    EXPECT_FALSE(logged.empty());
    director()->setFrameSize(640, 1136);
    EXPECT_EQ(Layer::create()->getContentSize(), Size(320, 568));
}

TEST_F(DirectorTest, AStoppedLoopStandsStillUntilStartedAgain) {
    Node* n = Node::create();
    runScene()->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, "tick", 0);
    bool posted = false;
    frames(30);
    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    MainQueue::post([&] { posted = true; });
    frames(30);
    // The 30 frames asked for while stopped count for nothing: 30 / 60 = 0.5 s has passed, and
    // half of the 60-point move is done.
    EXPECT_EQ(director()->getTotalFrames(), 30u);
    EXPECT_NEAR(director()->getElapsedSeconds(), 0.5, 1e-9);
    EXPECT_NEAR(n->getPositionX(), 30, 1e-3);
    EXPECT_EQ(ticks, 30);
    EXPECT_FALSE(posted);
    director()->startAnimation();
    frames(30);
    // The move resumes from 30 without catching up on the stopped frames, so 30 more frames bring
    // it to 60.
    EXPECT_NEAR(n->getPositionX(), 60, 1e-3);
    EXPECT_EQ(ticks, 60);
    EXPECT_TRUE(posted);
}

TEST_F(DirectorTest, AReplacedSceneFinishesItsFrameThenLeavesAndIsCleanedUp) {
    std::vector<std::string> events;
    // Records entering and leaving through a raw pointer, so the vector must outlive the scene's
    // last onExit.
    struct Watched : Scene {
        std::vector<std::string>* events;
        std::string name;
        void onEnter() override {
            Scene::onEnter();
            events->push_back(name + " enters");
        }
        void onExit() override {
            Scene::onExit();
            events->push_back(name + " leaves");
        }
    };
    auto make = [&](const char* name) {
        auto* s = createAutoreleased<Watched>();
        s->events = &events;
        s->name = name;
        return s;
    };
    Watched* first = make("first");
    director()->runWithScene(first); // nothing runs yet: at once
    EXPECT_EQ(director()->getRunningScene(), first);
    int firstTicks = 0;
    first->schedule(
        [&](float) {
            if (++firstTicks == 2) {
                director()->replaceScene(make("skipped"));
                director()->replaceScene(make("second")); // the later request wins
            }
        },
        "t", 0);
    // Both requests are made during the second frame; the change itself waits for the third.
    frames(2);
    EXPECT_EQ(director()->getRunningScene(), first); // still finishing its frame
    EXPECT_NE(director()->getNextScene(), nullptr);
    frames(1);
    // "skipped" never appears, since the later request took its place before it could enter.
    EXPECT_EQ(events, (std::vector<std::string>{"first enters", "first leaves", "second enters"}));
    EXPECT_EQ(firstTicks, 2); // the old scene's schedules ended with its cleanup
    EXPECT_EQ(director()->getNextScene(), nullptr);
    director()->replaceScene(nullptr);
    EXPECT_TRUE(loggedContaining("null scene"));
    director()->reset(); // "second" leaves while `events` still exists
}

} // namespace
} // namespace sugar::test
