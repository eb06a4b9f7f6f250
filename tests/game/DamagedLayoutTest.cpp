// A screen or dialog whose layout file is damaged (cut short, or garbage) is not shown: the
// player stays on the screen they are on and a toast says the screen could not be opened. When
// the main menu itself cannot be read, a plain screen says the game's files are damaged.
#include "Classes/MainScene.h"
#include "Classes/Toast.h"
#include "Classes/passmode/GameFailLayer.h"
#include "Classes/passmode/LevelDetailLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"
#include "tests/game/AdventureScreenFixture.h"

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

enum class Damage { Truncated, Garbage };

class DamagedLayoutTest : public AdventureScreenTest, public ::testing::WithParamInterface<Damage> {
protected:
    void SetUp() override {
        AdventureScreenTest::SetUp();
        dir = fs::temp_directory_path() / ("wundo-layouts-" + std::to_string(::getpid()));
        fs::create_directories(dir / "layouts" / "passmode");
        auto* files = sugar::FileUtils::getInstance();
        std::vector<std::string> paths = files->searchPaths();
        paths.insert(paths.begin(), dir.string());
        files->setSearchPaths(paths);
    }
    void TearDown() override {
        AdventureScreenTest::TearDown();
        fs::remove_all(dir);
    }

    // Puts a damaged copy of the layout ("passmode/GameScene") before the real one.
    void damage(const std::string& layout) {
        const std::string name = "layouts/" + layout + ".xml";
        std::ifstream in(std::string(WUNDO_RESOURCES) + "/" + name, std::ios::binary);
        std::string bytes(std::istreambuf_iterator<char>(in), {});
        ASSERT_GT(bytes.size(), 100u);
        if (GetParam() == Damage::Truncated) {
            bytes.resize(bytes.size() / 2);
        } else {
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7919 % 251);
        }
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }

    // A dialog's button of the tag (held: pressing it may close the dialog).
    template <class Dialog>
    static sugar::RefPtr<sugar::Node> buttonOf(Dialog* dialog, int tag) {
        for (const auto& button : dialog->buttons())
            if (button->getTag() == tag) return button;
        return nullptr;
    }
    sugar::Node* top() {
        sugar::Scene* scene = director()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
    }
    // The texts of the toasts on the running scene.
    std::vector<std::string> toasts() {
        std::vector<std::string> texts;
        for (sugar::Node* child : director()->getRunningScene()->getChildren())
            if (auto* toast = dynamic_cast<Toast*>(child)) texts.push_back(toast->text());
        return texts;
    }
    static std::string text(const std::string& key) {
        return sugar::Localization::getInstance()->get(key);
    }

    fs::path dir;
};

TEST_P(DamagedLayoutTest, TheClassicScreenDoesNotOpenAndTheMenuStays) {
    damage("GameScene");
    director()->runWithScene(MainScene::scene());
    frames(1);
    ASSERT_NE(dynamic_cast<MainScene*>(top()), nullptr);
    tap({160, 185}); // the classic item
    frames(2);
    EXPECT_NE(dynamic_cast<MainScene*>(top()), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{text("screen_open_fail")});
    // The menu still answers: the adventure item opens the map.
    tap({160, 122});
    frames(2);
    EXPECT_NE(map(), nullptr);
}

TEST_P(DamagedLayoutTest, TheAdventureLevelDoesNotOpenAndTheMapStays) {
    damage("passmode/GameScene");
    data()->setCurrentLevel(1);
    openMap();
    tapNode(map()->getScrollView()->getContainer()->getChildByTag(0)); // level 1
    frames(30);
    auto* detail = dialogOnMap<passmode::LevelDetailLayer>();
    ASSERT_NE(detail, nullptr);
    tapNode(buttonOf(detail, passmode::LevelDetailLayer::kTagPlay).get());
    frames(2);
    ASSERT_NE(map(), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{text("screen_open_fail")});
    EXPECT_EQ(data()->getLifeCount(), 5);
}

TEST_P(DamagedLayoutTest, ADialogDoesNotOpenAndTheMapStaysUsable) {
    damage("passmode/LevelDetailLayer");
    openMap();
    tapNode(map()->getScrollView()->getContainer()->getChildByTag(0));
    frames(30);
    EXPECT_EQ(dialogOnMap<passmode::LevelDetailLayer>(), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{text("screen_open_fail")});
    // Back still leads to the main menu.
    director()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    EXPECT_NE(dynamic_cast<MainScene*>(top()), nullptr);
}

// A result dialog's way to a map that cannot be read leads to the main menu, not to a finished
// level with no dialog left.
TEST_P(DamagedLayoutTest, NoMapToGoBackToLeadsToTheMainMenu) {
    damage("passmode/LevelLayer");
    sugar::Scene* scene = sugar::Scene::create();
    sugar::Layer* level = sugar::Layer::create();
    scene->addChild(level);
    director()->runWithScene(scene);
    frames(1);
    auto* fail = passmode::GameFailLayer::getLayer();
    ASSERT_NE(fail, nullptr);
    level->addChild(fail, 200);
    frames(30);
    tapNode(buttonOf(fail, passmode::GameFailLayer::kTagMap).get());
    frames(2);
    ASSERT_NE(dynamic_cast<MainScene*>(top()), nullptr);
    EXPECT_EQ(toasts(), std::vector<std::string>{text("screen_open_fail")});
}

TEST_P(DamagedLayoutTest, ADamagedMainMenuGivesThePlainScreen) {
    damage("MainScene");
    // At launch, and on the way back from a screen.
    director()->runWithScene(MainScene::scene());
    frames(1);
    auto* label =
        dynamic_cast<sugar::Label*>(director()->getRunningScene()->getChildByName("lbDamaged"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), text("files_damaged"));

    openMap();
    director()->getKeypadDispatcher()->dispatchBack();
    frames(2);
    EXPECT_NE(director()->getRunningScene()->getChildByName("lbDamaged"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DamagedLayoutTest,
                         ::testing::Values(Damage::Truncated, Damage::Garbage),
                         [](const auto& info) {
                             return info.param == Damage::Truncated ? "Truncated" : "Garbage";
                         });

} // namespace
