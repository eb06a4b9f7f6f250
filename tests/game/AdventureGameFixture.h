// A fixture for the adventure level screen: a level started where every screen starts one (the
// map, then playCurrentLevel), the dialogs over it, a bot that plays it, and fixture levels
// whose board, moves and objectives a test writes itself, so a test does not hang on the
// shipped levels' boards.
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/PauseLayer.h"
#include "Classes/passmode/Candy.h"
#include "Classes/passmode/GameBackLayer.h"
#include "Classes/passmode/GameFailLayer.h"
#include "Classes/passmode/GameScene.h"
#include "Classes/passmode/GameWinLayer.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/rules/CandyGroups.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/base/Random.h"
#include "engine/scene/Label.h"
#include "tests/engine/HeadlessTest.h"
#include "tests/engine/ServicesTestSupport.h"
#include "tests/game/AdventureScreenFixture.h"
#include "tests/game/LevelRows.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace passmode {

// Frames until the objectives banner has left and play may begin.
constexpr int kIntroFrames = 4 * 60;

class AdventureGameSceneTest : public AdventureScreenTest {
protected:
    // Starts `level` from the map as the detail dialog's play button does.
    GameScene* start(int level, int seed = 1, bool guided = false) {
        sugar::seedRandom(seed);
        // The tutorial guide lets only its own moves through: most tests play without it.
        data()->setGuideLevel(guided ? 0 : 10000);
        data()->setMaxLevel(level);
        data()->setLifeCount(5);
        data()->setCurrentLevel(level);
        openMap();
        playCurrentLevel();
        frames(1);
        return game();
    }
    // A level of the test's own, played under the number kFixtureLevel. Its board is nine rows of
    // text, top row first, one character a cell: '.' no board cell, '1'..'6' a candy of that
    // colour, 'S' a column special, 'Z' a row-and-column special, '#' a cookie block (never
    // broken). Rows shorter than nine leave the rest off the board. New candies enter at the top
    // board cell of every column, in the colours of `colours`.
    struct FixtureLevel {
        std::vector<std::string> rows;
        int moves = 10;
        std::string target = "1,2";
        std::string colours = "3,4,5,6";
        int threestar = 3000;
    };
    static constexpr int kFixtureLevel = 150;

    GameScene* startFixture(const FixtureLevel& level, int seed = 1) {
        writeFixtureMap(level.rows);
        data()->levels().at(kFixtureLevel) = test::levelRow(
            kFixtureLevel, level.moves, level.threestar, level.target, level.colours);
        return start(kFixtureLevel, seed);
    }

    GameScene* game() const {
        sugar::Scene* scene = sugar::Director::getInstance()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<GameScene*>(scene->getChildren().front());
    }
    template <class T>
    T* dialog() const {
        if (GameScene* g = game())
            for (sugar::Node* child : g->getChildren())
                if (auto* typed = dynamic_cast<T*>(child)) return typed;
        return nullptr;
    }
    void tapCellOnScreen(GameScene* g, int x, int y) { tap(g->board().cellScreenPos(x, y)); }
    // A headless screen of 320 points by `heightPoints`, drawn at twice that in pixels; the
    // fixture's TearDown takes it down again.
    void screen(int heightPoints) {
        auto backend = std::make_unique<sugar::HeadlessBackend>();
        ASSERT_TRUE(backend->init(640, heightPoints * 2));
        director()->setBackend(std::move(backend));
        director()->setFrameSize(640, heightPoints * 2);
    }
    // Taps the dialog's button of that tag on the screen, once the dialog has popped in.
    void pressButton(sugar::Node* dialog, int tag) {
        ASSERT_NE(dialog, nullptr);
        frames(30);
        for (const auto& button : static_cast<ModalDialog*>(dialog)->buttons())
            if (button->getTag() == tag) {
                tapNode(button.get());
                return;
            }
        FAIL() << "no button tagged " << tag;
    }
    // How many children of the game screen are of class T.
    template <class T>
    int dialogCount() const {
        int n = 0;
        if (GameScene* g = game())
            for (sugar::Node* child : g->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }

    // The largest (or the smallest) group on the rules' board, empty when none can be popped.
    static std::vector<int> largestGroup(const BoardRules& rules, bool smallest = false) {
        std::vector<int> best;
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                if (rules.getCandyType(x, y) < 1 || rules.getCandyType(x, y) > 6) continue;
                std::vector<int> group = findConnectedGems(rules.board, x, y);
                if (group.size() < 2) continue;
                if (best.empty() ||
                    (smallest ? group.size() < best.size() : group.size() > best.size()))
                    best = group;
            }
        return best;
    }
    static bool settled(const GameScene* g) {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (g->flow().rules().isMoving(x, y)) return false;
        return true;
    }
    // Every piece of the rules' board has its sprite, of its type, resting on its cell, and
    // no sprite stands where the rules hold nothing.
    static void expectSpritesMirrorTheBoard(const GameScene* g) {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const auto& piece = g->flow().rules().board.pieceAt(x, y);
                Candy* candy = g->board().candyAt(x, y);
                ASSERT_EQ(piece.has_value(), candy != nullptr);
                if (!piece) continue;
                EXPECT_EQ(candy->type, piece->type);
                EXPECT_EQ(candy->stateIndex, piece->stateIndex);
                EXPECT_EQ(candy->getPosition(), LevelBoard::xyToBoxPos(x, y));
                EXPECT_EQ(candy->getParent(), g->board().gameLayer());
            }
    }
    static std::string text(sugar::Node* node) {
        auto* label = dynamic_cast<sugar::Label*>(node);
        return label ? label->getString() : "<no label>";
    }

    // Plays the level by tapping the largest (or the smallest) group whenever the board rests,
    // until a result dialog opens (or the frames run out).
    void playToTheEnd(GameScene* g, bool smallest = false) {
        frames(kIntroFrames);
        for (int frame = 0; frame < 60 * 600; ++frame) {
            if (dialog<GameWinLayer>() || dialog<GameFailLayer>() || dialog<GameBackLayer>())
                return;
            if (g->flow().progress().acceptsTaps() && !g->flow().progress().isBonusIntroStarted &&
                settled(g)) {
                std::vector<int> group = largestGroup(g->flow().rules(), smallest);
                if (!group.empty()) {
                    tapCellOnScreen(g, codeX(group[0]), codeY(group[0]));
                    continue;
                }
            }
            frames(1);
        }
    }

private:
    void writeFixtureMap(const std::vector<std::string>& rows) {
        static const std::map<char, int> candyGids = {{'1', 17}, {'2', 18}, {'3', 19}, {'4', 20},
                                                      {'5', 21}, {'6', 22}, {'S', 31}, {'Z', 32}};
        std::string title, candy, block, start;
        for (int t = 0; t < 9; ++t)
            for (int x = 0; x < 9; ++x) {
                auto on = [&](int row) {
                    return row >= 0 && row < static_cast<int>(rows.size()) &&
                           x < static_cast<int>(rows[row].size()) && rows[row][x] != '.';
                };
                const char ch = on(t) ? rows[t][x] : '.';
                const auto gid = candyGids.find(ch);
                int kind = 0;
                if (on(t) && !on(t - 1))
                    kind = 58; // the column's top: new candies
                else if (on(t) && !on(t + 1))
                    kind = 59; // its bottom
                const std::string sep = x == 8 ? (t == 8 ? "\n" : ",\n") : ",";
                title += (ch == '.' ? "0" : "1") + sep;
                candy += (gid == candyGids.end() ? "0" : std::to_string(gid->second)) + sep;
                block += (ch == '#' ? "7" : "0") + sep;
                start += std::to_string(kind) + sep;
            }
        auto layer = [](const char* name, const std::string& data, bool hidden = false) {
            return std::string("<layer name=\"") + name + "\" width=\"9\" height=\"9\"" +
                   (hidden ? " visible=\"0\"" : "") + "><data encoding=\"csv\">\n" + data +
                   "</data></layer>\n";
        };
        std::string tiles;
        auto property = [&](int id, const char* name, int value) {
            tiles += "<tile id=\"" + std::to_string(id) + "\"><properties><property name=\"" +
                     name + "\" type=\"int\" value=\"" + std::to_string(value) +
                     "\"/></properties></tile>\n";
        };
        for (int c = 1; c <= 6; ++c) property(15 + c, "color", c);
        property(30, "color", Candy::POWER_S);
        property(31, "color", Candy::POWER_BZ);
        const std::string tmx =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<map version=\"1.10\" orientation=\"orthogonal\" renderorder=\"right-down\" "
            "width=\"9\" height=\"9\" tilewidth=\"35\" tileheight=\"35\" infinite=\"0\">\n"
            "<tileset firstgid=\"1\" name=\"tiles\" tilewidth=\"70\" tileheight=\"70\" "
            "tilecount=\"64\" columns=\"8\"><image source=\"../tiles/tiles.png\" "
            "width=\"560\" height=\"560\"/>\n" +
            tiles + "</tileset>\n" + layer("title", title) + layer("candy", candy) +
            layer("block", block) + layer("start", start, true) + "</map>\n";
        if (!scratch_) scratch_ = std::make_unique<testsupport::ScratchDir>();
        // First in the search paths, also after a test switched languages.
        auto* files = sugar::FileUtils::getInstance();
        std::vector<std::string> paths = files->searchPaths();
        if (paths.empty() || paths.front() != scratch_->path()) {
            paths.insert(paths.begin(), scratch_->path());
            files->setSearchPaths(paths);
        }
        scratch_->write("share/map/" + std::to_string(kFixtureLevel) + ".tmx", tmx);
        sugar::FileUtils::getInstance()->purgeCache();
    }
    std::unique_ptr<testsupport::ScratchDir> scratch_;
};

} // namespace passmode
