// The coins dialogs against a real online service on a loopback port: the daily check-in in
// both dialogs, the one-time gifts they share, and gift codes made and redeemed end to end.
#include "Classes/CheckinLayer.h"
#include "Classes/CoinGifts.h"
#include "Classes/DayCode.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "engine/platform/UserDefault.h"
#include "tests/game/CoinsFixture.h"
#include "tests/server/ServiceTestSupport.h"

#include <atomic>

namespace {

using wundo::service::CouponStore;
using wundo::service::ServiceConfig;
using wundo::service::test::RunningService;
using wundo::service::test::ScratchDir;

// Noon of a day, so the day code is the same in every time zone the tests run in.
constexpr int64_t kNoon = 1'800'000'000 - 1'800'000'000 % 86400 + 43200;
constexpr int64_t kDay = 86400;

// Runs the service in the test's own process with a clock the test can move, so a new day costs no
// waiting. The game reaches it over the network as it would any other, and replies count only
// after awaitReplies.
class CoinsServiceTest : public CoinsTest {
protected:
    // Each step needs the one before: the service works on the opened store, and the game can be
    // pointed at it only once its port is known.
    void SetUp() override {
        CoinsTest::SetUp();
        store = wundo::service::test::openStore(dir.file("service.db"));
        ASSERT_TRUE(store);
        ServiceConfig config;
        // The clock reads the fixture's member at every call, so a later change of serviceTime
        // takes effect without a restart.
        config.clock = [this] { return serviceTime.load(); };
        service = std::make_unique<RunningService>(*store, config);
        serviceAt(service->port());
        GameData::getInstance()->setPropCount(0);
    }
    // The game side is shut down while the service still answers. The service is then stopped by
    // hand, because serviceTime is declared last and would otherwise be destroyed first, while the
    // clock could still read it.
    void TearDown() override {
        CoinsTest::TearDown();
        service.reset();
    }

    int coins() const { return GameData::getInstance()->getPropCount(); }
    // A result of 0 means that no check-in has been saved.
    int storedDay() const {
        return sugar::UserDefault::getInstance()->getIntegerForKey(kCheckinKey, 0);
    }

    // Declared first and so destroyed last, after the store that keeps its file in this folder.
    ScratchDir dir;
    std::unique_ptr<CouponStore> store;
    std::unique_ptr<RunningService> service;
    // Atomic because the test moves the time while the service may be reading it on another
    // thread.
    std::atomic<int64_t> serviceTime{kNoon};
};

// The clock goes from noon to one o'clock on the same day, then to one o'clock on the next. The
// balance follows as 5, 5 and, after the free coins dialog has first refused the old day, 10.
TEST_F(CoinsServiceTest, CheckinTwiceInADayThenOnTheNextDayInTheFreeCoinsDialog) {
    // Held, so the closed dialog can still be asked for its parent.
    sugar::RefPtr<CheckinLayer> checkin = open<CheckinLayer>(CheckinLayer::kZOrder);
    sugar::ControlButton* checkinButton = button(checkin, CheckinLayer::kTagCheckin);
    ASSERT_NE(checkinButton, nullptr);
    EXPECT_EQ(checkinButton->getTitleForState(sugar::ControlState::Normal), text("btn_checkin"));

    // A press without the frame that a tap brings, so the disabled button can be seen before a
    // reply is handed over.
    press(checkinButton);
    EXPECT_FALSE(checkinButton->isEnabled()) << "one request at a time";
    EXPECT_EQ(events(), Strings{"checkin_checkin"});
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), kCheckinCoins);
    EXPECT_EQ(storedDay(), dayCode(kNoon));
    EXPECT_EQ(toastsOn(screen), Strings{"Checked in! +5 coins"});
    EXPECT_TRUE(checkinButton->isEnabled());
    EXPECT_EQ(screen->refreshes, 1);
    EXPECT_TRUE(rewards().empty()) << "this dialog reports no reward for the daily gift";

    // One hour after noon is still the same day, so the day code does not change and the gift must
    // be refused.
    serviceTime += 3600;
    tap(checkinButton);
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), kCheckinCoins);
    // The toast of the first check-in may still be on the screen, so the newest one is compared.
    EXPECT_EQ(toastsOn(screen).back(), text("checkin_had"));
    EXPECT_TRUE(checkinButton->isEnabled());

    tap(button(checkin, CheckinLayer::kTagClose));
    EXPECT_EQ(checkin->getParent(), nullptr);
    EXPECT_EQ(screen->refreshes, 2) << "closing refreshes the coins even when nothing changed";

    // The free coins dialog keeps the same day under the same key.
    GetFreeCoinsLayout* free = open<GetFreeCoinsLayout>();
    sugar::ControlButton* freeCheckin = button(free, GetFreeCoinsLayout::kTagCheckin);
    tap(freeCheckin);
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), kCheckinCoins);
    EXPECT_EQ(toastsOn(free), Strings{text("checkin_had")});

    // The time is now a day and an hour after the start, whose day code equals that of noon on the
    // next day.
    serviceTime += kDay;
    tap(freeCheckin);
    EXPECT_TRUE(freeCheckin->isEnabled()) << "this dialog never disables its check-in";
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), 2 * kCheckinCoins);
    EXPECT_EQ(storedDay(), dayCode(kNoon + kDay));
    EXPECT_EQ(toastsOn(free).back(), text("checkin_success")) << "shown without formatting";
    // The list covers the whole test, so neither the other dialog nor the refused press here has
    // reported a reward.
    EXPECT_EQ(rewards(), Strings{"5 签到"});
}

// This dialog leaves its button enabled, so three requests can be under way together and the
// single gift has to be ensured when they are answered.
TEST_F(CoinsServiceTest, RepeatedPressesInTheFreeCoinsDialogGrantOneGift) {
    GetFreeCoinsLayout* free = open<GetFreeCoinsLayout>();
    sugar::ControlButton* freeButton = button(free, GetFreeCoinsLayout::kTagCheckin);
    for (int i = 0; i < 3; ++i) tap(freeButton);
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), kCheckinCoins);
    // Replies may arrive in any order, so both lists are sorted and only the number of each text
    // counts: one success and two refusals.
    Strings toasts = toastsOn(free);
    std::sort(toasts.begin(), toasts.end());
    Strings expected{text("checkin_success"), text("checkin_had"), text("checkin_had")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(toasts, expected);
}

TEST_F(CoinsServiceTest, FriendsCodeIsRedeemedEndToEnd) {
    // Made directly at the service, so the game holds it as a friend's code and not as its own.
    const std::string friendsCode = service->create();
    ASSERT_EQ(friendsCode.size(), EditBoxDialog::kCodeLength);

    // Held, so the dialog that closed itself can still be asked for its parent.
    sugar::RefPtr<EditBoxDialog> dialog = open<EditBoxDialog>(50);
    ASSERT_NE(dialog->codeField(), nullptr);
    EXPECT_EQ(dialog->ownCodeLabel()->getString(), "") << "no own code without showMyCode";
    // With showMyCode missing, opening the dialog must not ask the service for a code.
    EXPECT_EQ(pending(), 0);

    // Typed in lower case: the service matches codes in any case.
    std::string typed = friendsCode;
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    type(dialog->codeField(), typed);
    // The field must keep the text as typed, or the lower case would never reach the service.
    EXPECT_EQ(dialog->codeField()->getText(), typed);
    tap(dialog->rootSprite()->getChildByTag(EditBoxDialog::kTagRedeem));
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), 10);
    EXPECT_EQ(toastsOn(screen), Strings{"Code accepted! +10 coins"});
    EXPECT_EQ(dialog->getParent(), nullptr) << "a redeemed code closes the dialog";
}

TEST_F(CoinsServiceTest, OwnCodeIsMadeOnceShownAndRefusedInTheOtherCase) {
    configure({{"showMyCode", "1"}});
    // Held, so the closed dialog can still be asked for its parent; opened with no frame yet,
    // as a frame could already hand over the new code.
    sugar::RefPtr<EditBoxDialog> dialog = openWithoutFrame<EditBoxDialog>(50);
    EXPECT_EQ(dialog->ownCodeLabel()->getString(), text("code_promote") + text("code_get_loading"));
    ASSERT_TRUE(awaitReplies());
    // A frame runs after the reply, so the new code has been saved and put on the label before
    // both are read.
    frames(1);
    const std::string mine = sugar::UserDefault::getInstance()->getStringForKey(kMyCodeKey);
    ASSERT_EQ(mine.size(), EditBoxDialog::kCodeLength);
    EXPECT_EQ(dialog->ownCodeLabel()->getString(), text("code_promote") + mine);

    // Turns the capitals to lower case, so a comparison of exact text would miss that this is the
    // player's own code.
    std::string other = mine;
    for (char& c : other)
        c = std::isupper(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : c;
    ASSERT_NE(other, mine) << "codes always hold letters";
    type(dialog->codeField(), other);
    tap(dialog->rootSprite()->getChildByTag(EditBoxDialog::kTagRedeem));
    // Nothing is waiting after the tap, so the refusal came from the game itself, by comparing
    // with the stored code.
    EXPECT_EQ(pending(), 0) << "the own code is never sent";
    EXPECT_EQ(toastsOn(screen), Strings{text("code_not_use_self")});
    EXPECT_EQ(coins(), 0);
    EXPECT_NE(dialog->getParent(), nullptr);

    // A later opening shows the stored code at once and asks nothing.
    tap(dialog->rootSprite()->getChildByTag(EditBoxDialog::kTagClose));
    EXPECT_EQ(dialog->getParent(), nullptr);
    EditBoxDialog* again = open<EditBoxDialog>(50);
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(again->ownCodeLabel()->getString(), text("code_promote") + mine);
}

TEST_F(CoinsServiceTest, OwnCodeStaysHiddenUnlessShowMyCodeIsOne) {
    // A code is stored beforehand, so an empty label can come only from the setting and not from
    // the lack of a code.
    sugar::UserDefault::getInstance()->setStringForKey(kMyCodeKey, "K7QMZ2XH");
    for (const char* value : {"", "0", "true", " 1"}) {
        // The empty value stands for a configuration without the key. The others show that just
        // the exact text "1" counts, not "true" or a 1 with a space before it.
        configure(value[0] ? Config{{"showMyCode", value}} : Config{});
        EditBoxDialog* dialog = open<EditBoxDialog>(50);
        EXPECT_EQ(pending(), 0) << value;
        EXPECT_EQ(dialog->ownCodeLabel()->getString(), "") << value;
        dialog->removeFromParent();
    }
    // With no stored code a switched-on dialog would have to ask for one, so this is where a
    // wrongly sent request would show.
    sugar::UserDefault::getInstance()->setStringForKey(kMyCodeKey, "");
    configure({{"showMyCode", "0"}});
    open<EditBoxDialog>(50);
    EXPECT_EQ(pending(), 0) << "no create request either";
}

TEST_F(CoinsServiceTest, CodesOfAnotherLengthAreRefusedWithoutARequest) {
    // The lengths are zero, seven and two characters. The last is six bytes in UTF-8, so it is not
    // eight by either way of counting.
    for (const std::string code : {"", "K7QMZ2X", "码码"}) {
        EditBoxDialog* dialog = open<EditBoxDialog>(50);
        type(dialog->codeField(), code);
        tap(dialog->rootSprite()->getChildByTag(EditBoxDialog::kTagRedeem));
        EXPECT_EQ(pending(), 0) << code;
        // Toasts of earlier rounds may remain on the shared screen, so the newest is taken.
        EXPECT_EQ(toastsOn(screen).back(), text("code_length_invalid")) << code;
        EXPECT_NE(dialog->getParent(), nullptr);
        dialog->removeFromParent();
    }
    // The field keeps eight characters at the most.
    EditBoxDialog* dialog = open<EditBoxDialog>(50);
    // Ten characters are typed and the last two are dropped.
    type(dialog->codeField(), "ABCDEFGHJK");
    EXPECT_EQ(dialog->codeField()->getText(), "ABCDEFGH");
}

} // namespace
