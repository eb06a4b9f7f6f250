// The screen base over a layout of its own: the table binds members by name (a node of the wrong
// kind is logged at the table's line and left null), buttons and menu items reach the handlers
// the tables name (a button's handler from a menu item hears event 0), names the tables lack
// are the reader's errors, and the screen's own set-up runs once everything is bound.
#include "Classes/Screen.h"
#include "engine/scene/Label.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/MenuItem.h"
#include "tests/engine/ServicesTestSupport.h"
#include "tests/game/ScreenFixture.h"

#include <string>
#include <vector>

namespace {

class TableScreen : public Screen<TableScreen> {
public:
    void onButtonClicked(sugar::Ref* sender, unsigned event) {
        auto* node = dynamic_cast<sugar::Node*>(sender);
        heard.push_back("button " + std::to_string(node ? node->getTag() : -1) + " " +
                        std::to_string(event));
    }
    void onItem(sugar::Ref*) { heard.push_back("item"); }

    sugar::Label* title() const { return lbTitle_; }
    sugar::Node* buttons() const { return layerButtons_; }
    sugar::Label* wrong() const { return lbWrong_; }

    std::vector<std::string> heard;
    bool titleBoundWhenLoaded = false;

private:
    friend Screen;
    void onLoaded() { titleBoundWhenLoaded = lbTitle_ != nullptr; }

    sugar::RefPtr<sugar::Label> lbTitle_;
    sugar::RefPtr<sugar::Node> layerButtons_;
    sugar::RefPtr<sugar::Label> lbWrong_;

    static constexpr ScreenLayout kLayout{"test::TableScreen", "TableScreen", "TableScreen.ccbi"};
    static constexpr Member kMembers[] = {
        member<&TableScreen::lbTitle_>("lbTitle"),
        member<&TableScreen::layerButtons_>("layerButtons"),
        member<&TableScreen::lbWrong_>("lbWrong"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &TableScreen::onButtonClicked}};
    static constexpr MenuSelector kMenuItems[] = {
        {"onItem", &TableScreen::onItem},
        {"onButtonClicked", &TableScreen::onButtonClicked},
    };
};

// A screen with no tables at all: every member and selector of its file is unknown to it.
class BareScreen : public Screen<BareScreen> {
    friend Screen;
    static constexpr ScreenLayout kLayout{"test::BareScreen", "BareScreen", "BareScreen.ccbi"};
};

constexpr const char* kTableLayout = R"(<?xml version="1.0"?>
<layout version="1">
  <layer class="TableScreen" size="100%,100%">
    <systemLabel member="lbTitle" text="Title" position="50%,50%"/>
    <sprite member="lbWrong" frame="images/bg_toast.png" position="50%,50%"/>
    <node member="layerButtons" position="50%,50%">
      <button tag="4" title="ok" selector="onButtonClicked" position="0,0"/>
      <button tag="5" title="no" selector="onNothing" position="0,40"/>
    </node>
    <menu position="0,0">
      <imageItem tag="1" normal="images/bg_toast.png" selector="onItem" position="10,10"/>
      <imageItem tag="2" normal="images/bg_toast.png" selector="onButtonClicked" position="10,60"/>
    </menu>
    <node member="unknownMember"/>
  </layer>
</layout>)";

class ScreenBaseTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dir.write("layouts/TableScreen.xml", kTableLayout);
        dir.write("layouts/BareScreen.xml", R"(<?xml version="1.0"?>
<layout version="1">
  <layer class="BareScreen" size="100%,100%">
    <systemLabel member="lbTitle" text="Title"/>
    <button tag="1" title="ok" selector="onButtonClicked"/>
  </layer>
</layout>)");
        sugar::FileUtils::getInstance()->setSearchPaths({dir.path() + "/", WUNDO_RESOURCES});
    }
    static sugar::Node* tagged(sugar::Node* node, int tag) {
        for (sugar::Node* child : node->getChildren()) {
            if (child->getTag() == tag) return child;
            if (sugar::Node* deeper = tagged(child, tag)) return deeper;
        }
        return nullptr;
    }

    testsupport::ScratchDir dir;
};

TEST_F(ScreenBaseTest, TheTablesBindMembersAndSelectors) {
    sugar::RefPtr<TableScreen> screen = TableScreen::getLayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->className(), "test::TableScreen");
    ASSERT_NE(screen->title(), nullptr);
    EXPECT_EQ(screen->title()->getString(), "Title");
    EXPECT_NE(screen->buttons(), nullptr);
    EXPECT_TRUE(screen->titleBoundWhenLoaded) << "the screen's set-up runs after the binding";

    // The wrong kind: logged with this file's table line, left null, loading went on.
    EXPECT_EQ(screen->wrong(), nullptr);
    EXPECT_TRUE(loggedContaining("layout member 'lbWrong' is a Sprite"));
    EXPECT_TRUE(loggedContaining("ScreenBaseTest.cpp"));
    // Names the tables lack: the reader says so, and the rest of the file still works.
    EXPECT_TRUE(loggedContaining("unknownMember"));
    EXPECT_TRUE(loggedContaining("onNothing"));

    auto* ok = dynamic_cast<sugar::ControlButton*>(tagged(screen, 4));
    ASSERT_NE(ok, nullptr);
    ok->sendActionsForControlEvents(sugar::ControlEventTouchUpInside);
    auto* item = dynamic_cast<sugar::MenuItem*>(tagged(screen, 1));
    auto* itemAsButton = dynamic_cast<sugar::MenuItem*>(tagged(screen, 2));
    ASSERT_TRUE(item && itemAsButton);
    item->activate();
    itemAsButton->activate();
    EXPECT_EQ(screen->heard, (std::vector<std::string>{
                                 "button 4 " + std::to_string(sugar::ControlEventTouchUpInside),
                                 "item", "button 2 0"}));
}

TEST_F(ScreenBaseTest, AScreenWithoutTablesKnowsNoNames) {
    sugar::RefPtr<BareScreen> screen = BareScreen::getLayer();
    ASSERT_NE(screen, nullptr);
    EXPECT_STREQ(screen->className(), "test::BareScreen");
    EXPECT_TRUE(loggedContaining("member 'lbTitle' is not one the root knows"));
    EXPECT_TRUE(loggedContaining("onButtonClicked"));
}

TEST_F(ScreenBaseTest, AFileWhoseRootIsAnotherClassGivesNoScreen) {
    dir.write("layouts/TableScreen.xml", R"(<?xml version="1.0"?>
<layout version="1">
  <layer size="100%,100%"/>
</layout>)");
    EXPECT_EQ(TableScreen::getLayer(), nullptr);
    EXPECT_TRUE(loggedContaining("the root of TableScreen.ccbi is not a TableScreen"));
}

} // namespace
