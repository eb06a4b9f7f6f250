/*
 * Feeds touch points and taps straight into the dispatcher and checks what its listener hears. A
 * helper places square items in the running scene and registers them, and the fixture's listener
 * turns each report into a line of text, so order and ids are compared together. The last test
 * swaps in a listener that changes the dispatcher from inside the call.
 */
#include "engine/ui/TouchItemDispatcher.h"

#include "engine/scene/Node.h"
#include "tests/engine/EngineTest.h"

#include <string>
#include <vector>

namespace sugar {
namespace {

class TouchItemDispatcherTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
        items.setListener([this](Node*, int id, TouchItemEvent event) {
            static const char* names[] = {"began", "tapped", "ended"};
            // The event's value indexes the names, so the enum must run began, tapped, ended from
            // zero.
            heard.push_back(std::string(names[static_cast<int>(event)]) + " " + std::to_string(id));
        });
    }
    // A 40 x 40 item whose lower-left corner is at the point.
    Node* item(float x, float y, int id) {
        Node* node = Node::create();
        node->setContentSize(Size(40, 40));
        node->setPosition(x, y);
        scene->addChild(node);
        items.addItem(node, id);
        return node;
    }

    Scene* scene = nullptr;
    TouchItemDispatcher items;
    std::vector<std::string> heard;
};

TEST_F(TouchItemDispatcherTest, ATouchOnAnItemIsReportedStepByStepWithItsId) {
    item(0, 0, 7);
    item(100, 0, 8);
    // x = 110 is inside the second item's 100 to 140 and outside the first's 0 to 40.
    EXPECT_TRUE(items.touchBegan({110, 20}));
    items.tap();
    items.touchEnded();
    items.tap(); // after the end nothing holds the touch
    EXPECT_EQ(heard, (std::vector<std::string>{"began 8", "tapped 8", "ended 8"}));
}

TEST_F(TouchItemDispatcherTest, OnlyShownItemsInTheSceneTakeTouchesAndTheLastOneWinsOverlaps) {
    Node* below = item(0, 0, 1);
    Node* above = item(20, 0, 2);
    // The items span x 0 to 40 and 20 to 60: 30 lies in both, 10 in the first alone.
    EXPECT_EQ(items.itemAt({30, 20}), above);
    EXPECT_EQ(items.itemAt({10, 20}), below);
    above->setVisible(false);
    EXPECT_EQ(items.itemAt({30, 20}), below);
    below->removeFromParent();
    EXPECT_EQ(items.itemAt({30, 20}), nullptr);
    EXPECT_FALSE(items.touchBegan({30, 20}));
    items.tap();
    items.touchEnded();
    EXPECT_TRUE(heard.empty());
    // Leaving the scene does not unregister an item; a node never added answers -1.
    EXPECT_EQ(items.eventIdOf(below), 1);
    EXPECT_EQ(items.eventIdOf(scene), -1);
}

TEST_F(TouchItemDispatcherTest, AListenerMayClearTheItemsWhileItHearsOfOne) {
    item(0, 0, 3);
    items.setListener([this](Node* node, int id, TouchItemEvent) {
        heard.push_back(std::to_string(id) + (node->getParent() ? " in scene" : " gone"));
        items.clear();
    });
    EXPECT_TRUE(items.touchBegan({5, 5}));
    // The clear during "began" also dropped the held touch, so this tap adds no second line.
    items.tap();
    EXPECT_EQ(heard, std::vector<std::string>{"3 in scene"});
    EXPECT_EQ(items.itemCount(), 0);
}

} // namespace
} // namespace sugar
