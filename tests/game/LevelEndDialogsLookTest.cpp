// The adventure end-of-level dialogs as drawn over a game screen on a 480- and a 568-point
// screen in both languages: the dim covers the whole screen and the box stands out in the
// middle. With WUNDO_SHOTS_DIR set, the pictures are also written there to be looked at.
#include "Classes/passmode/GameBackLayer.h"
#include "Classes/passmode/GameFailLayer.h"
#include "Classes/passmode/GameWinLayer.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/scene/LayerColor.h"
#include "tests/engine/HeadlessTest.h"
#include "tests/game/CoinsFixture.h"
#include "tests/game/LevelRows.h"

#include <cstdlib>
#include <functional>

namespace passmode {
namespace {

class LevelEndDialogsLookTest : public CoinsTest {
protected:
    void SetUp() override {
        CoinsTest::SetUp();
        PassGameData* data = PassGameData::getInstance();
        for (int level = 0; level <= 20; ++level)
            data->levels().push_back(test::levelRow(level, 0, 300));
        data->setCurrentLevel(12);
        data->setMaxLevel(13);
        data->setLevelMaxScore(12, 250);
    }
    void screen(int heightPoints) {
        auto backend = std::make_unique<sugar::HeadlessBackend>();
        ASSERT_TRUE(backend->init(640, heightPoints * 2));
        director()->setBackend(std::move(backend));
        director()->setFrameSize(640, heightPoints * 2);
    }
};

TEST_F(LevelEndDialogsLookTest, DialogsDimTheScreenAndStandOutInTheMiddle) {
    const sugar::Color4B sky{88, 200, 240, 255};
    const struct {
        const char* name;
        std::function<sugar::Node*()> make;
    } dialogs[] = {
        {"win", [] { return GameWinLayer::getLayer(0); }},
        {"fail", [] { return GameFailLayer::getLayer(); }},
        {"no-moves", [] { return GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr); }},
        {"sure-quit",
         [] { return GameBackLayer::getLayer(GameBackLayer::kModeSureQuit, nullptr); }},
    };
    const char* shots = std::getenv("WUNDO_SHOTS_DIR");
    for (int height : {480, 568}) {
        screen(height);
        for (const char* lang : {"en", "zh"}) {
            language(lang);
            for (const auto& d : dialogs) {
                SCOPED_TRACE(std::string(d.name) + " " + lang + " " + std::to_string(height));
                sugar::Scene* scene = sugar::Scene::create();
                scene->addChild(sugar::LayerColor::create(sky));
                sugar::Node* dialog = d.make();
                ASSERT_NE(dialog, nullptr);
                scene->addChild(dialog, 200);
                director()->runWithScene(scene);
                frames(90); // the box has popped in and the stars have landed
                sugar::Image image;
                ASSERT_TRUE(director()->renderScene(image));
                EXPECT_EQ(image.height(), height * 2);
                using sugar::test::at;
                for (auto corner : {sugar::Vec2(2, 2), sugar::Vec2(318, height - 2.0f)}) {
                    const sugar::Color4B dimmed = at(image, corner.x, corner.y);
                    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, (sky.r + sky.g + sky.b) * 2 / 3);
                }
                // Inside the box, beside its title, the dialog's own colour.
                const sugar::Color4B box = at(image, 40, height / 2.0f + 100);
                EXPECT_GT(box.r + box.g + box.b, 3 * 180);
                if (shots)
                    image.savePng(std::string(shots) + "/" + d.name + "-" + lang + "-" +
                                  std::to_string(height) + ".png");
                scene->removeAllChildren();
            }
        }
    }
}

} // namespace
} // namespace passmode
