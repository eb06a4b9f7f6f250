// Particle systems: emission over the virtual clock, the spread of births, particles that stay
// where they were born, removal when finished, and the particle file.
#include "WidgetTestSupport.h"

#include "engine/base/Random.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"

namespace sugar::test {
namespace {

class ParticleSystemTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // A fixed seed gives each run the same births, so the check on their spread cannot pass
        // once and fail the next time.
        seedRandom(7);
        Image white;
        white.resize(8, 8);
        // Every channel at 255 makes an opaque white dot, so the drawn colour comes from the
        // particle's tint alone.
        for (auto& b : white.bytes()) b = 255;
        ASSERT_TRUE(white.savePng(scratch.path() + "/dot.png"));
    }
    // Ten particles a second for `duration`, each living one second, standing still.
    static ParticleConfig burst(float duration) {
        // Ten births a second, each living one second, keep about ten alive, far below the maximum
        // of 100; a test that wants the cap to bite must lower it.
        ParticleConfig c;
        c.maxParticles = 100;
        c.duration = duration;
        c.emissionRate = 10;
        c.lifespan = 1;
        c.startSize = c.endSize = 4;
        c.startColor = c.endColor = Color4F{1, 1, 1, 1};
        return c;
    }
};

TEST_F(ParticleSystemTest, AFiniteSystemRemovesItselfWhenItsLastParticleDies) {
    Scene* scene = runScene();
    // The reference keeps the system alive after the scene lets go of it, so its parent and count
    // can still be asked at the end.
    RefPtr<ParticleSystem> kept = ParticleSystem::create(burst(0.6f));
    RefPtr<ParticleSystem> staying = ParticleSystem::create(burst(0.6f));
    staying->setAutoRemoveOnFinish(false);
    scene->addChild(kept);
    scene->addChild(staying);
    frames(33); // 0.55 s: five births, the sixth due at 0.6 s
    EXPECT_TRUE(kept->isActive());
    EXPECT_EQ(kept->getParticleCount(), 5u);
    // 38 frames are 0.63 s, past the duration of 0.6 s: births have ended, though earlier
    // particles live on.
    frames(5);
    EXPECT_FALSE(kept->isActive());
    frames(47); // 1.42 s: the one born at 0.5 s still lives
    EXPECT_EQ(kept->getParent(), scene);
    EXPECT_GT(kept->getParticleCount(), 0u);
    // 105 frames are 1.75 s. A particle born at the very end, 0.6 s, dies by 1.6 s, so both
    // systems are empty now, and only the one with auto-removal has left the scene.
    frames(20);
    EXPECT_EQ(kept->getParticleCount(), 0u);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(staying->getParent(), scene);
}

TEST_F(ParticleSystemTest, AnEndlessSystemKeepsToItsMaximum) {
    Scene* scene = runScene();
    ParticleConfig c = burst(ParticleSystem::kForever);
    c.maxParticles = 4;
    c.lifespan = 10;
    RefPtr<ParticleSystem> system = ParticleSystem::create(c); // held past its removal
    scene->addChild(system);
    // Ten seconds would bring about 100 births, but the fourth, at 0.4 s, fills the system. The
    // first, born at 0.1 s, lives until 10.1 s, so no place has come free yet.
    frames(600);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParticleCount(), 4u);
    EXPECT_EQ(system->getParent(), scene);
    system->stopSystem();
    // One frame more than the ten-second lifespan, so even a particle born just before the stop is
    // gone.
    frames(601);
    EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, BirthsSpreadAroundTheEmitterAndStayWhenItMoves) {
    Scene* scene = runScene();
    ParticleSystem* system = ParticleSystem::create(burst(ParticleSystem::kForever));
    system->setPositionSpread(Vec2(20, 8));
    system->setPosition(100, 100);
    scene->addChild(system);
    // One second is the moment when the tenth particle is born and the first, born at 0.1 s, has
    // not yet died.
    frames(60);
    ASSERT_EQ(system->getParticleCount(), 10u);
    // Starts as an empty rectangle on the first particle and grows to enclose them all; starting
    // at the origin would make the width meaningless.
    Rect seen(system->getParticlePosition(0), Size());
    for (size_t i = 0; i < 10; ++i) {
        Vec2 p = system->getParticlePosition(i);
        EXPECT_LE(std::abs(p.x - 100), 20);
        EXPECT_LE(std::abs(p.y - 100), 8);
        seen = seen.unionWith(Rect(p, Size()));
    }
    EXPECT_GT(seen.size.width, 10); // really spread, not all at the centre
    Vec2 first = system->getParticlePosition(0);
    system->setPosition(250, 300);
    // A single frame, because the first particle dies at 1.1 s and index 0 could then mean another
    // one.
    frames(1);
    EXPECT_EQ(system->getParticlePosition(0), first);
}

TEST_F(ParticleSystemTest, ParticlesDrawInTheirColourAndAddLightWhenAdditive) {
    useResources(scratch.path());
    startHeadless();
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B{100, 100, 100, 255}));
    for (bool additive : {false, true}) {
        ParticleConfig c = burst(ParticleSystem::kForever);
        c.texture = "dot.png";
        c.startSize = c.endSize = 10;
        c.startColor = c.endColor = Color4F{1, 0, 0, 1};
        c.additive = additive;
        ParticleSystem* system = ParticleSystem::create(c);
        system->setPosition(additive ? 200 : 100, 100);
        scene->addChild(system);
    }
    // A sixth of a second: the particle born at 0.1 s is on screen in each system, at the emitter
    // since there is no spread.
    frames(10);
    Image image = picture();
    Color4B normal = at(image, 100, 100), added = at(image, 200, 100), ground = at(image, 10, 10);
    EXPECT_EQ(std::tie(normal.r, normal.g, normal.b), std::make_tuple(255, 0, 0));
    // Red is 100 + 255, capped at 255; green and blue are 100 + 0, so the ground shows through.
    // The normal particle replaces the ground instead.
    EXPECT_EQ(std::tie(added.r, added.g, added.b), std::make_tuple(255, 100, 100));
    EXPECT_EQ(std::tie(ground.r, ground.g, ground.b), std::make_tuple(100, 100, 100));
}

TEST_F(ParticleSystemTest, ReadsTheShippedFile) {
    Scene* scene = runScene();
    ParticleSystem* stars = ParticleSystem::create("particles/bg-stars.plist");
    const ParticleConfig& c = stars->getConfig();
    EXPECT_EQ(c.maxParticles, 40);
    EXPECT_EQ(c.duration, ParticleSystem::kForever);
    EXPECT_EQ(c.positionVariance, Vec2(160, 260));
    EXPECT_TRUE(c.additive);
    stars->setPosition(160, 240);
    scene->addChild(stars);
    frames(120);
    EXPECT_GT(stars->getParticleCount(), 5u);
    // The streamed message is evaluated only if the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
}

TEST_F(ParticleSystemTest, BadFilesAreNamedAndTheSystemGoesAway) {
    // Three faults in one file: a count that is text, a colour with two components, and no
    // emission rate. Each must be logged, so reading may not stop at the first.
    scratch.write("lacking.plist",
                  "<plist version=\"1.0\"><dict><key>maxParticles</key><string>ten</string>"
                  "<key>startColor</key><string>{1,0}</string></dict></plist>");
    scratch.write("greedy.plist", "<plist version=\"1.0\"><dict><key>maxParticles</key>"
                                  "<integer>1000000000</integer></dict></plist>");
    useResources(scratch.path());
    ParticleSystem* lacking = ParticleSystem::create("lacking.plist");
    EXPECT_TRUE(loggedContaining("lacking.plist: \"maxParticles\" is not a number"));
    EXPECT_TRUE(loggedContaining("lacking.plist: \"startColor\" is not a colour"));
    EXPECT_TRUE(loggedContaining("lacking.plist lacks \"emissionRate\""));
    // The unreadable value leaves the count at 0, so the system has no room for particles.
    EXPECT_EQ(lacking->getConfig().maxParticles, 0);
    ParticleSystem* greedy = ParticleSystem::create("greedy.plist");
    EXPECT_TRUE(loggedContaining("greedy.plist asks for 1e+09 particles"));
    // The count is cut to 10000 rather than refused, which bounds what a file can make the system
    // hold.
    EXPECT_EQ(greedy->getConfig().maxParticles, 10000);

    Scene* scene = runScene();
    RefPtr<ParticleSystem> missing = ParticleSystem::create("share/particle/absent.plist");
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(loggedContaining("share/particle/absent.plist"));
    scene->addChild(missing);
    // With nothing to emit, the system counts as finished and removes itself, so a missing file
    // leaves no dead node in the scene.
    frames(2);
    EXPECT_EQ(missing->getParent(), nullptr);
}

} // namespace
} // namespace sugar::test
