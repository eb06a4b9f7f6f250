/*
 * Follows a toast through its life on a running scene: it fades in, stays, fades out and leaves
 * its parent. The tests show toasts through static calls, move time on with frames() and then
 * search the node's children for what is left.
 */
#include "Classes/Toast.h"

#include "engine/scene/Layer.h"
#include "engine/scene/SystemLabel.h"
#include "tests/game/ScreenFixture.h"

namespace {

class ToastTest : public ScreenTest {
protected:
    // The toasts now on the node, by their text.
    static std::vector<std::string> toastsOn(sugar::Node* node) {
        std::vector<std::string> texts;
        // Only direct children count, so a toast put on the dialog itself would not be found on
        // the scene.
        for (sugar::Node* child : node->getChildren())
            if (auto* toast = dynamic_cast<Toast*>(child)) texts.push_back(toast->text());
        return texts;
    }
};

using Texts = std::vector<std::string>;

// The 1.0f is the stay alone, 60 frames here; the fades add 15 frames in and at most 16 out, so
// the toast is gone after 91.
TEST_F(ToastTest, FadesInStaysFadesOutAndLeaves) {
    sugar::Scene* scene = runScene();
    Toast* toast = Toast::show(scene, "Not enough coins", 1.0f);
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->getPosition(), sugar::Vec2(160, 100));
    EXPECT_EQ(toast->getZOrder(), Toast::kZOrder);

    frames(15); // the fade in
    EXPECT_EQ(toast->getOpacity(), 255);
    frames(60); // the stay
    EXPECT_EQ(toast->getOpacity(), 255);
    frames(8); // half the fade out
    EXPECT_GT(toast->getOpacity(), 0);
    EXPECT_LT(toast->getOpacity(), 255);
    // The toast may be freed during these frames, so the scene is searched and the pointer left
    // alone.
    frames(8);
    EXPECT_TRUE(toastsOn(scene).empty());
}

TEST_F(ToastTest, ShowsItsTextInWhiteOverTheBox) {
    sugar::Scene* scene = runScene();
    Toast* toast = Toast::show(scene, "签到成功！+5 金币", Toast::kShortSeconds);
    sugar::SystemLabel* label = nullptr;
    for (sugar::Node* child : toast->getChildren())
        if (auto* l = dynamic_cast<sugar::SystemLabel*>(child)) label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "签到成功！+5 金币");
    EXPECT_EQ(label->getFontSize(), 14);
    EXPECT_EQ(label->getColor(), sugar::Color3B::white());
    EXPECT_FALSE(loggedContaining("bg_toast")); // the box picture exists
}

TEST_F(ToastTest, ADialogsToastGoesBelowItAndOutlivesIt) {
    sugar::Scene* scene = runScene();
    auto* dialog = sugar::Layer::create();
    scene->addChild(dialog, 50);
    ASSERT_NE(Toast::showOverParent(dialog, "Code redeemed", 2.0f), nullptr);
    dialog->removeFromParent();
    // Thirty frames end well inside the 2 second stay, so the toast has no reason of its own to be
    // gone.
    frames(30);
    EXPECT_EQ(toastsOn(scene), Texts{"Code redeemed"});
}

TEST_F(ToastTest, NothingIsShownFromARemovedDialogOrWithoutAHost) {
    sugar::Scene* scene = runScene();
    // The RefPtr keeps the dialog alive once its parent lets go, so showOverParent() gets a valid
    // node that has no parent.
    sugar::RefPtr<sugar::Layer> dialog = sugar::Layer::create();
    scene->addChild(dialog, 50);
    dialog->removeFromParent();
    EXPECT_EQ(Toast::showOverParent(dialog, "too late", 2.0f), nullptr);
    EXPECT_EQ(Toast::showOverParent(nullptr, "no dialog", 2.0f), nullptr);
    EXPECT_EQ(Toast::show(nullptr, "no host", 2.0f), nullptr);
    EXPECT_TRUE(toastsOn(scene).empty());
}

} // namespace
