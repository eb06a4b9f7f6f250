/*
 * Sends touches through the director's input router into a ModalDialog laid over a screen that
 * takes every touch, and checks who heard them. The fake buttons and the screen append to one log
 * owned by the fixture, so comparing a single list shows both who was called and in which order.
 * The last two tests send no touches and check which nodes enter the dialog's button list.
 */
#include "Classes/ModalDialog.h"

#include "engine/input/InputRouter.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/Localization.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ControlButton.h"
#include "tests/game/ScreenFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// A stand-in for a control button: takes a touch that starts on it and logs what it hears.
class FakeButton : public sugar::Node, public sugar::TouchDelegate {
public:
    static FakeButton* create(std::string name, std::vector<std::string>* log) {
        auto* b = sugar::createAutoreleased<FakeButton>();
        b->label_ = std::move(name);
        b->log_ = log;
        b->setContentSize(sugar::Size(60, 30));
        // The centre anchor makes setPosition name the middle of the button: OK at (160, 200)
        // covers x from 130 up to 190 and y from 185 up to 215.
        b->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
        return b;
    }
    bool onTouchBegan(sugar::Touch* touch) override {
        sugar::Vec2 p = convertToNodeSpace(touch->getLocation());
        // A hidden button refuses a touch even inside its bounds, which the test with two dialogs
        // depends on. The right and top edges are excluded, so x = 60 already misses.
        bool inside = isVisible() && p.x >= 0 && p.y >= 0 && p.x < getContentSize().width &&
                      p.y < getContentSize().height;
        if (inside) log_->push_back(label_ + " began");
        return inside;
    }
    void onTouchMoved(sugar::Touch*) override { log_->push_back(label_ + " moved"); }
    void onTouchEnded(sugar::Touch*) override {
        log_->push_back(label_ + " ended");
        // Comes after the logging because the callback may remove the dialog that holds this
        // button. It runs wherever the finger lifts, since only the start of a touch is tested
        // against the bounds.
        if (onClick) onClick();
    }
    void onTouchCancelled(sugar::Touch*) override { log_->push_back(label_ + " cancelled"); }

    std::function<void()> onClick;

private:
    std::string label_;
    std::vector<std::string>* log_ = nullptr;
};

// The screen below: a menu-priority delegate and a layer that takes every touch left over.
class Screen : public sugar::Layer {
public:
    static Screen* create(std::vector<std::string>* log) {
        auto* s = sugar::createAutoreleased<Screen>();
        s->log_ = log;
        s->setTouchMode(TouchMode::OneByOne);
        s->setTouchPriority(sugar::kMenuTouchPriority);
        s->setTouchEnabled(true);
        return s;
    }
    bool onTouchBegan(sugar::Touch*) override {
        // Only the start is logged, so a full tap that reaches the screen leaves exactly one
        // entry.
        log_->push_back("screen began");
        return true;
    }

private:
    std::vector<std::string>* log_ = nullptr;
};

class Dialog : public ModalDialog {
public:
    static Dialog* create() { return sugar::createAutoreleased<Dialog>(); }
};

class ModalDialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        scene = runScene();
        scene->addChild(Screen::create(&log));
    }
    // A dialog over the screen with an OK button at (160, 200) and a Close button at (160, 120).
    Dialog* openDialog(int z = 100) {
        Dialog* d = Dialog::create();
        // A second call overwrites ok and close, so a test that opens two dialogs must save the
        // earlier buttons first. These plain pointers do not keep the buttons alive.
        ok = FakeButton::create("ok", &log);
        ok->setPosition(160, 200);
        close = FakeButton::create("close", &log);
        close->setPosition(160, 120);
        d->addChild(ok);
        d->addChild(close);
        d->addButton(ok);
        d->addButton(close);
        scene->addChild(d, z);
        return d;
    }
    void tap(float x, float y, int id = 0) {
        input()->touchDown(id, sugar::Vec2(x, y));
        input()->touchUp(id, sugar::Vec2(x, y));
    }
    sugar::InputRouter* input() { return director()->getInputRouter(); }

    sugar::Scene* scene = nullptr;
    FakeButton* ok = nullptr;
    FakeButton* close = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ModalDialogTest, EmptyAreaReachesNeitherItsButtonsNorTheScreenBelow) {
    openDialog();
    tap(20, 400);
    tap(160, 160); // between the two buttons
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(ModalDialogTest, TouchGoesToTheButtonItStartedOnAndOnlyThere) {
    openDialog();
    input()->touchDown(0, sugar::Vec2(160, 120));
    input()->touchMove(0, sugar::Vec2(160, 200)); // slides over OK: still Close's touch
    input()->touchUp(0, sugar::Vec2(160, 200));
    EXPECT_EQ(log, (Log{"close began", "close moved", "close ended"}));
}

TEST_F(ModalDialogTest, SecondFingerWhileAButtonIsHeldPressesNothing) {
    openDialog();
    input()->touchDown(0, sugar::Vec2(160, 200));
    // Finger 1 lands on the centre of Close while finger 0 holds OK. Its release must not end OK's
    // touch either, hence the single "ok ended" expected below.
    input()->touchDown(1, sugar::Vec2(160, 120));
    input()->touchUp(1, sugar::Vec2(160, 120));
    input()->touchUp(0, sugar::Vec2(160, 200));
    EXPECT_EQ(log, (Log{"ok began", "ok ended"}));
}

TEST_F(ModalDialogTest, ADialogWithoutButtonsSwallowsEverything) {
    scene->addChild(Dialog::create(), 100);
    tap(160, 240);
    EXPECT_TRUE(log.empty());
}

TEST_F(ModalDialogTest, ClosingFromItsButtonGivesTheScreenItsTouchesBack) {
    Dialog* d = openDialog();
    // Removes the dialog from inside the button's own onTouchEnded, while that touch is still
    // being delivered.
    ok->onClick = [d] { d->removeFromParent(); };
    tap(160, 200);
    EXPECT_EQ(log, (Log{"ok began", "ok ended"}));
    frames(1); // the dialog's last reference goes with the frame's pool

    log.clear();
    tap(160, 200);
    EXPECT_EQ(log, Log{"screen began"});
}

TEST_F(ModalDialogTest, TheDialogOnTopTakesTheTouch) {
    Dialog* lower = openDialog(50);
    FakeButton* lowerOk = ok;
    openDialog(60);
    ASSERT_NE(lowerOk, ok);
    tap(160, 200);
    EXPECT_EQ(log, (Log{"ok began", "ok ended"}));
    (void)lower;

    // Its buttons hidden, the top dialog still swallows: the one below hears nothing.
    log.clear();
    // Both dialogs have an OK with the same label at the same spot, so the first tap shows only
    // that one of them answered. With the upper buttons hidden, the lower OK would log if the tap
    // got through.
    ok->setVisible(false);
    close->setVisible(false);
    tap(160, 200);
    EXPECT_TRUE(log.empty());
}

TEST_F(ModalDialogTest, AHeldButtonHearsACancel) {
    openDialog();
    input()->touchDown(0, sugar::Vec2(160, 200));
    input()->cancelAllTouches();
    EXPECT_EQ(log, (Log{"ok began", "ok cancelled"}));
}

TEST_F(ModalDialogTest, CollectedButtonsSpeakThePlayersLanguageInChildOrder) {
    ASSERT_TRUE(sugar::Localization::getInstance()->load("zh"));
    Dialog* d = Dialog::create();
    auto* container = sugar::Node::create();
    auto* share = sugar::ControlButton::create("btn_share", "Helvetica", 12);
    auto* close = sugar::ControlButton::create("", "Helvetica", 12);
    container->addChild(share);
    container->addChild(sugar::Sprite::create()); // a picture among the buttons stays out
    container->addChild(close);
    d->addChild(container);
    // Collecting also translates: the title "btn_share" serves as the key and is replaced by the
    // loaded language's text.
    d->collectButtons(container);
    d->collectButtons(nullptr);
    ASSERT_EQ(d->buttons().size(), 2u);
    EXPECT_EQ(d->buttons()[0].get(), share);
    EXPECT_EQ(d->buttons()[1].get(), close);
    EXPECT_EQ(share->getTitleForState(sugar::ControlState::Normal), "分享");
    EXPECT_EQ(close->getTitleForState(sugar::ControlState::Normal), "");
    // The localization object is shared, so the language is switched again for tests that run
    // later in the same process.
    sugar::Localization::getInstance()->load("en");
}

TEST_F(ModalDialogTest, OnlyButtonsThatTakeTouchesJoinTheList) {
    Dialog* d = Dialog::create();
    // A plain node is no touch delegate, so it is refused just as null is.
    d->addButton(sugar::Node::create());
    d->addButton(nullptr);
    EXPECT_TRUE(d->buttons().empty());
    EXPECT_TRUE(loggedContaining("not a button"));
}

} // namespace
