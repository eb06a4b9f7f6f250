/*
 * Plays frame animations on a sprite in a running scene and checks, by frame name, which picture
 * shows after a given number of ticks. SetUp cuts four small frames from one texture and puts them
 * in the shared frame cache, and the helpers find them there by name. A test starts an action,
 * steps the director with frames(n) and reads the sprite between steps. Steps add up, so each
 * expectation depends on the ticks already run in that test.
 */
#include "EngineTest.h"

#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/AnimationCache.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"

#include <string>
#include <vector>

namespace sugar::test {
namespace {

class AnimationTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Four bytes for each of 8 x 8 pixels, all opaque white. The tests tell frames apart by
        // name, so the pixels need not differ.
        std::vector<uint8_t> pixels(4 * 8 * 8, 255);
        sheet = Texture2D::createWithPixels(pixels.data(), 8, 8);
        for (int i = 0; i < 4; ++i) {
            SpriteFrame* f = SpriteFrame::create(sheet, Rect(float(i * 2), 0, 2, 2));
            std::string name = "ani/test_" + std::to_string(i) + ".png";
            SpriteFrameCache::getInstance()->addSpriteFrame(f, name);
        }
    }
    // Frames "ani/test_1.png" to "ani/test_3.png", 0.2 s each, as the game's effects use them.
    Animation* threeFrames(unsigned loops = 1) {
        Animation* a = Animation::create(0.2f, loops);
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(a->addSpriteFrameWithName("ani/test_" + std::to_string(i) + ".png"));
        return a;
    }
    // The sprite starts on frame 0, which threeFrames() leaves out, so a return to it cannot be
    // mistaken for an animation frame.
    Sprite* spriteOnScene() {
        Sprite* s = Sprite::create("ani/test_0.png");
        runScene()->addChild(s);
        return s;
    }

    RefPtr<Texture2D> sheet;
};

TEST_F(AnimationTest, EachFrameShowsForItsDelayAndTheLastOneStays) {
    Sprite* s = spriteOnScene();
    Animation* a = threeFrames();
    EXPECT_NEAR(a->getDuration(), 0.6, 1e-6);
    bool done = false;
    // The callback follows the animation in the sequence, so done turns true on the tick the
    // animation ends.
    s->runAction(Sequence::create({Animate::create(a), CallFunc::create([&] { done = true; })}));
    // (frames run so far, frame shown): a frame lasts 12 ticks of 1/60 s.
    const std::pair<int, const char*> timeline[] = {
        {1, "ani/test_1.png"},  {11, "ani/test_1.png"}, {12, "ani/test_2.png"},
        {23, "ani/test_2.png"}, {24, "ani/test_3.png"}, {35, "ani/test_3.png"},
        {36, "ani/test_3.png"}, {50, "ani/test_3.png"},
    };
    int ran = 0;
    for (const auto& [at, name] : timeline) {
        // The table holds totals while frames() takes a step: going from 12 to 23 runs 11 more.
        // The rows must therefore stay in rising order.
        frames(at - ran);
        ran = at;
        SCOPED_TRACE(at);
        EXPECT_EQ(s->getFrameName(), name);
        EXPECT_EQ(done, at >= 36);
    }
}

TEST_F(AnimationTest, LoopsAndRestoringTheOriginalFrame) {
    Sprite* s = spriteOnScene();
    Animation* a = threeFrames(2);
    a->setRestoreOriginalFrame(true);
    EXPECT_NEAR(a->getDuration(), 1.2, 1e-6);
    s->runAction(Animate::create(a));
    frames(36); // the second loop begins
    EXPECT_EQ(s->getFrameName(), "ani/test_1.png");
    // Tick 71, one short of the 72 that make 1.2 s, so the last frame still shows.
    frames(35);
    EXPECT_EQ(s->getFrameName(), "ani/test_3.png");
    frames(1);
    EXPECT_EQ(s->getFrameName(), "ani/test_0.png");
    EXPECT_EQ(s->numberOfRunningActions(), 0u);
}

TEST_F(AnimationTest, ALineSpritePlaysOnceThenLeavesItsParent) {
    Sprite* s = spriteOnScene();
    AnimationCache::getInstance()->addAnimation(threeFrames(), "thunder");
    Scene* scene = director()->getRunningScene();
    s->runAction(
        Sequence::create({Animate::create(AnimationCache::getInstance()->getAnimation("thunder")),
                          RemoveSelf::create()}));
    // One tick short of 0.6 s: the sprite must still be the scene's only child.
    frames(35);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(AnimationTest, BadInputIsLoggedAndPlaysNothing) {
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("nothing"), nullptr);
    EXPECT_TRUE(loggedContaining("nothing"));
    EXPECT_EQ(Animate::create(nullptr), nullptr);

    Animation* a = Animation::create(0.1f);
    EXPECT_FALSE(a->addSpriteFrameWithName("ani/missing.png"));
    // A null frame is ignored, so the list stays empty after both failed additions.
    a->addSpriteFrame(nullptr);
    EXPECT_TRUE(a->getFrames().empty());
    EXPECT_TRUE(loggedContaining("ani/missing.png"));

    // Not a sprite: logged, and the action still takes its time so chains keep their timing.
    Node* n = Node::create();
    runScene()->addChild(n);
    bool done = false;
    n->runAction(
        Sequence::create({Animate::create(threeFrames()), CallFunc::create([&] { done = true; })}));
    frames(35);
    EXPECT_FALSE(done);
    frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(loggedContaining("not a sprite"));
}

} // namespace
} // namespace sugar::test
