// The adventure level screen's banners and bonus time as a player sees them, played through the
// screen on fixture levels: the objectives banner, bonus time (its banner, the sparkles around
// the board, a ball flown to each exploding candy, a tap during the banner still popping), the
// "no match" shuffle, the loss after five shuffles in a row, and the finish banners.
#include "Classes/passmode/rules/BonusTime.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/game/AdventureGameFixture.h"

#include <algorithm>

namespace passmode {
namespace {

class AdventureBannersTest : public AdventureGameSceneTest {
protected:
    // Runs frames until `done` holds (at most `limit`), noting every sprite of a watched
    // picture that shows up on the game screen, and every sound played.
    template <class Done>
    void play(int limit, Done done) {
        for (int frame = 0; frame < limit && !done(); ++frame) {
            frames(1);
            note(game());
            for (const std::string& name : audio->takeEffectsPlayed()) sounds.push_back(name);
        }
    }
    void playFor(int n) {
        play(n, [] { return false; });
    }
    // How many distinct sprites of that picture were seen.
    int seen(const std::string& frame) const {
        auto it = sprites.find(frame);
        return it == sprites.end() ? 0 : static_cast<int>(it->second.size());
    }
    int played(const std::string& sound) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), sound));
    }
    // The text of the shown label of that member name below the node, "" when none.
    static std::string labelNamed(sugar::Node* node, const std::string& name) {
        for (sugar::Node* child : node->getChildren()) {
            if (auto* label = dynamic_cast<sugar::Label*>(child))
                if (child->getName() == name && child->isVisible()) return label->getString();
            const std::string deeper = labelNamed(child, name);
            if (!deeper.empty()) return deeper;
        }
        return "";
    }
    static int childrenTagged(sugar::Node* node, int tag) {
        int n = 0;
        for (sugar::Node* child : node->getChildren()) n += child->getTag() == tag;
        return n;
    }

    std::map<std::string, std::vector<sugar::RefPtr<sugar::Node>>> sprites;
    std::vector<std::string> sounds;

private:
    void note(sugar::Node* node) {
        if (!node) return;
        if (auto* sprite = dynamic_cast<sugar::Sprite*>(node))
            if (!sprite->getFrameName().empty()) {
                auto& list = sprites[sprite->getFrameName()];
                if (std::none_of(list.begin(), list.end(),
                                 [&](const auto& held) { return held.get() == node; }))
                    list.emplace_back(node);
            }
        for (sugar::Node* child : node->getChildren()) note(child);
    }
};

TEST_F(AdventureBannersTest, BonusTimeOutlinesTheBoardAndFliesABallToEachExplodingCandy) {
    // A pair of 1s meets the objective; a pair of 2s is left for a tap during the banner.
    FixtureLevel level;
    level.rows = {"11345", "34563", "22634", "45345", "56456"};
    level.moves = 5;
    GameScene* g = startFixture(level);
    ASSERT_TRUE(g && g->isBuilt());

    // The objectives banner: its backdrop, the candy to collect and how many.
    play(kIntroFrames, [] { return false; });
    EXPECT_EQ(seen("passmode_images/bg_game_target.png"), 1);
    tapCellOnScreen(g, 0, 8);
    ASSERT_TRUE(isTargetFinished(g->slots()));
    EXPECT_EQ(g->flow().progress().leftStep, 4);

    // The turn end announces bonus time.
    play(3 * 60, [&] { return g->flow().progress().isBonusIntroStarted; });
    ASSERT_TRUE(g->flow().progress().isBonusIntroStarted);
    frames(1);
    EXPECT_EQ(played("sounds/achieve.wav"), 1);
    EXPECT_EQ(seen("text/guoguan.png"), 1);
    const auto outline = bonusSparkles(g->flow().rules().board);
    EXPECT_EQ(outline.size(), 20u); // five columns and five rows, two each
    EXPECT_EQ(childrenTagged(g->board().bottomLayer(), -25), static_cast<int>(outline.size()));

    // Play is not locked during the banner: the pair of 2s pops and costs a move.
    EXPECT_FALSE(g->flow().progress().isBonusTime);
    const int score = g->flow().rules().score;
    tapCellOnScreen(g, 0, 6);
    EXPECT_GT(g->flow().rules().score, score);
    EXPECT_EQ(g->flow().progress().leftStep, 3);

    // The three moves left become three exploding candies, each announced by a ball and a
    // drop as it turns; then the level is won, with the sparkles still there.
    play(20 * 60, [&] { return dialog<GameWinLayer>() != nullptr; });
    ASSERT_NE(dialog<GameWinLayer>(), nullptr);
    // The win dialog shows the score just made.
    frames(30);
    EXPECT_EQ(labelNamed(dialog<GameWinLayer>(), "lbScore"),
              "Score " + std::to_string(g->flow().progress().totalScore));
    EXPECT_EQ(seen("passmode_images/jiaobiao.png"), 3);
    EXPECT_EQ(played("sounds/drop.wav"), 3);
    EXPECT_EQ(g->flow().progress().leftStep, 0);
    EXPECT_EQ(childrenTagged(g->board().bottomLayer(), -25), static_cast<int>(outline.size()));
    // The finish banner said so on its way.
    EXPECT_EQ(seen("images/bg_stage_pass.png"), 1);
    EXPECT_EQ(seen("text/finish-stage.png"), 1);
    EXPECT_EQ(seen("images/bg_stage_fail.png"), 0);
}

TEST_F(AdventureBannersTest, ABoardWithNoMoveIsShuffledUnderTheNoMatchBanner) {
    FixtureLevel level;
    level.rows = {"1212", "2121", "1212", "2121"};
    level.colours = "1,2";
    GameScene* g = startFixture(level);
    ASSERT_TRUE(g && g->isBuilt());
    play(kIntroFrames, [] { return false; });
    EXPECT_EQ(seen("text/text_no_match.png"), 1);
    EXPECT_TRUE(g->flow().search().hint.empty());
    // Half a second in, a second held, half a second out; then the colours are new.
    playFor(2 * 60 + 5);
    EXPECT_FALSE(g->flow().search().hint.empty());
    EXPECT_EQ(seen("text/text_no_match.png"), 1);
    EXPECT_EQ(g->flow().progress().leftStep, level.moves);
}

TEST_F(AdventureBannersTest, FiveShufflesInARowWithoutAMoveLoseTheLevel) {
    // Every candy walled in by cookie blocks: no shuffle can make a move.
    FixtureLevel level;
    level.rows = {"1#2", "#3#", "4#5"};
    GameScene* g = startFixture(level);
    ASSERT_TRUE(g && g->isBuilt());
    recorder->clear();
    play(30 * 60, [&] { return dialog<GameFailLayer>() != nullptr; });
    ASSERT_NE(dialog<GameFailLayer>(), nullptr);
    EXPECT_EQ(seen("text/text_no_match.png"), 4);
    EXPECT_EQ(seen("images/bg_stage_fail.png"), 1);
    EXPECT_EQ(seen("text/gameover.png"), 1);
    EXPECT_EQ(dialog<GameBackLayer>(), nullptr); // no offer of more moves for a stuck board
    const std::vector<std::string> ids = events();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "game_finish_fail"), 0);
    EXPECT_EQ(recorder->callsNamed("onMissionFailed").size(), 1u);
    EXPECT_EQ(g->flow().progress().leftStep, level.moves);
}

} // namespace
} // namespace passmode
