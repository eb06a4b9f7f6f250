/*
 * Feeds touches, keys and text to the input router and checks who hears of them and in what order.
 * Recorder layers and a small local delegate write their callbacks into one shared journal, so a
 * single comparison covers both the receivers and their order. take() empties the journal, so a
 * check sees what came since the one before. Layers take part by being enabled and added to the
 * running scene, which SetUp() must have put in place before a test builds them.
 */
#include "EngineTest.h"

#include "engine/input/InputRouter.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TextInputDispatcher.h"
#include "engine/input/TextInputReceiver.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Layer.h"

#include <functional>
#include <string>
#include <vector>

namespace sugar::test {
namespace {

// A layer that writes what reaches it into a shared journal as "name:event[:ids]".
class Recorder : public Layer {
public:
    // The journal is borrowed and must outlive the layer. `claims` becomes the answer of
    // onTouchBegan(), which decides whether the layer gets the rest of that touch.
    static Recorder* make(std::vector<std::string>* journal, std::string name, bool claims = true) {
        auto* r = createAutoreleased<Recorder>();
        r->journal_ = journal;
        r->name_ = std::move(name);
        r->claims_ = claims;
        return r;
    }
    bool init() { return Layer::init(); }

    std::function<void()> onBegan; // runs inside onTouchBegan

    // Writes its entry before running the hook, so "began" comes ahead of whatever the hook sets
    // off.
    bool onTouchBegan(Touch* t) override {
        note("began", t);
        if (onBegan) onBegan();
        return claims_;
    }
    void onTouchMoved(Touch* t) override { note("moved", t); }
    void onTouchEnded(Touch* t) override { note("ended", t); }
    void onTouchCancelled(Touch* t) override { note("cancelled", t); }
    void onTouchesBegan(const std::vector<Touch*>& ts) override { noteAll("began", ts); }
    void onTouchesMoved(const std::vector<Touch*>& ts) override { noteAll("moved", ts); }
    void onTouchesEnded(const std::vector<Touch*>& ts) override { noteAll("ended", ts); }
    void keyBackClicked() override { journal_->push_back(name_ + ":back"); }

private:
    void note(const char* what, Touch* t) {
        journal_->push_back(name_ + ":" + what + ":" + std::to_string(t->getId()));
    }
    // One entry for the whole list, ids joined by commas: touches 1 and 2 moving together give
    // "board:moved:1,2".
    void noteAll(const char* what, const std::vector<Touch*>& ts) {
        std::string ids;
        for (Touch* t : ts) ids += (ids.empty() ? "" : ",") + std::to_string(t->getId());
        journal_->push_back(name_ + ":" + what + ":" + ids);
    }

    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
    bool claims_ = true;
};

using Journal = std::vector<std::string>;

class InputTest : public EngineTest {
public: // the case tables build their layers through these
    // A layer on the running scene, taking touches one by one at the priority.
    Recorder* targeted(const std::string& name, int priority, bool swallows, bool claims = true) {
        // Mode, priority and swallowing are set before the layer is enabled and joins the scene,
        // so they are in place when it begins to take touches.
        Recorder* r = Recorder::make(&journal, name, claims);
        r->setTouchMode(Layer::TouchMode::OneByOne);
        r->setTouchPriority(priority);
        r->setSwallowsTouches(swallows);
        r->setTouchEnabled(true);
        scene->addChild(r);
        return r;
    }
    // A layer left in its default touch mode, which gets touches as lists. It has no claim to
    // make, so it hears of what the targeted ones did not swallow.
    Recorder* standard(const std::string& name) {
        Recorder* r = Recorder::make(&journal, name);
        r->setTouchEnabled(true);
        scene->addChild(r);
        return r;
    }
    InputRouter* input() { return director()->getInputRouter(); }
    // What the journal got since the last call.
    Journal take() { return std::exchange(journal, {}); }

    // The base set-up comes first because runScene() needs the engine running.
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }

    Scene* scene = nullptr;
    Journal journal;
};

TEST_F(InputTest, PriorityAndSwallowingDecideWhoSeesATouch) {
    struct Case {
        const char* what;
        std::function<void(InputTest&)> build;
        Journal expected;
    };
    // Lower numbers are asked first, so kMenuTouchPriority - 1 puts the dialog ahead of the menu.
    // The layers are built in another order than they are expected to hear in, except where the
    // order of registration is the point.
    const Case cases[] = {
        {"a dialog above a menu swallows it",
         [](InputTest& t) {
             t.targeted("game", 0, true);
             t.targeted("menu", kMenuTouchPriority, true);
             t.targeted("dialog", kMenuTouchPriority - 1, true);
         },
         {"dialog:began:0", "dialog:ended:0"}},
        {"a delegate that does not claim passes the touch on",
         [](InputTest& t) {
             t.targeted("game", 0, true);
             t.targeted("menu", kMenuTouchPriority, true, false);
         },
         {"menu:began:0", "game:began:0", "game:ended:0"}},
        {"a claim without swallowing shares the touch",
         [](InputTest& t) {
             t.targeted("game", 0, true);
             t.targeted("overlay", -5, false);
         },
         {"overlay:began:0", "game:began:0", "overlay:ended:0", "game:ended:0"}},
        {"equal priorities: the later registration first",
         [](InputTest& t) {
             t.targeted("first", 0, false);
             t.targeted("second", 0, false);
         },
         {"second:began:0", "first:began:0", "second:ended:0", "first:ended:0"}},
        {"standard delegates get what nobody swallowed",
         [](InputTest& t) {
             t.standard("board");
             t.targeted("hud", 0, false, false);
         },
         {"hud:began:0", "board:began:0", "board:ended:0"}},
        {"and nothing of a swallowed touch",
         [](InputTest& t) {
             t.standard("board");
             t.targeted("hud", 0, true);
         },
         {"hud:began:0", "hud:ended:0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the last case's layers off the scene, which unregisters them, and then drops
        // whatever they had written.
        scene->removeAllChildren();
        take();
        c.build(*this);
        input()->touchDown(0, {10, 10});
        input()->touchUp(0, {10, 10});
        EXPECT_EQ(take(), c.expected);
    }
}

TEST_F(InputTest, SeveralTouchesAtOnceReachEachClaimerAndTheRestAsLists) {
    standard("board");
    // A plain delegate that claims only touches beginning in the left half.
    struct LeftOnly : TouchDelegate {
        Journal* j;
        bool onTouchBegan(Touch* t) override {
            j->push_back("left:began:" + std::to_string(t->getId()));
            // Touch 1 at x = 50 is claimed and swallowed; touch 2 at x = 250 is not and goes on to
            // the board.
            return t->getLocation().x < 160;
        }
        void onTouchMoved(Touch* t) override {
            j->push_back("left:moved:" + std::to_string(t->getId()));
        }
        void onTouchEnded(Touch* t) override {
            j->push_back("left:ended:" + std::to_string(t->getId()));
        }
    } left;
    left.j = &journal;
    // A plain delegate has no scene to register it, so the test adds it by hand.
    director()->getTouchDispatcher()->addTargetedDelegate(&left, 0, true);

    input()->touchesDown({{1, {50, 50}}, {2, {250, 50}}});
    EXPECT_EQ(take(), (Journal{"left:began:1", "left:began:2", "board:began:2"}));
    // Both move in one call, but the board's list holds touch 2 alone, since touch 1 belongs to
    // its claimer.
    input()->touchesMove({{1, {60, 50}}, {2, {260, 50}}});
    EXPECT_EQ(take(), (Journal{"left:moved:1", "board:moved:2"}));
    input()->touchDown(1, {0, 0}); // already down: ignored
    input()->touchUp(3, {0, 0});   // never down: ignored
    EXPECT_TRUE(take().empty());
    input()->touchesUp({{2, {260, 50}}, {1, {60, 50}}});
    EXPECT_EQ(take(), (Journal{"left:ended:1", "board:ended:2"})); // targeted ones go first
    EXPECT_FALSE(input()->isDown(1));
    // The delegate is a local object, so the dispatcher must let go of it before the test returns.
    director()->getTouchDispatcher()->removeDelegate(&left);
}

TEST_F(InputTest, LeavingTheSceneOrCancellingEndsWhatAClaimerHeld) {
    Recorder* game = targeted("game", 0, true);
    input()->touchDown(0, {10, 10});
    input()->cancelAllTouches();
    EXPECT_EQ(take(), (Journal{"game:began:0", "game:cancelled:0"}));

    input()->touchDown(0, {10, 10});
    // Gives up the touch without a word: neither the move, the end nor a cancel reaches the layer
    // afterwards.
    game->removeFromParent(); // off the scene: unregistered with its claims
    input()->touchMove(0, {20, 10});
    input()->touchUp(0, {20, 10});
    EXPECT_EQ(take(), (Journal{"game:began:0"}));
}

TEST_F(InputTest, ChangesDuringADispatchTakeEffectFromTheNextEvent) {
    Recorder* low = targeted("low", 10, false);
    Recorder* high = targeted("high", 0, false);
    Recorder* late = nullptr;
    // At priority 0 this layer is asked before "low" at 10, which is therefore gone before its
    // turn. "late" at -1 would go ahead of both, but it missed the start of this touch and so
    // hears nothing of its end either.
    high->onBegan = [&] {
        low->removeFromParent(); // removed mid-dispatch: gets nothing more
        if (!late) late = targeted("late", -1, false);
    };
    input()->touchDown(0, {1, 1});
    input()->touchUp(0, {1, 1});
    EXPECT_EQ(take(), (Journal{"high:began:0", "high:ended:0"}));
    // The hook must not run again: "low" has left the scene that held it, so its pointer may no
    // longer be used.
    high->onBegan = nullptr;
    input()->touchDown(0, {1, 1});
    EXPECT_EQ(take(), (Journal{"late:began:0", "high:began:0"}));
}

TEST_F(InputTest, BackGoesToRunningLayersThatEnabledItNewestFirst) {
    Recorder* a = Recorder::make(&journal, "a");
    Recorder* b = Recorder::make(&journal, "b");
    Recorder* off = Recorder::make(&journal, "off");
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    scene->addChild(a);
    scene->addChild(b);
    scene->addChild(off);
    // No scene holds this layer, so the RefPtr keeps it alive through the test.
    RefPtr<Recorder> away = Recorder::make(&journal, "away");
    away->setKeypadEnabled(true); // not in the running scene: nothing
    input()->backKey();
    // "b" was added after "a" and hears first; "off" did not enable the keypad.
    EXPECT_EQ(take(), (Journal{"b:back", "a:back"}));

    b->setKeypadEnabled(false);
    input()->backspaceKey(); // Back while no text field holds the keyboard
    EXPECT_EQ(take(), (Journal{"a:back"}));

    struct Field : TextInputReceiver {
        std::string text = "ab";
        void insertText(const std::string& s) override { text += s; }
        void deleteBackward() override { text.pop_back(); }
    } field;
    // While a field is attached, backspace edits its text instead of acting as Back: "ab" loses
    // its b and gains c, which gives "ac", and no layer writes to the journal.
    director()->getTextInputDispatcher()->attach(&field);
    input()->backspaceKey();
    input()->text("c");
    EXPECT_EQ(field.text, "ac");
    EXPECT_TRUE(take().empty());
    input()->backKey(); // the real Back key still is Back
    EXPECT_EQ(take(), (Journal{"a:back"}));
    // The field is a local object, so it is detached before it goes out of scope.
    director()->getTextInputDispatcher()->detach(&field);
}

} // namespace
} // namespace sugar::test
