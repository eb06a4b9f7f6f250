// The tutorial guide on the adventure level screen: its text box beside, never over, the
// highlight it explains on either screen shape, and a guide shown until it has run to its end.
// With WUNDO_SHOTS_DIR set, each guided level's first step is also drawn there.
#include "Classes/passmode/GuideLayer.h"
#include "engine/scene/NineSliceSprite.h"
#include "tests/game/AdventureGameFixture.h"

#include <cstdlib>

namespace passmode {
namespace {

class AdventureGuideTest : public AdventureGameSceneTest {};

TEST_F(AdventureGuideTest, TheTextBoxNeverCoversTheHighlightOnEitherScreen) {
    for (int height : {480, 568}) {
        screen(height);
        for (int level = 1; level <= 23; ++level) {
            if (!guideRow(level, 0)) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " at " + std::to_string(height));
            GameScene* g = start(level, 1, true);
            ASSERT_TRUE(g && g->isBuilt());
            frames(kIntroFrames);
            GuideLayer* guide = g->guide();
            ASSERT_NE(guide, nullptr);
            if (const char* dir = std::getenv("WUNDO_SHOTS_DIR")) {
                sugar::Image image;
                ASSERT_TRUE(director()->renderScene(image));
                image.savePng(std::string(dir) + "/guide-" + std::to_string(level) + "-" +
                              std::to_string(height) + ".png");
            }
            // Every step of the level in turn, over the level's own board.
            while (guide->isGuiding) {
                const GuideItem& step = *guide->currentStep();
                if (step.clipVisible > 0) {
                    const sugar::Rect box = guide->box()->getBoundingBox();
                    EXPECT_FALSE(box.intersects(step.highlight(guide->placement())))
                        << "step " << guide->stepCount() - 1;
                    EXPECT_GE(box.minY(), 0);
                    EXPECT_LE(box.maxY(), height);
                }
                guide->next();
            }
        }
    }
}

TEST_F(AdventureGuideTest, AGuideRunToItsEndIsNotShownAgain) {
    // Level 41's guide is one text step: any tap ends it.
    GameScene* g = start(41, 1, true);
    ASSERT_TRUE(g && g->isBuilt());
    frames(kIntroFrames);
    ASSERT_NE(g->guide(), nullptr);
    tap({160, 240});
    EXPECT_FALSE(g->guide()->isGuiding);
    EXPECT_EQ(data()->getGuideLevel(), 41);

    // Started again, without the guide; an earlier guided level has had its turn too.
    data()->setCurrentLevel(41);
    playCurrentLevel();
    frames(1 + kIntroFrames);
    EXPECT_EQ(game()->guide(), nullptr);
    data()->setCurrentLevel(21);
    playCurrentLevel();
    frames(1 + kIntroFrames);
    EXPECT_EQ(game()->guide(), nullptr);

    // A guide left before its end (Back to the map) comes up again next time.
    data()->setGuideLevel(0);
    data()->setCurrentLevel(1);
    playCurrentLevel();
    frames(1 + kIntroFrames);
    ASSERT_NE(game()->guide(), nullptr);
    game()->onBack();
    frames(1);
    data()->setCurrentLevel(1);
    playCurrentLevel();
    frames(1 + kIntroFrames);
    EXPECT_NE(game()->guide(), nullptr);
    EXPECT_EQ(data()->getGuideLevel(), 0);
}

} // namespace
} // namespace passmode
