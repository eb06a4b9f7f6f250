// The tutorial guide on the adventure level screen: its text box beside, never over, the
// highlight it explains on either screen shape, its Chinese lines broken where a reader expects,
// and a guide shown until it has run to its end. With WUNDO_SHOTS_DIR set, each guided level's
// first step is also drawn there, in English and in Chinese.
#include "Classes/passmode/GuideLayer.h"
#include "engine/base/Utf8.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/SystemLabel.h"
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

// Chinese lines break between any two characters, so the rules that keep a line readable are
// the layout's: no closing punctuation starting a line, no opening punctuation ending one, and
// no last line of one character where the line before could give one up (the first step of
// level 1 once ended on a line of just "们！").
TEST_F(AdventureGuideTest, ChineseGuideLinesBreakWhereAReaderExpects) {
    const std::u32string closing = U"。，、！？；：）」』】》…”";
    const std::u32string opening = U"（「『【《“";
    auto isClosing = [&](char32_t c) { return closing.find(c) != std::u32string::npos; };
    language("zh");
    const char* dir = std::getenv("WUNDO_SHOTS_DIR");
    for (int height : {480, 568}) {
        screen(height);
        for (int level = 1; level <= 23; ++level) {
            if (!guideRow(level, 0)) continue;
            GameScene* g = start(level, 1, true);
            ASSERT_TRUE(g && g->isBuilt());
            frames(kIntroFrames);
            GuideLayer* guide = g->guide();
            ASSERT_NE(guide, nullptr);
            if (dir) {
                sugar::Image image;
                ASSERT_TRUE(director()->renderScene(image));
                image.savePng(std::string(dir) + "/guide-" + std::to_string(level) + "-zh-" +
                              std::to_string(height) + ".png");
            }
            while (guide->isGuiding) {
                SCOPED_TRACE("level " + std::to_string(level) + " step " +
                             std::to_string(guide->stepCount() - 1) + " at " +
                             std::to_string(height));
                const std::vector<std::string> lines = guide->label()->getLines();
                for (const std::string& line : lines) {
                    const std::u32string text = sugar::Utf8::decode(line);
                    if (text.empty()) continue;
                    EXPECT_FALSE(isClosing(text.front())) << line;
                    EXPECT_EQ(opening.find(text.back()), std::u32string::npos) << line;
                }
                if (lines.size() > 1) {
                    std::u32string last = sugar::Utf8::decode(lines.back());
                    while (!last.empty() && isClosing(last.back())) last.pop_back();
                    EXPECT_GT(last.size(), 1u) << lines.back();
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
