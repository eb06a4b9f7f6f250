// The one-time gifts of the check-in and free coins dialogs, which share their keys, the ways
// the online configuration and the language offer, and where the dialogs open from.
#include "Classes/CheckinLayer.h"
#include "Classes/CoinGifts.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GameScene.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "Classes/MainScene.h"
#include "Classes/NoCoinsLayout.h"
#include "Classes/ScreenUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Label.h"
#include "engine/scene/SystemLabel.h"
#include "tests/game/CoinsFixture.h"

namespace {

// Adds a zero coin balance to the shared coins fixture, so a test can compare the balance with a
// plain number: one gift of 5 reads as 5, and no gift reads as 0.
class CoinsGiftsTest : public CoinsTest {
protected:
    // The base setup runs first, then the balance is cleared on the game data it leaves behind.
    void SetUp() override {
        CoinsTest::SetUp();
        GameData::getInstance()->setPropCount(0);
    }
    // A button that cannot be found counts as not shown. An expected false therefore passes for a
    // hidden or an absent button, while an expected true needs one that exists and is visible.
    static bool shown(sugar::Node* dialog, int tag) {
        sugar::Node* node = button(dialog, tag);
        return node && node->isVisible();
    }
    int coins() const { return GameData::getInstance()->getPropCount(); }
    // The default of false makes a key that was never written read as a gift not yet taken.
    static bool stored(const char* key) {
        return sugar::UserDefault::getInstance()->getBoolForKey(key, false);
    }
};

// Share and rate in both dialogs: 10 coins in the check-in dialog from stage 7 with the rate
// info on, 5 in the free coins dialog whenever pressed, and each gift only once between them.
TEST_F(CoinsGiftsTest, ShareAndRateGiftsAcrossBothDialogs) {
    // One button press in a freshly opened dialog, with what it must add and report.
    struct Press {
        bool checkinDialog; // else the free coins dialog
        bool share;         // else rate
        int coins;          // added by this press
        const char* reward; // reported, "" for none
    };
    // The presses of a case run in order on the same saved gift flags, so an earlier press decides
    // what a later one may still give.
    struct Case {
        const char* name;
        int maxStage;
        const char* rateInfo;
        std::vector<Press> presses;
    };
    // In the first case two refused presses must leave the share gift untouched, because the free
    // coins dialog still pays its 5 afterwards. In the second, share and rate have separate flags:
    // sharing pays 10, a second share and the other dialog's share pay 0, then rating still pays
    // its own 10, for 20 in all.
    const Case cases[] = {
        {"stage 6: the check-in dialog gives nothing",
         6,
         "1",
         {{true, true, 0, ""}, {true, false, 0, ""}, {false, true, 5, "5 分享"}}},
        {"stage 7 with the rate info: ten once, then the free coins dialog has none left",
         7,
         "1",
         {{true, true, 10, "10 分享"},
          {true, true, 0, ""},
          {false, true, 0, ""},
          {true, false, 10, "10 评分"},
          {false, false, 0, ""}}},
        {"taken in the free coins dialog first",
         9,
         "1",
         {{false, false, 5, "5 评分"},
          {false, false, 0, ""},
          {true, false, 0, ""},
          {true, true, 10, "10 分享"}}},
        {"rate info off: the check-in dialog never gives",
         30,
         "0",
         {{true, true, 0, ""}, {true, false, 0, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both flags are cleared for a new case. Otherwise the share taken at the end of the first
        // case would turn the expected 10 of the second into 0.
        sugar::UserDefault::getInstance()->setBoolForKey(kSharedKey, false);
        sugar::UserDefault::getInstance()->setBoolForKey(kRatedKey, false);
        GameData::getInstance()->setMaxLevel(c.maxStage);
        // The showRate value of 8 makes the free coins dialog offer its share and rate buttons;
        // showRateInfo is the setting under test.
        configure({{"showRateInfo", c.rateInfo}, {"showRate", "8"}});
        for (const Press& p : c.presses) {
            // Cleared before the dialog opens, so the exact comparisons below would also catch a
            // message or event sent by the opening itself.
            forgetReports();
            // The balance is carried from case to case, so a press is judged by the difference it
            // makes.
            const int before = coins();
            // One dialog at a time: each takes every touch while it is open.
            sugar::Node* dialog = p.checkinDialog
                                      ? static_cast<sugar::Node*>(open<CheckinLayer>(200))
                                      : static_cast<sugar::Node*>(open<GetFreeCoinsLayout>());
            // The casts to int give the arms of the conditional one type, whatever type the
            // dialogs declare their tags with.
            tap(button(dialog, p.checkinDialog
                                   ? int(p.share ? CheckinLayer::kTagShare : CheckinLayer::kTagRate)
                                   : int(p.share ? GetFreeCoinsLayout::kTagShare
                                                 : GetFreeCoinsLayout::kTagRate)));
            EXPECT_EQ(coins() - before, p.coins);
            // The request goes to the host even when the press earns nothing, as with the second
            // share at stage 7.
            EXPECT_EQ(messages(), Strings{p.share ? "startShare" : "startRate"});
            // An empty reward text stands for an empty list, so a press without a gift must not
            // report a reward of zero either.
            EXPECT_EQ(rewards(), p.reward[0] ? Strings{p.reward} : Strings{});
            if (p.checkinDialog) {
                // The event and the click belong to the press and not to the gift, so they are
                // expected on refused presses too.
                EXPECT_EQ(events(), Strings{p.share ? "checkin_share" : "checkin_rate"});
                EXPECT_EQ(audio->takeEffectsPlayed(), Strings{kButtonClickSound});
            } else {
                EXPECT_TRUE(events().empty()) << "the free coins dialog logs no events";
                EXPECT_TRUE(audio->takeEffectsPlayed().empty()) << "nor clicks";
            }
            // The next press gets a new dialog, so a gift can be known as taken only through what
            // was saved, not through a member of the old dialog.
            dialog->removeFromParent();
        }
    }
}

// Whether the rate info is visible and which text it holds are decided separately: the text is
// checked in the hidden rows too.
TEST_F(CoinsGiftsTest, CheckinDialogCaptionsAndTheRateInfo) {
    struct Case {
        int maxStage;
        Config config;
        bool infoShown;
        const char* infoKey;
    };
    // The first and third rows sit on the two sides of the stage limit, 7 and 6. The row with
    // "yes" shows that a value other than "1" does not switch the info on, even at stage 50.
    const Case cases[] = {
        {7, {{"showRateInfo", "1"}}, true, "task_rate_info"},
        {7, {{"showRateInfo", "1"}, {"showHaoping", "1"}}, true, "task_rate_info_good"},
        {6, {{"showRateInfo", "1"}, {"showHaoping", "1"}}, false, "task_rate_info_good"},
        {50, {{"showRateInfo", "yes"}}, false, "task_rate_info"},
        {50, {}, false, "task_rate_info"},
    };
    for (const Case& c : cases) {
        GameData::getInstance()->setMaxLevel(c.maxStage);
        configure(c.config);
        CheckinLayer* dialog = open<CheckinLayer>(200);
        auto* info = dynamic_cast<sugar::Label*>(findNamed(dialog, "lbRateInfo"));
        // The label is dereferenced right below, so a missing one has to end the test here.
        ASSERT_NE(info, nullptr);
        SCOPED_TRACE(std::to_string(c.maxStage) + " " + c.infoKey);
        EXPECT_EQ(info->isVisible(), c.infoShown);
        EXPECT_EQ(info->getString(), text(c.infoKey));
        EXPECT_EQ(dynamic_cast<sugar::Label*>(findNamed(dialog, "lbShare"))->getString(),
                  text("checkin_share"));
        EXPECT_EQ(dynamic_cast<sugar::Label*>(findNamed(dialog, "lbRate"))->getString(),
                  text("checkin_rate"));
        // The count is the same in all rows: turning the rate info off hides a text and takes away
        // no button.
        EXPECT_EQ(dialog->buttons().size(), 4u);
        dialog->removeFromParent();
    }
}

// The limit for showRate lies between 7 and 8, and a missing or empty value counts as below it.
// The follow button needs Chinese as well, so the same value of 8 gives three ways in Chinese and
// two in English.
TEST_F(CoinsGiftsTest, FreeCoinsWaysFollowShowRateAndTheLanguage) {
    struct Case {
        const char* lang;
        Config config;
        bool rate, share, follow, rec;
    };
    // The last row needs the leading number to be read: compared as text, "12 and more" would sort
    // before "8" and hide the ways.
    const Case cases[] = {
        {"en", {}, false, false, false, false},
        {"zh", {{"showRate", ""}}, false, false, false, false},
        {"zh", {{"showRate", "7"}}, false, false, false, false},
        {"en", {{"showRate", "8"}}, true, true, false, true},
        {"zh", {{"showRate", "8"}}, true, true, true, true},
        {"zh", {{"showRate", "12 and more"}}, true, true, true, true},
    };
    for (const Case& c : cases) {
        // Language and configuration are in place before the dialog is opened, and the dialog is
        // made anew for each row.
        language(c.lang);
        configure(c.config);
        GetFreeCoinsLayout* dialog = open<GetFreeCoinsLayout>();
        SCOPED_TRACE(std::string(c.lang) + " showRate " +
                     (c.config.count("showRate") ? c.config.at("showRate") : "missing"));
        EXPECT_EQ(shown(dialog, GetFreeCoinsLayout::kTagRate), c.rate);
        EXPECT_EQ(shown(dialog, GetFreeCoinsLayout::kTagShare), c.share);
        EXPECT_EQ(shown(dialog, GetFreeCoinsLayout::kTagFollow), c.follow);
        EXPECT_EQ(shown(dialog, GetFreeCoinsLayout::kTagRecommended), c.rec);
        // Check-in and close do not depend on the configuration, so they are expected even in the
        // rows that offer nothing else.
        EXPECT_TRUE(shown(dialog, GetFreeCoinsLayout::kTagCheckin));
        EXPECT_TRUE(shown(dialog, GetFreeCoinsLayout::kTagClose));
        EXPECT_EQ(dynamic_cast<sugar::Label*>(findNamed(dialog, "lbTitle"))->getString(),
                  text("free_coins_title"));
        // The ways offered close up from the top of the list.
        if (c.rec && !c.follow) {
            // In the English row with 8 the follow button is hidden, and the recommended app must
            // take its place. The hidden button stays in the dialog, which is why its position can
            // still be read here.
            EXPECT_EQ(button(dialog, GetFreeCoinsLayout::kTagRecommended)->getPosition(),
                      button(dialog, GetFreeCoinsLayout::kTagFollow)->getPosition());
        }
        dialog->removeFromParent();
    }
}

// Chinese is set because the follow button is not offered in English. The second press must still
// open the page but pay nothing and say so.
TEST_F(CoinsGiftsTest, FollowTwice) {
    language("zh");
    configure({{"showRate", "8"}});
    GetFreeCoinsLayout* dialog = open<GetFreeCoinsLayout>();
    sugar::Node* follow = button(dialog, GetFreeCoinsLayout::kTagFollow);
    tap(follow);
    // The balance started at 0, so this is the gift of the first press alone; the same 5 after the
    // second press proves that nothing was added.
    EXPECT_EQ(coins(), 5);
    EXPECT_TRUE(stored(kFollowedWeiboKey));
    EXPECT_EQ(rewards(), Strings{"5 关注"});
    EXPECT_TRUE(toastsOn(dialog).empty());

    // Without this the list of messages would hold both presses and the exact comparison below
    // would fail.
    forgetReports();
    tap(follow);
    EXPECT_EQ(coins(), 5);
    EXPECT_EQ(messages(), Strings{"startFollowWeibo"});
    EXPECT_TRUE(rewards().empty());
    // The first press showed no toast, so the whole list must be this single text.
    EXPECT_EQ(toastsOn(dialog), Strings{"已关注"});
    EXPECT_TRUE(toastsOn(screen).empty()) << "this dialog's toasts sit on the dialog";
}

// Starts from a complete setting and empties one of the three values at a time, so a row that
// fails names the check that is missing.
TEST_F(CoinsGiftsTest, RecommendedAppNeedsKeyUrlAndCoins) {
    struct Case {
        const char* key;
        const char* url;
        const char* coins;
        bool sent;
    };
    const Case cases[] = {
        {"org.example.app", "http://example.org/app.apk", "20", true},
        {"", "http://example.org/app.apk", "20", false},
        {"org.example.app", "", "20", false},
        {"org.example.app", "http://example.org/app.apk", "", false},
    };
    for (const Case& c : cases) {
        // Both titles are set, so the expected English one shows that the dialog picks by language
        // and does not take whichever title it finds.
        configure({{"showRate", "8"},
                   {"apkkey", c.key},
                   {"apkurl", c.url},
                   {"apkcoins", c.coins},
                   {"apktitle_en", "Get Sweets"},
                   {"apktitle", "甜点"}});
        GetFreeCoinsLayout* dialog = open<GetFreeCoinsLayout>();
        auto* rec = dynamic_cast<sugar::ControlButton*>(
            button(dialog, GetFreeCoinsLayout::kTagRecommended));
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->getTitleForState(sugar::ControlState::Normal), "Get Sweets");
        EXPECT_NE(dynamic_cast<sugar::SystemLabel*>(rec->getTitleLabel()), nullptr)
            << "a configured title may hold characters the bitmap font lacks";
        // The sent messages are counted after the tap, so anything sent while the dialog opened
        // must not be among them.
        forgetReports();
        tap(rec);
        SCOPED_TRACE(std::string("key '") + c.key + "' url '" + c.url + "' coins '" + c.coins +
                     "'");
        if (c.sent) {
            // The first message is read next, so a wrong count has to stop the test before the
            // list is indexed.
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_NE(sent[0].find("\"startRec\""), std::string::npos);
            // The address is looked for with plain slashes, so JSON text that escapes them would
            // not match.
            EXPECT_NE(sent[0].find("\"apkurl\":\"http://example.org/app.apk\""), std::string::npos)
                << sent[0];
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(coins(), 0) << "the game pays nothing for it";
        dialog->removeFromParent();
    }
}

// The callbacks must live as long as the dialog: present while it is open and gone once its last
// reference is given up.
TEST_F(CoinsGiftsTest, ShareAndRateRegisterTheirCallbacksUntilTheDialogGoes) {
    configure({{"showRate", "8"}});
    {
        // The reference keeps the dialog alive after it closes, so its parent can be read. The
        // inner block ends that hold before the callbacks are counted again.
        sugar::RefPtr<GetFreeCoinsLayout> dialog = open<GetFreeCoinsLayout>();
        tap(button(dialog, GetFreeCoinsLayout::kTagShare));
        tap(button(dialog, GetFreeCoinsLayout::kTagRate));
        EXPECT_EQ(HostBridge::callbackCount("onShared"), 1);
        EXPECT_EQ(HostBridge::callbackCount("onRated"), 1);
        ASSERT_NE(sent.size(), 0u);
        // Share was pressed first, so the first message is the share request, and its image path
        // is expected to be present but empty.
        EXPECT_NE(sent[0].find("\"imagePath\":\"\""), std::string::npos) << sent[0];
        // The reply must find its callback while the dialog is still open.
        EXPECT_TRUE(HostBridge::receive(R"({"calling_method_name":"onShared"})"));
        tap(button(dialog, GetFreeCoinsLayout::kTagClose)); // it leaves in the frame after
        EXPECT_EQ(dialog->getParent(), nullptr);
        EXPECT_EQ(screen->refreshes, 0) << "only the classic screen's coins are refreshed";
    }
    // One more frame gives the engine the chance to drop a reference of its own before the counts
    // are read.
    frames(1);
    EXPECT_EQ(HostBridge::callbackCount("onShared"), 0);
    EXPECT_EQ(HostBridge::callbackCount("onRated"), 0);
}

// Where the dialogs open: the main menu's check-in opener and gift-code item, the classic
// screen's brush without coins and its free-coins button.
TEST_F(CoinsGiftsTest, MainMenuOpensTheCheckinAfterItsDelay) {
    configure({{"showRate", "8"}});
    director()->runWithScene(MainScene::scene());
    frames(1);
    sugar::Scene* scene = director()->getRunningScene();
    // Counted after the first frame, so children that the menu adds while starting are not taken
    // for the dialog.
    const size_t children = scene->getChildrenCount();
    frames(30); // half a second
    EXPECT_EQ(scene->getChildrenCount(), children);
    frames(8);
    ASSERT_EQ(scene->getChildrenCount(), children + 1);
    auto* checkin = dynamic_cast<CheckinLayer*>(scene->getChildren().back());
    ASSERT_NE(checkin, nullptr);
    EXPECT_EQ(checkin->getZOrder(), MainScene::kDialogZOrder);
}

TEST_F(CoinsGiftsTest, ClassicScreenOpensCheckinWithoutCoinsAndFreeCoinsOnRequest) {
    director()->runWithScene(GameScene::scene(false));
    frames(1);
    auto* classic = dynamic_cast<GameScene*>(director()->getRunningScene()->getChildren().front());
    ASSERT_NE(classic, nullptr);
    const size_t children = classic->getChildrenCount();

    // Set again once the screen runs, so the press meets an empty balance whatever the start of
    // the screen did to it.
    GameData::getInstance()->setPropCount(0);
    // The handler is called directly with no sender, so it must not depend on the button that was
    // pressed.
    classic->onPropClicked(nullptr, 0);
    ASSERT_EQ(classic->getChildrenCount(), children + 1) << "only the check-in dialog is added";
    auto* checkin = dynamic_cast<CheckinLayer*>(classic->getChildren().back());
    ASSERT_NE(checkin, nullptr);
    EXPECT_EQ(checkin->getZOrder(), CheckinLayer::kZOrder);
    for (sugar::Node* child : classic->getChildren())
        EXPECT_EQ(dynamic_cast<NoCoinsLayout*>(child), nullptr);
    tap(button(checkin, CheckinLayer::kTagClose));
    // The check-in dialog must be gone by the end of the tap, leaving the child count as it was
    // for the next opening.
    EXPECT_EQ(classic->getChildrenCount(), children);

    classic->onGetPropClicked(nullptr, 0);
    auto* free = dynamic_cast<GetFreeCoinsLayout*>(classic->getChildren().back());
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getZOrder(), 100);
    // The balance changes behind the open dialog, so the label can show 42 only if closing reads
    // it again. The slash is part of the label's text.
    GameData::getInstance()->setPropCount(42);
    tap(button(free, GetFreeCoinsLayout::kTagClose));
    EXPECT_EQ(classic->coinsLabel()->getString(), "/42") << "closing refreshes the coins";
    // This dialog leaves in a frame after its close press, so one runs before the children are
    // counted.
    frames(1);
    EXPECT_EQ(classic->getChildrenCount(), children);
}

// The dialog is attached while its parent is off screen, and must wait there until the parent
// enters before it gives way to the check-in.
TEST_F(CoinsGiftsTest, NoCoinsHandsOverToCheckinOnAParentThatEntersLater) {
    openScreen();
    sugar::RefPtr<sugar::Layer> below = sugar::Layer::create();
    NoCoinsLayout::showDialog(below, nullptr);
    ASSERT_EQ(below->getChildrenCount(), 1u) << "nothing happens off screen";
    // The screen is already running, so adding the layer makes it enter at once. No frame runs
    // before the check, so the handover has to happen within this call.
    screen->addChild(below);
    // Still one child: the check-in has replaced the first dialog and does not lie on top of it.
    ASSERT_EQ(below->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<CheckinLayer*>(below->getChildren().front()), nullptr);
}

} // namespace
