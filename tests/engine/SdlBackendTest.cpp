// The window backend's input and lifecycle, fed with SDL events on the dummy video driver.
#include "EngineTest.h"

#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/input/InputRouter.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace sugar::test {
namespace {

// One list shared by the application and the layer, so a test can check the order of touches
// against lifecycle calls, such as a cancel that must come before "background".
struct Journal {
    std::vector<std::string> lines;
};

class App : public Application {
public:
    // Keeps a reference, so the journal has to outlive the application. The fixture's journal
    // does, as the application is a local of the test body.
    explicit App(Journal& j) : j_(j) {}
    bool didFinishLaunching() override { return true; }
    void didEnterBackground() override { j_.lines.push_back("background"); }
    void willEnterForeground() override { j_.lines.push_back("foreground"); }

private:
    Journal& j_;
};

class Board : public Layer {
public:
    // Set by the fixture after creation and before the layer joins the scene. The handlers use it
    // unchecked, so no input may arrive earlier.
    Journal* j = nullptr;
    bool init() {
        Layer::init();
        setTouchMode(TouchMode::OneByOne);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    // Returning true claims the touch, which is what brings its moves and its end or cancel to
    // this layer.
    bool onTouchBegan(Touch* t) override {
        note("down", t);
        return true;
    }
    void onTouchMoved(Touch* t) override { note("move", t); }
    void onTouchEnded(Touch* t) override { note("up", t); }
    void onTouchCancelled(Touch* t) override { note("cancel", t); }
    void keyBackClicked() override { j->lines.push_back("back"); }

private:
    void note(const char* what, Touch* t) {
        char line[64];
        // Rounds to whole points, so the expected lines need no tolerance for fractions.
        std::snprintf(line, sizeof line, "%s %.0f %.0f", what, t->getLocation().x,
                      t->getLocation().y);
        j->lines.push_back(line);
    }
};

class SdlBackendTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // SDL reads the variable when its video part starts, so it has to be set before init. The
        // dummy driver needs no display.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto backend = std::make_unique<SdlBackend>("test");
        ASSERT_TRUE(backend->init(SdlBackend::kDefaultWidth, SdlBackend::kDefaultHeight));
        // A plain pointer taken before the move below hands ownership to the director. It is valid
        // only as long as the director keeps this backend.
        sdl = backend.get();
        sdl->pollEvents(); // what SDL queued for earlier windows of this process
        // The background state belongs to the process, not to the window. An earlier test, or the
        // events just drained, can leave it set, and each test has to begin in the foreground.
        Application::notifyEnterForeground();
        director()->setBackend(std::move(backend));
        board = createAutoreleased<Board>();
        board->j = &journal;
        runScene()->addChild(board);
    }
    void TearDown() override {
        // Takes the window backend away while the engine is still up, before the base class tears
        // the rest down. The sdl pointer must not be used after this.
        director()->setBackend(nullptr);
        EngineTest::TearDown();
    }
    void push(SDL_Event e) {
        // SDL copies the event into its queue, so a local one will do. Polling right after it
        // means the handlers have run by the time push returns.
        SDL_PushEvent(&e);
        sdl->pollEvents();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events are different members of the SDL_Event union, so the
        // coordinates must go into the one that matches the type.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        push(e);
    }
    void key(SDL_Keycode sym) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        push(e);
    }
    void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }

    SdlBackend* sdl = nullptr;
    Board* board = nullptr;
    Journal journal;
};

TEST_F(SdlBackendTest, TheMouseIsOneTouchInDesignPoints) {
    // The frame is 640 x 960 pixels for 320 x 480 points, so pixels are halved, and y is flipped
    // because the window counts from the top. Pixel (0, 0) becomes (0, 480) and pixel (640, 960)
    // becomes (320, 0).
    EXPECT_EQ(director()->getFrameSize(), Size(640, 960));
    mouse(SDL_MOUSEMOTION, 10, 10); // no button down: nothing
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    mouse(SDL_MOUSEMOTION, 320, 480);
    mouse(SDL_MOUSEBUTTONUP, 640, 960);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"down 0 480", "move 160 240", "up 320 0"}));
}

TEST_F(SdlBackendTest, FingersAreTouchesOfTheirOwnSeveralAtOnce) {
    auto finger = [&](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x; // fractions of the window
        e.tfinger.y = y;
        push(e);
    };
    // Fractions scale straight to points: 0.25 of 320 is 80, and 0.5 of 480 from the top is 240.
    // Finger 12 goes down at 0.75 and 0.25, which is (240, 360). Its later move must leave finger
    // 77 where it was, so that one still lifts at (80, 240).
    finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 12, 0.75f, 0.25f);
    SDL_Event synthesized{}; // the mouse SDL makes from a finger: not a second touch
    synthesized.type = SDL_MOUSEBUTTONDOWN;
    synthesized.button.which = SDL_TOUCH_MOUSEID;
    synthesized.button.button = SDL_BUTTON_LEFT;
    push(synthesized);
    finger(SDL_FINGERMOTION, 12, 0.75f, 0.5f);
    finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    finger(SDL_FINGERUP, 12, 0.75f, 0.5f);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"down 80 240", "down 240 360",
                                                       "move 240 240", "up 80 240", "up 240 240"}));
    EXPECT_FALSE(director()->getInputRouter()->isDown(1));
    EXPECT_FALSE(director()->getInputRouter()->isDown(2));
}

TEST_F(SdlBackendTest, AResizedWindowKeepsTheWholeWidthInView) {
    // The event pushed next carries no size, so the window itself has to have its new size first.
    // At 640 pixels for 320 points the scale stays 2, and 1136 pixels of height give 568 points.
    SDL_SetWindowSize(sdl->window(), 640, 1136);
    window(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_EQ(director()->getFrameSize(), Size(640, 1136));
    EXPECT_EQ(director()->getVisibleSize(), Size(320, 568));
    mouse(SDL_MOUSEBUTTONDOWN, 320, 0); // the top edge is now 568 points up
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"down 160 568"}));
}

TEST_F(SdlBackendTest, EscapeAndBackspaceAreBack) {
    key(SDLK_ESCAPE);
    key(SDLK_BACKSPACE);
    // An ordinary key adds no line, so the journal holds just the two before it.
    key(SDLK_a);
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"back", "back"}));
}

TEST_F(SdlBackendTest, HidingOrMinimisingTheWindowIsTheBackgroundAndDrawsNothing) {
    // Constructing the application is enough for the lifecycle calls to reach it; the test never
    // runs it.
    App app(journal);
    mouse(SDL_MOUSEBUTTONDOWN, 0, 0);
    window(SDL_WINDOWEVENT_MINIMIZED); // a touch held down is cancelled first
    EXPECT_FALSE(sdl->wantsPicture());
    // Focus changes add no line until setBackgroundOnFocusLoss is turned on below. The three
    // background and foreground pairs come from minimising, hiding and, at the end, losing focus.
    window(SDL_WINDOWEVENT_FOCUS_LOST); // behind another window the game goes on
    window(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(sdl->wantsPicture());
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    window(SDL_WINDOWEVENT_HIDDEN);
    window(SDL_WINDOWEVENT_SHOWN);
    sdl->setBackgroundOnFocusLoss(true);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_EQ(journal.lines,
              (std::vector<std::string>{"down 0 480", "cancel 0 480", "background", "foreground",
                                        "background", "foreground", "background", "foreground"}));
    EXPECT_FALSE(Application::isInBackground());
}

TEST_F(SdlBackendTest, AStillSceneDrawsNoFrameUntilSomethingMoves) {
    frames(2);
    const uint64_t still = director()->getDrawnFrames();
    EXPECT_GE(still, 1u); // the first picture of the scene
    frames(30);
    EXPECT_EQ(director()->getDrawnFrames(), still);

    // An action moves a node: every frame of it is drawn, and then the window rests again.
    Node* gem = Node::create();
    board->addChild(gem);
    gem->runAction(MoveBy::create(0.5f, {40, 0}));
    // At 60 frames a second these 30 frames are the whole 0.5 s of the move.
    frames(30);
    EXPECT_GE(director()->getDrawnFrames(), still + 30);
    const uint64_t moved = director()->getDrawnFrames();
    frames(30);
    // One frame of slack lets the end of the move fall just after the 30 frames counted above.
    EXPECT_LE(director()->getDrawnFrames(), moved + 1);
    const uint64_t rested = director()->getDrawnFrames();

    // Setting what is already there changes nothing on screen.
    gem->setPosition(gem->getPosition());
    gem->setVisible(true);
    frames(5);
    EXPECT_EQ(director()->getDrawnFrames(), rested);
    // A node hidden, a window uncovered: one picture each.
    gem->setVisible(false);
    frames(5);
    EXPECT_EQ(director()->getDrawnFrames(), rested + 1);
    window(SDL_WINDOWEVENT_EXPOSED);
    frames(5);
    EXPECT_EQ(director()->getDrawnFrames(), rested + 2);
    // A hidden window draws nothing even while something moves.
    gem->runAction(MoveBy::create(1, {40, 0}));
    // The test ends with the window hidden and so in the background, a state that SetUp clears for
    // the next test.
    window(SDL_WINDOWEVENT_HIDDEN);
    frames(10);
    EXPECT_EQ(director()->getDrawnFrames(), rested + 2);
}

TEST_F(SdlBackendTest, FramesThatOnlyMoveDecorationWaitForTheAmbientStep) {
    frames(2);
    // From here a frame in which nothing but decoration moves is drawn only on every third step.
    director()->setAmbientFrameStep(3);
    ParticleConfig stars;
    // At 30 a second the 20 places fill in about 40 frames, and each particle lives for 5 s, so
    // particles are in motion throughout both counts.
    stars.maxParticles = 20;
    stars.emissionRate = 30;
    stars.lifespan = 5;
    stars.speed = 10;
    board->addChild(ParticleSystem::create(stars));
    Node* dot = Node::create();
    // An endless loop counts as decoration just as the particles do, while the finite move further
    // down does not.
    dot->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    board->addChild(dot);
    frames(1);
    uint64_t drawn = director()->getDrawnFrames();
    frames(30); // twinkles and a loop alone: every third frame
    // Any 30 frames in a row hold exactly ten third frames, so the count does not depend on where
    // the step stood when counting began.
    EXPECT_EQ(director()->getDrawnFrames(), drawn + 10);

    // Something that plays moves: every frame again.
    Node* gem = Node::create();
    board->addChild(gem);
    gem->runAction(MoveBy::create(1, {40, 0}));
    drawn = director()->getDrawnFrames();
    // The move lasts 60 frames, so it is still under way during all 30 of these.
    frames(30);
    EXPECT_EQ(director()->getDrawnFrames(), drawn + 30);
}

TEST_F(SdlBackendTest, FramesCaughtUpUndrawnLeaveTheirChangesToTheNextDrawnFrame) {
    frames(2);
    const uint64_t still = director()->getDrawnFrames();
    Node* gem = Node::create();
    board->addChild(gem);
    gem->runAction(MoveBy::create(1, {60, 0}));
    // Three frames of the move run without a picture, as a page behind its screen runs them.
    for (int i = 0; i < 3; ++i) director()->stepFrame(false);
    EXPECT_EQ(director()->getDrawnFrames(), still);
    // The move has advanced although no picture was made: a step without drawing still runs the
    // actions.
    EXPECT_GT(gem->getPosition().x, 0);
    director()->stepFrame();
    EXPECT_EQ(director()->getDrawnFrames(), still + 1);
    // A change made before frames that do not draw is still drawn once the move is over.
    frames(70);
    const uint64_t rested = director()->getDrawnFrames();
    gem->setVisible(false);
    director()->stepFrame(false);
    EXPECT_EQ(director()->getDrawnFrames(), rested);
    // The move ended within the 70 frames, so the pending visibility change is the only reason
    // left to draw. It has to survive the undrawn step and cost exactly one picture.
    director()->stepFrame();
    EXPECT_EQ(director()->getDrawnFrames(), rested + 1);
}

} // namespace
} // namespace sugar::test
