// Menus: which item a touch selects, what lifting and cancelling do, priority over layers.
#include "WidgetTestSupport.h"

#include "engine/input/InputRouter.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/ImageMenuItem.h"
#include "engine/ui/LabelMenuItem.h"
#include "engine/ui/Menu.h"

namespace sugar::test {
namespace {

// The scene owns the menu and the menu owns its items; the raw pointers here are valid just as
// long as that chain holds.
class MenuTest : public WidgetTest {
protected:
    // A menu with two 40 x 20 items centred at (100, 100) and (100, 150), tags 1 and 2.
    void SetUp() override {
        // The base set-up has to run first, since runScene and the director are used right after
        // it.
        WidgetTest::SetUp();
        Scene* scene = runScene();
        menu = Menu::create();
        for (int tag : {1, 2}) {
            MenuItem* item = MenuItem::create(
                [this](Ref* sender) { activated.push_back(static_cast<Node*>(sender)->getTag()); });
            item->setContentSize(Size(40, 20));
            item->setPosition(100, 50 + 50 * tag);
            item->setTag(tag);
            menu->addChild(item);
            items.push_back(item);
        }
        scene->addChild(menu);
    }
    InputRouter* input() { return director()->getInputRouter(); }

    Menu* menu = nullptr;
    std::vector<MenuItem*> items;
    std::vector<int> activated;
};

// Item 1 covers x 80 to 120 and y 90 to 110, so (120, 110) is its very corner and still counts.
// Sliding onto item 2 activates that one, because the item under the finger at the end is what
// matters. A touch that begins on no item stays without effect even if it later moves over one.
TEST_F(MenuTest, LiftingOnTheItemActivatesIt) {
    struct Case {
        const char* what;
        Vec2 down, move, up;
        std::vector<int> activated;
    } cases[] = {
        {"tap", {100, 100}, {101, 101}, {101, 101}, {1}},
        {"edge counts as inside", {120, 110}, {120, 110}, {120, 110}, {1}},
        {"slide to the other item", {100, 100}, {100, 150}, {100, 150}, {2}},
        {"slide off and lift outside", {100, 100}, {200, 300}, {200, 300}, {}},
        {"begins outside every item", {10, 10}, {100, 100}, {100, 100}, {}},
    };
    for (const Case& c : cases) {
        activated.clear();
        input()->touchDown(0, c.down);
        input()->touchMove(0, c.move);
        input()->touchUp(0, c.up);
        EXPECT_EQ(activated, c.activated) << c.what;
        // Whatever the outcome, lifting must leave neither item highlighted.
        EXPECT_FALSE(items[0]->isSelected() || items[1]->isSelected()) << c.what;
    }
}

TEST_F(MenuTest, SelectionFollowsTheFingerAndCancelActivatesNothing) {
    input()->touchDown(0, {100, 100});
    EXPECT_TRUE(items[0]->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), items[0]);
    // Item 1 ends at y 110 and item 2 begins at y 140, so 130 lies in the gap and nothing is
    // selected.
    input()->touchMove(0, {100, 130});
    EXPECT_FALSE(items[0]->isSelected());
    EXPECT_EQ(menu->getSelectedItem(), nullptr);
    input()->touchMove(0, {100, 150});
    EXPECT_TRUE(items[1]->isSelected());
    // The finger is on item 2 here, so a lift would have activated it; a cancel clears the
    // selection without running the callback.
    input()->cancelAllTouches();
    EXPECT_FALSE(items[1]->isSelected());
    EXPECT_TRUE(activated.empty());
}

// Each blocked state is undone before the next one is set, so every tap is stopped by a single
// cause. One check for an empty list then covers all four taps.
TEST_F(MenuTest, DisabledHiddenOrSwitchedOffItemsTakeNoTouch) {
    items[0]->setEnabled(false);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    items[0]->setEnabled(true);
    items[0]->setVisible(false);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    items[0]->setVisible(true);
    menu->setEnabled(false);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    menu->setEnabled(true);
    Node* holder = Node::create();
    // Removing the menu drops the reference its parent held. This extra one keeps it alive until
    // holder has taken its own, after which it is given back.
    menu->retain();
    menu->removeFromParent(false);
    holder->addChild(menu);
    menu->release();
    director()->getRunningScene()->addChild(holder);
    holder->setVisible(false); // a hidden parent hides the menu too
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_TRUE(activated.empty());
    holder->setVisible(true);
    // The same tap works again once the parent is visible, which shows that the earlier silence
    // came from the states and not from a menu broken by the move.
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(activated, std::vector<int>{1});
}

// A layer that claims every touch, at the given priority.
class GreedyLayer : public Layer {
public:
    static GreedyLayer* create(int priority) {
        GreedyLayer* layer = createAutoreleased<GreedyLayer>();
        layer->setTouchMode(TouchMode::OneByOne);
        layer->setTouchPriority(priority);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Lower priority numbers are asked first. The board at 0 comes after the menu and sees just the
// touches the menu leaves, while the dialog at one below the menu's priority takes the touch
// before the menu can.
TEST_F(MenuTest, MenusGoAheadOfLayersButBehindModalDialogs) {
    GreedyLayer* board = GreedyLayer::create(0);
    director()->getRunningScene()->addChild(board); // registered after the menu
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(activated, std::vector<int>{1});
    EXPECT_EQ(board->began, 0);
    input()->touchDown(0, {10, 10}); // on no item: the layer below gets it
    input()->touchUp(0, {10, 10});
    EXPECT_EQ(board->began, 1);

    GreedyLayer* dialog = GreedyLayer::create(kMenuTouchPriority - 1);
    director()->getRunningScene()->addChild(dialog);
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(dialog->began, 1);
    // Still the single entry from the first tap: the dialog claimed this one.
    EXPECT_EQ(activated, std::vector<int>{1});
}

TEST_F(MenuTest, AnItemMayRemoveItsMenuFromItsCallback) {
    items[0]->setCallback([this](Ref*) {
        // This takes the menu out of the scene while its own touch handling is still running. The
        // next line still uses the captured this, so the callback object has to outlive the
        // removal.
        menu->removeFromParent();
        activated.push_back(9);
    });
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    // Finishing a frame lets objects that were waiting for release go, so the second tap also
    // checks that no touch is still routed to the removed menu.
    frames(1);
    EXPECT_EQ(activated, std::vector<int>{9});
    input()->touchDown(0, {100, 100});
    input()->touchUp(0, {100, 100});
    EXPECT_EQ(activated, std::vector<int>{9});
}

TEST_F(MenuTest, ImageItemShowsThePictureOfItsState) {
    Node* normal = Node::create();
    Node* selected = Node::create();
    Node* disabled = Node::create();
    // Just the normal picture gets a size, and the item is expected to take its own size from it.
    normal->setContentSize(Size(30, 30));
    ImageMenuItem* item = ImageMenuItem::create(normal, selected, disabled, nullptr);
    EXPECT_EQ(item->getContentSize(), Size(30, 30));
    // The flags come in the order normal, selected, disabled; exactly one is true in each state
    // checked below.
    auto shown = [&] {
        return std::vector<bool>{normal->isVisible(), selected->isVisible(), disabled->isVisible()};
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    item->selected();
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // Selection is cleared before disabling, so the disabled picture is tested on its own.
    item->unselected();
    item->setEnabled(false);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));

    ImageMenuItem* onlyNormal = ImageMenuItem::create(Node::create(), nullptr, nullptr, nullptr);
    onlyNormal->selected(); // no selected picture: the normal one stays
    EXPECT_TRUE(onlyNormal->getNormalImage()->isVisible());
}

TEST_F(MenuTest, ImageItemWithAMissingFrameNamesItAndStillTakesTouches) {
    ImageMenuItem* item = ImageMenuItem::create("images/absent.png", "", "",
                                                [this](Ref*) { activated.push_back(5); });
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(loggedContaining("images/absent.png"));
    // With no picture to measure, the test sets the size itself so that the touch at (200, 200)
    // has an area to hit.
    item->setContentSize(Size(20, 20));
    item->setPosition(200, 200);
    menu->addChild(item);
    input()->touchDown(0, {200, 200});
    input()->touchUp(0, {200, 200});
    EXPECT_EQ(activated, std::vector<int>{5});
}

TEST_F(MenuTest, LabelItemGrowsWhenSelectedAndGreysWhenDisabled) {
    SystemLabel* label = SystemLabel::create("New game", "Helvetica", 14);
    LabelMenuItem* item = LabelMenuItem::create(label, nullptr);
    EXPECT_EQ(item->getContentSize(), label->getContentSize());
    item->selected();
    EXPECT_FLOAT_EQ(label->getScale(), LabelMenuItem::kSelectedScale);
    // Grown around the centre: the label's middle stays the item's middle.
    Rect box = label->getBoundingBox();
    // Growing about a corner would shift the middle of the box away from half the item's width, so
    // this pins the anchor as well as the scale.
    EXPECT_NEAR(box.midX(), item->getContentSize().width / 2, 1e-3);
    item->unselected();
    EXPECT_FLOAT_EQ(label->getScale(), 1);
    item->setEnabled(false);
    EXPECT_EQ(label->getColor(), item->getDisabledColor());
    item->setEnabled(true);
    // Enabling brings back the white the label had before, not the grey it was shown in while
    // disabled.
    EXPECT_EQ(label->getColor(), Color3B(255, 255, 255));
}

} // namespace
} // namespace sugar::test
