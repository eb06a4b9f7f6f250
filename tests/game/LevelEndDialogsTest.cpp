// The dialogs at the end of an adventure level (won, lost, out of moves, sure to quit) over a
// stand-in game scene: where each button leads under the lives and level rules, what is paid
// and spent, the stars shown, and the analytics sent.
#include "Classes/CheckinLayer.h"
#include "Classes/ScreenUtils.h"
#include "Classes/bridge/ShareCallback.h"
#include "Classes/passmode/AdventureButtons.h"
#include "Classes/passmode/GameBackLayer.h"
#include "Classes/passmode/GameFailLayer.h"
#include "Classes/passmode/GameWinLayer.h"
#include "Classes/passmode/LevelLayer.h"
#include "Classes/passmode/LevelPlay.h"
#include "Classes/passmode/LevelStart.h"
#include "Classes/passmode/PassGameData.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/game/CoinsFixture.h"
#include "tests/game/LevelRows.h"

namespace passmode {
namespace {

// The adventure game scene as the dialogs see it.
class PlayScreen : public sugar::Layer, public LevelPlay {
public:
    // The new screen is autoreleased, so the caller has to give it a parent or hold it, and
    // fresh() does both.
    static PlayScreen* create() { return sugar::createAutoreleased<PlayScreen>(); }
    bool init() { return sugar::Layer::init(); }
    void addStep(int n) override { stepsAdded += n; }
    // Every call is kept in order, so a test can tell no banner at all from a single failure
    // banner.
    void showFinishBar(bool success) override { finishBars.push_back(success); }
    // Counted twice: per screen for tests that still hold it, and in the static total for the test
    // whose screen has gone.
    void updateCoins() override {
        ++coinRefreshes;
        ++refreshesOfAnyScreen;
    }

    // Kept past every screen, so a refresh of one that is gone still shows.
    static inline int refreshesOfAnyScreen = 0;
    int stepsAdded = 0;
    int coinRefreshes = 0;
    std::vector<bool> finishBars;
};

// A test normally calls fresh() for a clean scene, progress() for the stored state, show() to open
// a dialog and press() to use it, then reads what PlayScreen, the store and the recorder saw. The
// order matters: fresh() and show() both wipe the reports gathered so far.
class LevelEndDialogsTest : public CoinsTest {
protected:
    void SetUp() override {
        CoinsTest::SetUp();
        data = PassGameData::getInstance();
        // Pushed in order from 0, so a row's index is its level number. With these rows a best
        // score of 100 earns the first star and 300 the third.
        for (int level = 0; level <= LevelLayer::kPlayableLevels; ++level)
            data->levels().push_back(test::levelRow(level, 0, 300));
        // The game scene stand-in is a bare scene named "game", so a test can see that a level
        // started and which level the store holds for it.
        setGameSceneMaker([] {
            sugar::Scene* scene = sugar::Scene::create();
            scene->setName("game");
            return scene;
        });
        fresh();
    }
    // A new running level scene with the game scene stand-in on it, and no reports yet.
    void fresh() {
        // Replaces the screen but leaves the stored data alone, so progress from an earlier case
        // stays until progress() overwrites it.
        sugar::Scene* scene = sugar::Scene::create();
        scene->setName("level");
        play = PlayScreen::create();
        scene->addChild(play);
        director()->runWithScene(scene);
        frames(1);
        // Dropped after the first frame, so that whatever starting the scene reported is not taken
        // for the work of a button.
        forgetReports();
    }

    // Where the player is after the frame that swaps scenes: "map", "game" or still "level".
    std::string sceneName() {
        // Asking runs a frame, because a button's scene change takes effect only then. The map is
        // known by a LevelLayer as the scene's first child; other scenes answer with the name they
        // were given.
        frames(1);
        sugar::Scene* scene = director()->getRunningScene();
        if (!scene->getChildren().empty() &&
            dynamic_cast<LevelLayer*>(scene->getChildren().front()))
            return "map";
        return scene->getName();
    }

    // The progress a level ends with: the level just played, the newest level, lives, coins.
    void progress(int level, int maxLevel, int lives, int coins = 10) {
        // Written straight into the store with no check that the values agree, which lets a case
        // set up states such as a won level whose next one is still locked.
        data->setCurrentLevel(level);
        data->setMaxLevel(maxLevel);
        data->setLifeCount(lives);
        data->setCoinsCount(coins);
    }

    template <class Dialog>
    Dialog* show(Dialog* dialog, int zOrder = 200) {
        // An EXPECT, since gtest's ASSERT cannot be used in a function that returns a value.
        EXPECT_NE(dialog, nullptr);
        openOver(play.get(), dialog, zOrder);
        frames(1);
        // Reports and sounds from opening the dialog are thrown away here, so what a test reads
        // later comes from the button it pressed.
        forgetReports();
        audio->takeEffectsPlayed();
        return dialog;
    }
    // Gives null when the tag is missing or belongs to a node that is no button.
    static sugar::ControlButton* buttonOf(AdventureDialog* dialog, int tag) {
        return dynamic_cast<sugar::ControlButton*>(dialog->layerButtons()->getChildByTag(tag));
    }
    void press(AdventureDialog* dialog, int tag) { tap(buttonOf(dialog, tag)); }

    // True only while the dialog is a direct child of the current `play`. It says nothing about
    // whether that screen's scene is still running.
    bool onScreen(sugar::Node* dialog) const { return dialog->getParent() == play; }
    // The events sent, as "id type".
    Strings typedEvents() const {
        Strings out;
        for (const auto& call : recorder->callsNamed("logEvent")) {
            std::string line = call.args.at(0);
            // Appends each parameter as key=value, so a click on the win dialog's next button
            // reads "game_win_click type=next".
            for (const auto& [key, value] : call.params) line += " " + key + "=" + value;
            out.push_back(line);
        }
        return out;
    }
    Strings gameAnalytics(const std::string& name) const {
        Strings out;
        // Joins the plain arguments with spaces: a purchase with the arguments plus5, 1 and 5
        // reads "plus5 1 5".
        for (const auto& call : recorder->callsNamed(name)) {
            std::string line;
            for (const auto& arg : call.args) line += (line.empty() ? "" : " ") + arg;
            out.push_back(line);
        }
        return out;
    }

    PassGameData* data = nullptr;
    sugar::RefPtr<PlayScreen> play; // held: asked what it saw after the scene changed
};

// The next level needs a life only when it is the newest one. With level 6 the newest, going on
// from 5 without lives ends on the map, while going on from 3 starts level 4.
TEST_F(LevelEndDialogsTest, WinNextGuardsOnlyTheNewestLevelWithoutLives) {
    struct Case {
        const char* what;
        int level, maxLevel, lives;
        const char* scene;
        int levelAfter;
        bool reported;
    };
    // After the last level there is nothing to play, so the map opens. With a life the current
    // level still moves on to 161 and the click is reported; a refused click leaves the level as
    // it was and reports nothing.
    const Case cases[] = {
        // The win gave back the life the newest level took, so the next one can be played.
        {"newest won, life given back", 5, 6, 1, "game", 6, true},
        {"newest won, no life", 5, 6, 0, "map", 5, false},
        {"older level won, no life", 3, 6, 0, "game", 4, true},
        {"last level won", 160, 161, 3, "map", 161, true},
        {"last level won, no life", 160, 161, 0, "map", 160, false},
        {"a win the store did not keep: the next level still locked", 5, 5, 3, "map", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The press in the case before may have left for another scene, so each case starts on a
        // new one.
        fresh();
        progress(c.level, c.maxLevel, c.lives);
        GameWinLayer* win = show(GameWinLayer::getLayer(0));
        press(win, GameWinLayer::kTagNext);
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_EQ(data->getCurrentLevel(), c.levelAfter);
        EXPECT_EQ(typedEvents(), c.reported ? Strings{"game_win_click type=next"} : Strings{});
        // The click is heard once whether the move was allowed or refused.
        EXPECT_EQ(audio->takeEffectsPlayed(), Strings{kButtonClickSound});
    }
}

TEST_F(LevelEndDialogsTest, WinReplayPlaysTheLevelAgainAndMapLeaves) {
    // Level 7 is older than the newest, 9, so replaying it works with no lives left.
    progress(7, 9, 0);
    press(show(GameWinLayer::getLayer(0)), GameWinLayer::kTagReplay);
    EXPECT_EQ(sceneName(), "game");
    EXPECT_EQ(data->getCurrentLevel(), 7);
    EXPECT_EQ(typedEvents(), Strings{"game_win_click type=replay"});

    fresh();
    progress(7, 9, 0);
    // Held, because the press closes the dialog and its parent is asked for afterwards.
    sugar::RefPtr<GameWinLayer> win = show(GameWinLayer::getLayer(0));
    press(win, GameWinLayer::kTagMap);
    EXPECT_FALSE(onScreen(win));
    EXPECT_EQ(sceneName(), "map");
    EXPECT_EQ(typedEvents(), Strings{});
}

TEST_F(LevelEndDialogsTest, TitlesNameTheLevel) {
    progress(12, 13, 5);
    // A missing label turns into text, so the comparison fails with a readable message instead of
    // on a null pointer.
    auto title = [&](AdventureDialog* dialog) {
        auto* label = dynamic_cast<sugar::Label*>(findNamed(dialog, "title"));
        return label ? label->getString() : "no title";
    };
    EXPECT_EQ(title(show(GameWinLayer::getLayer(0))), "Level 12 Clear!");
    EXPECT_EQ(title(show(GameFailLayer::getLayer())), "Level 12 Failed");
    // The language is switched before the next dialog is made, as that is when its title is
    // checked.
    language("zh");
    EXPECT_EQ(title(show(GameWinLayer::getLayer(0))), "第12关 过关！");
}

TEST_F(LevelEndDialogsTest, WinStarsAppearOneByOneFromTheBestScore) {
    progress(4, 5, 5);
    data->setLevelMaxScore(4, 250); // between two and three stars
    GameWinLayer* win = show(GameWinLayer::getLayer(0));
    // The stars are the children tagged 0 to 2. The sparkles are added to the same layer, so they
    // are told apart by type.
    sugar::Node* stars = win->starLayer();
    auto shown = [&] {
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) out.push_back(stars->getChildByTag(i)->isVisible());
        return out;
    };
    auto sparkles = [&] {
        int n = 0;
        for (sugar::Node* child : stars->getChildren())
            if (dynamic_cast<sugar::ParticleSystem*>(child)) ++n;
        return n;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    // show() has already run one frame, so these eighteen bring the count to nineteen.
    frames(18); // just past 0.3 s after the dialog came on screen
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(sparkles(), 1);
    EXPECT_EQ(audio->takeEffectsPlayed(), Strings{"sounds/star.wav"});
    // A second wait of the same length brings the second star. The sounds were taken by the check
    // above, so one sound here means one new star.
    frames(18);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(audio->takeEffectsPlayed(), Strings{"sounds/star.wav"});
    // A long wait shows that the third star stays hidden for a score of 250 and that no further
    // sound is played.
    frames(120);
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));
    EXPECT_EQ(sparkles(), 0) << "each sparkle goes once it has burnt out";
    EXPECT_EQ(audio->takeEffectsPlayed(), Strings{});
}

TEST_F(LevelEndDialogsTest, WinStarsAreTheLevelsBestNotTheLastScore) {
    const struct {
        int best;
        int stars;
    } cases[] = {{0, 0}, {99, 0}, {100, 1}, {300, 3}, {5000, 3}};
    // The argument to getLayer() is the same in every case and just the stored best changes, so
    // the stars must come from the store. 99 and 100 sit on either side of the first star's limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.best);
        fresh();
        progress(2, 3, 5);
        data->setLevelMaxScore(2, c.best);
        GameWinLayer* win = show(GameWinLayer::getLayer(0));
        // Long enough for all three stars, which come about eighteen frames apart.
        frames(120);
        int visible = 0;
        for (int i = 0; i < 3; ++i) visible += win->starLayer()->getChildByTag(i)->isVisible();
        EXPECT_EQ(visible, c.stars);
    }
}

TEST_F(LevelEndDialogsTest, ASharedWinPaysOncePerLevel) {
    progress(8, 9, 5, 10);
    GameWinLayer* win = show(GameWinLayer::getLayer(0));
    // A share that does not succeed pays nothing and leaves the level free to pay later, as the
    // next notice shows.
    ShareCallback::notifyAll(0, "cancelled");
    EXPECT_EQ(data->getCoinsCount(), 10);
    // Code 200 pays 3 coins, from 10 to 13, and marks level 8 as shared. That mark is what keeps
    // the second success below from paying again.
    ShareCallback::notifyAll(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 13);
    EXPECT_TRUE(data->isLevelShared(8));
    EXPECT_EQ(play->coinRefreshes, 1);
    EXPECT_EQ(rewards(), Strings{"3 关卡分享"});
    ShareCallback::notifyAll(200, "ok again");
    EXPECT_EQ(data->getCoinsCount(), 13);
    EXPECT_EQ(rewards().size(), 1u);

    // Another level's share still pays, once the player has moved on to it.
    data->setCurrentLevel(9);
    // The dialog was opened for level 8 but pays for level 9, so it goes by the level current when
    // the notice arrives, not the one it was opened on.
    ShareCallback::notifyAll(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 16);

    // A closed and released dialog no longer listens.
    data->setCurrentLevel(10);
    win->removeFromParent();
    // The frame lets the removed dialog be released, which is what ends its listening. A dialog
    // that is still held goes on being paid, as the next test shows.
    frames(1);
    ShareCallback::notifyAll(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 16);
    EXPECT_FALSE(data->isLevelShared(10));
}

TEST_F(LevelEndDialogsTest, AWinDialogThatOutlivesItsScreenReachesNothing) {
    progress(8, 9, 5, 10);
    sugar::RefPtr<GameWinLayer> win = show(GameWinLayer::getLayer(0));
    director()->replaceScene(sugar::Scene::create());
    frames(2); // the level's scene and its screen are gone; the dialog is still held here
    // `play` is the test's own hold on the screen. Without letting go of it the screen would live
    // on and the case would not be tested.
    play = nullptr;
    ASSERT_EQ(win->getParent(), nullptr);
    // The total runs on across screens and is not reset, so the test compares it with its value
    // from just before the notice.
    const int refreshes = PlayScreen::refreshesOfAnyScreen;
    ShareCallback::notifyAll(200, "ok");
    EXPECT_EQ(data->getCoinsCount(), 13) << "the share is still paid";
    EXPECT_EQ(PlayScreen::refreshesOfAnyScreen, refreshes) << "and no screen is refreshed";
}

// Retry costs a life on any level, old or new, and without one it leads to the map with the level
// unchanged. Next asks for neither a life nor an unlocked level, but the newest level stays as it
// was.
TEST_F(LevelEndDialogsTest, FailButtons) {
    struct Case {
        const char* what;
        int level, maxLevel, lives, tag;
        const char* scene;
        int levelAfter;
    };
    const Case cases[] = {
        {"retry with a life", 6, 6, 1, GameFailLayer::kTagRetry, "game", 6},
        {"retry without lives", 6, 6, 0, GameFailLayer::kTagRetry, "map", 6},
        {"retry an older level without lives", 3, 6, 0, GameFailLayer::kTagRetry, "map", 3},
        // The next level is played even though it is still locked and no life is left.
        {"next from the newest level", 6, 6, 0, GameFailLayer::kTagNext, "game", 7},
        {"next from the last level", 160, 160, 2, GameFailLayer::kTagNext, "map", 161},
        {"map", 6, 6, 2, GameFailLayer::kTagMap, "map", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        progress(c.level, c.maxLevel, c.lives);
        GameFailLayer* fail = show(GameFailLayer::getLayer());
        press(fail, c.tag);
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_EQ(data->getCurrentLevel(), c.levelAfter);
        // Playing on to a locked level must not unlock it: after next from 6 the current level is
        // 7 and the newest is still 6.
        EXPECT_EQ(data->getMaxLevel(), c.maxLevel);
        EXPECT_EQ(typedEvents(), Strings{});
    }
}

// The price equals the purse, so 5 - 5 = 0 shows that having exactly enough is accepted.
TEST_F(LevelEndDialogsTest, FiveMoreMovesForExactlyFiveCoins) {
    progress(5, 5, 4, 5);
    sugar::RefPtr<GameBackLayer> back =
        show(GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr));
    press(back, GameBackLayer::kTagContinue);
    EXPECT_EQ(play->stepsAdded, 5);
    EXPECT_EQ(data->getCoinsCount(), 0);
    EXPECT_EQ(play->coinRefreshes, 1);
    EXPECT_FALSE(onScreen(back));
    // The five moves are reported as bought and at once as used, in two separate calls.
    EXPECT_EQ(gameAnalytics("onItemPurchase"), Strings{"plus5 1 5"});
    EXPECT_EQ(gameAnalytics("onItemUse"), Strings{"plus5 1"});
    EXPECT_EQ(typedEvents(), Strings{"add_five_step type=confirm_yes"});
    // The level goes on after the purchase, so no finish banner may have been asked for.
    EXPECT_TRUE(play->finishBars.empty());
    EXPECT_EQ(sceneName(), "level");
}

TEST_F(LevelEndDialogsTest, OneCoinShortOpensTheCheckinOverTheDialog) {
    progress(5, 5, 4, 4);
    GameBackLayer* back = show(GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr));
    press(back, GameBackLayer::kTagContinue);
    // With 4 coins against a price of 5 nothing is taken and no moves are given; there is no part
    // payment.
    EXPECT_EQ(play->stepsAdded, 0);
    EXPECT_EQ(data->getCoinsCount(), 4);
    EXPECT_TRUE(onScreen(back));
    EXPECT_EQ(typedEvents(), Strings{"add_five_step type=confirm_no"});
    EXPECT_EQ(gameAnalytics("onItemPurchase"), Strings{});
    sugar::RefPtr<CheckinLayer> checkin; // held: asked for its parent once it has closed
    // The check-in dialog is opened on the game screen beside the offer, not inside it, so it is
    // looked for among the children of `play`.
    for (sugar::Node* child : play->getChildren())
        if (auto* found = dynamic_cast<CheckinLayer*>(child)) checkin = found;
    ASSERT_NE(checkin, nullptr);
    EXPECT_EQ(checkin->getZOrder(), CheckinLayer::kZOrder);

    // Closing the check-in dialog finds the offer still there.
    tap(button(checkin, CheckinLayer::kTagClose));
    EXPECT_EQ(checkin->getParent(), nullptr);
    EXPECT_TRUE(onScreen(back));
}

TEST_F(LevelEndDialogsTest, MovesAreNotSoldOverAnotherScreen) {
    // A dialog opened over a screen that is no game scene spends and gives nothing.
    progress(5, 5, 4, 9);
    // This screen does not count as one the dialog can add moves to, so 9 coins must stay 9 even
    // though they would cover the price.
    auto* other = CoinsScreen::create();
    play->getParent()->addChild(other, 1);
    // Opened by hand because show() always uses `play`; the frame and the forgotten reports below
    // repeat what show() does.
    sugar::RefPtr<GameBackLayer> back =
        openOver(other, GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr), 0);
    frames(1);
    forgetReports();
    press(back, GameBackLayer::kTagContinue);
    EXPECT_EQ(data->getCoinsCount(), 9);
    EXPECT_EQ(back->getParent(), nullptr);
    // The dialog still closes, and the press is reported in the same way as one made with too few
    // coins.
    EXPECT_EQ(typedEvents(), Strings{"add_five_step type=confirm_no"});
}

TEST_F(LevelEndDialogsTest, OutOfMovesGiveUpAndLeave) {
    progress(9, 9, 4, 20);
    sugar::RefPtr<GameBackLayer> back =
        show(GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr));
    press(back, GameBackLayer::kTagGiveUp);
    // Giving up asks for one failure banner and leaves the scene in place; the dialog itself does
    // not go to the map.
    EXPECT_EQ(play->finishBars, std::vector<bool>{false});
    EXPECT_FALSE(onScreen(back));
    EXPECT_EQ(typedEvents(), Strings{"add_five_step type=cancel"});
    EXPECT_EQ(sceneName(), "level");

    // Leaving goes straight to the map: no fail banner, no fail dialog, the life stays spent.
    fresh();
    progress(9, 9, 4, 20);
    back = show(GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr));
    press(back, GameBackLayer::kTagLeave);
    EXPECT_TRUE(play->finishBars.empty());
    EXPECT_EQ(sceneName(), "map");
    EXPECT_EQ(data->getLifeCount(), 4);
    EXPECT_EQ(data->getCoinsCount(), 20);
    EXPECT_EQ(typedEvents(), Strings{});
}

TEST_F(LevelEndDialogsTest, QuitConfirmationCancelAndConfirm) {
    // With the quit question the tags mean something else than with no moves left: leave and
    // continue both just close the dialog, and only giving up ends the level.
    const struct {
        int tag;
        bool givesUp;
    } cases[] = {
        {GameBackLayer::kTagLeave, false},
        {GameBackLayer::kTagContinue, false},
        {GameBackLayer::kTagGiveUp, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        fresh();
        progress(9, 9, 4, 20);
        sugar::RefPtr<GameBackLayer> back =
            show(GameBackLayer::getLayer(GameBackLayer::kModeSureQuit, nullptr));
        press(back, c.tag);
        EXPECT_FALSE(onScreen(back));
        EXPECT_EQ(play->finishBars, c.givesUp ? std::vector<bool>{false} : std::vector<bool>{});
        EXPECT_EQ(play->stepsAdded, 0);
        // 20 coins would pay for more moves, so an unchanged purse shows that continue sells
        // nothing in this mode.
        EXPECT_EQ(data->getCoinsCount(), 20);
        EXPECT_EQ(typedEvents(), Strings{});
        EXPECT_EQ(sceneName(), "level");
    }
}

TEST_F(LevelEndDialogsTest, HeadlineAndPriceFollowTheMode) {
    for (int mode : {GameBackLayer::kModeNoMoves, GameBackLayer::kModeSureQuit}) {
        SCOPED_TRACE(mode);
        GameBackLayer* back = show(GameBackLayer::getLayer(mode, nullptr));
        auto* headline = dynamic_cast<sugar::Sprite*>(findNamed(back, "headline"));
        ASSERT_NE(headline, nullptr);
        const std::string expected = mode == GameBackLayer::kModeNoMoves
                                         ? "text/text_no_moves.png"
                                         : "text/text_sure_quit.png";
        EXPECT_EQ(headline->getSpriteFrame()->getName(), expected);
        // The price node exists in both modes and is merely hidden for the quit question, so
        // looking it up by name works either way.
        EXPECT_EQ(findNamed(back, "price")->isVisible(), mode == GameBackLayer::kModeNoMoves);
        // Taken off before the next round, so the dialogs of the two modes do not pile up on the
        // screen.
        back->removeFromParent();
    }
}

TEST_F(LevelEndDialogsTest, TouchesOffTheButtonsReachNothing) {
    // A button on the game scene under the dialog, right where the dialog has no button.
    int pressedBelow = 0;
    auto* below = sugar::ControlButton::create();
    below->setPreferredSize(sugar::Size(60, 60));
    below->setPosition(sugar::Vec2(30, 30));
    below->addHandler(sugar::ControlEventTouchUpInside,
                      [&](sugar::Ref*, unsigned) { ++pressedBelow; });
    play->addChild(below);
    progress(3, 5, 5);
    const std::vector<std::function<AdventureDialog*()>> dialogs = {
        [] { return GameWinLayer::getLayer(0); },
        [] { return GameFailLayer::getLayer(); },
        [] { return GameBackLayer::getLayer(GameBackLayer::kModeNoMoves, nullptr); },
    };
    for (const auto& make : dialogs) {
        AdventureDialog* dialog = show(make());
        SCOPED_TRACE(dialog->className());
        EXPECT_EQ(dialog->buttons().size(), 3u);
        // The tap lands on the button below, and the dialog on top has to swallow it: no press
        // gets through, no sound plays and the dialog stays open.
        tap(below);
        EXPECT_EQ(pressedBelow, 0);
        EXPECT_TRUE(onScreen(dialog));
        EXPECT_EQ(sceneName(), "level");
        EXPECT_EQ(audio->takeEffectsPlayed(), Strings{});
        // Each dialog has to block the touch by itself, so the one just tested must not still be
        // lying underneath the next.
        dialog->removeFromParent();
    }
    // With no dialog left the same tap does get through, which shows that the zeros above came
    // from the dialogs and not from a button that cannot be reached.
    tap(below);
    EXPECT_EQ(pressedBelow, 1);
}

TEST_F(LevelEndDialogsTest, ButtonsWearTheAdventureLookInThePlayersLanguage) {
    language("zh");
    progress(3, 5, 5);
    GameFailLayer* fail = show(GameFailLayer::getLayer());
    const Strings titles = {"地图", "重试", "下一关"};
    // Tags 0, 1 and 2 stand for map, retry and next, in the same order as the titles above.
    for (int tag = 0; tag < 3; ++tag) {
        sugar::ControlButton* b = buttonOf(fail, tag);
        EXPECT_EQ(b->getTitleForState(sugar::ControlState::Normal), titles[tag]);
        // The font is set for each state separately, so a button could look right at rest and
        // change its lettering while pressed.
        for (auto state : {sugar::ControlState::Normal, sugar::ControlState::Highlighted})
            EXPECT_EQ(b->getTitleBitmapFontForState(state), kAdventureButtonFont);
    }
}

TEST_F(LevelEndDialogsTest, WithoutAGameSceneTheScreenStays) {
    // With lives left a retry is allowed, so the absent maker is the only thing that can stop it.
    // The dialog must then stay open, or the player would be left on a finished level with no
    // buttons.
    setGameSceneMaker(nullptr);
    progress(3, 5, 5);
    GameFailLayer* fail = show(GameFailLayer::getLayer());
    press(fail, GameFailLayer::kTagRetry);
    EXPECT_EQ(sceneName(), "level");
    EXPECT_TRUE(onScreen(fail));
}

} // namespace
} // namespace passmode
