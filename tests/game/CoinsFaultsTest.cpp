// The coins dialogs against a test server of our own, for the replies the real service never
// gives and for a service that is down, slow or broken.
#include "Classes/CheckinLayer.h"
#include "Classes/CoinGifts.h"
#include "Classes/DayCode.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "Classes/passmode/AddHeartLayer.h"
#include "Classes/passmode/LevelEnd.h"
#include "Classes/passmode/PassGameData.h"
#include "Classes/passmode/ShopLayer.h"
#include "Classes/passmode/rules/LevelItem.h"
#include "engine/platform/UserDefault.h"
#include "tests/game/CoinsFixture.h"
#include "tests/game/LevelRows.h"
#include "tests/support/SilentPort.h"
#include "tests/support/StoreFault.h"

#include <httplib.h>

#include <climits>
#include <filesystem>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Answers every GET with the status and body it is set to, and keeps the targets asked for.
class TestService {
public:
    // The handler runs on the server's threads while the test changes the answer and reads the
    // records, so both sides take the mutex. Requests are recorded before the reply is chosen,
    // which means that a failed or unfinished reply still counts as asked.
    TestService() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            targets_.push_back(req.target);
            // The code parameter is kept as the server decoded it, next to the raw target, so a
            // test can compare both forms.
            codes_.push_back(req.get_param_value("code"));
            res.status = status_;
            // The other two kinds are streamed after this handler has returned and let go of the
            // mutex. Their provider therefore owns copies of the kind and the body and does not
            // read the members.
            if (reply_ == Plain) {
                res.set_content(body_, "text/plain");
                return;
            }
            // The body as it is sent: 100 MB of digits, or the body a byte each half second.
            res.set_chunked_content_provider("text/plain", [huge = reply_ == Huge,
                                                            body = body_](size_t offset,
                                                                          httplib::DataSink& sink) {
                // One shared block of 64 KB serves the whole large reply, so the test never holds
                // 100 MB itself: 1600 blocks make up the total.
                static const std::string chunk(64 * 1024, '1');
                if (huge) {
                    if (offset >= 100u * 1024 * 1024) sink.done();
                    // A write fails once the client has hung up, and returning false then ends the
                    // transfer early.
                    return offset >= 100u * 1024 * 1024 || sink.write(chunk.data(), chunk.size());
                }
                // The offset is the number of bytes sent so far, so it also serves as the index of
                // the next byte.
                if (offset >= body.size()) {
                    sink.done();
                    return true;
                }
                // A ten digit body takes five seconds this way. Data keeps coming, so only a limit
                // on the whole request can end it.
                std::this_thread::sleep_for(500ms);
                return sink.write(body.data() + offset, 1);
            });
        });
        // The port is bound before the thread starts, so its number is known at once. The
        // constructor then waits until the server runs, and no test can send a request too early.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TestService() {
        // Stopping makes the listening call return; joining before that would wait forever, and
        // destroying an unjoined thread would end the program.
        server_.stop();
        thread_.join();
    }
    enum Reply { Plain, Huge, Trickle };
    // Sets what later requests get. The three values change under one lock, so no request sees a
    // new status with an old body.
    void answer(int status, const std::string& body, Reply reply = Plain) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
        reply_ = reply;
    }
    // Returns a copy made under the lock, which the caller can read while requests go on arriving.
    std::vector<std::string> targets() {
        std::lock_guard<std::mutex> lock(mutex_);
        return targets_;
    }
    std::vector<std::string> codes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return codes_;
    }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards the answer and the two records below it. The port needs no lock, as it is written
    // before the server thread exists.
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    Reply reply_ = Plain;
    std::vector<std::string> targets_, codes_;
};

class CoinsFaultsTest : public CoinsTest {
protected:
    // The service address and the balance are set after the base setup. The tests below count from
    // these 20 coins.
    void SetUp() override {
        CoinsTest::SetUp();
        serviceAt(service.port());
        GameData::getInstance()->setPropCount(20);
    }
    // This dialog's buttons are direct children of its root sprite, while the fixture's button()
    // searches under a node named "nodes".
    static sugar::Node* codeButton(EditBoxDialog* dialog, int tag) {
        return dialog->rootSprite()->getChildByTag(tag);
    }
    int coins() const { return GameData::getInstance()->getPropCount(); }
    // A check-in in the check-in dialog, then in the free coins dialog, each ending in the
    // failure toast; the check-in dialog's button stays off.
    void checkinFailsInBothDialogs() {
        // This dialog puts its toast on the screen, where toasts of earlier rounds may still
        // stand, so only the newest is compared.
        CheckinLayer* checkin = open<CheckinLayer>(200);
        tap(button(checkin, CheckinLayer::kTagCheckin));
        // A failed ASSERT leaves this helper only; the test that called it goes on.
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(toastsOn(screen).back(), text("checkin_network_fail"));
        EXPECT_FALSE(button(checkin, CheckinLayer::kTagCheckin)->isEnabled());
        checkin->removeFromParent();

        GetFreeCoinsLayout* free = open<GetFreeCoinsLayout>();
        tap(button(free, GetFreeCoinsLayout::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        // Here the toast sits on the dialog itself, which is new, so the whole list can be
        // compared.
        EXPECT_EQ(toastsOn(free), Strings{text("checkin_network_fail")});
        free->removeFromParent();
    }
    // Reads 0 when no check-in day has been stored.
    static int storedDay() {
        return sugar::UserDefault::getInstance()->getIntegerForKey(kCheckinKey, 0);
    }
    static void storeDay(int code) {
        sugar::UserDefault::getInstance()->setIntegerForKey(kCheckinKey, code);
    }

    // As a member it outlives TearDown, which shuts the HTTP client down first; the server is
    // stopped only after that.
    TestService service;
};

// A service time in seconds since 1970, well inside the accepted range. Adding 86400 gives the
// next day.
constexpr int64_t kTime = 1'800'000'000;

TEST_F(CoinsFaultsTest, CheckinRepliesTheServiceNeverGives) {
    struct Case {
        const char* name;
        int storedDay;
        std::string body;
        bool granted;
        int dayAfter;
    };
    const std::string today = std::to_string(kTime);
    // A stored day that lies ahead of the service's does not block a check-in, since it is a
    // different day. The other two times are the first and last seconds accepted: 1577836800 and
    // 4102444799 both count.
    const Case cases[] = {
        {"a day earlier than the stored one is a new day", dayCode(kTime + 86400), today, true,
         dayCode(kTime)},
        {"the last second before 2100", 0, "4102444799", true, dayCode(4102444799)},
        {"the first second of 2020", 0, "1577836800", true, dayCode(1577836800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeDay(c.storedDay);
        service.answer(200, c.body);
        // The balance grows from case to case, so each one is measured against its own start.
        const int before = coins();
        CheckinLayer* dialog = open<CheckinLayer>(200);
        tap(button(dialog, CheckinLayer::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(coins() - before, c.granted ? kCheckinCoins : 0);
        EXPECT_EQ(storedDay(), c.dayAfter);
        EXPECT_EQ(toastsOn(screen).back(),
                  c.granted ? "Checked in! +5 coins" : text("checkin_had"));
        // An answered check-in switches the button on again, unlike a failed one.
        EXPECT_TRUE(button(dialog, CheckinLayer::kTagCheckin)->isEnabled());
        dialog->removeFromParent();
    }
    EXPECT_EQ(service.targets().front(), "/checkin.php");
}

// A reply that is no plausible service time is a failed request in both dialogs: the failure
// toast, no coins, the stored day kept.
TEST_F(CoinsFaultsTest, CheckinRepliesThatAreNoServiceTimeFail) {
    // The body must be digits from end to end: a blank, a sign, a newline or trailing letters
    // spoil it, although leadingInteger would read a number from several of these. The last string
    // is built with its length of 10, so its zero byte is kept; the literal is split there because
    // the digits after \0 would otherwise join the escape.
    const std::string refused[] = {"0",
                                   "",
                                   "<html>oops</html>",
                                   " " + std::to_string(kTime),
                                   std::to_string(kTime) + "xyz",
                                   std::to_string(kTime) + "\n",
                                   "+" + std::to_string(kTime),
                                   "-" + std::to_string(kTime),
                                   "1577836799", // the last second of 2019
                                   "4102444800", // 2100 began
                                   "99999999999999999999",
                                   std::string("18\0"
                                               "0000000",
                                               10)};
    // A value that is neither 0 nor a day code used here, so both an overwritten and an erased day
    // would show.
    storeDay(1234);
    for (const std::string& body : refused) {
        SCOPED_TRACE(body);
        service.answer(200, body);
        checkinFailsInBothDialogs();

        EXPECT_EQ(coins(), 20);
        EXPECT_EQ(storedDay(), 1234);
        EXPECT_TRUE(rewards().empty());
    }
}

// Every way a request can fail ends in the network toast, in the check-in, free coins and
// coupon dialogs, with nothing changed or stored; the check-in dialog's button stays off until
// the dialog is opened again.
TEST_F(CoinsFaultsTest, EveryServiceFaultFailsCleanly) {
    // With this setting the code dialog asks for an own code as soon as it opens, so one dialog
    // covers both the create and the redeem request.
    configure({{"showMyCode", "1"}});
    // One port refuses connections and the other never answers; both are held for the whole test
    // so the numbers stay theirs.
    SilentPort refusing(false), silent(true);
    // Short limits keep the waiting cases quick, and the fixture's TearDown puts the usual ones
    // back. In 1200 ms the trickled reply delivers about two bytes, so it is the total limit that
    // ends it.
    sugar::HttpClient::getInstance()->setConnectTimeout(300ms);
    sugar::HttpClient::getInstance()->setTotalTimeout(1200ms);
    struct Case {
        const char* name;
        int port; // 0: the test service
        int status;
        TestService::Reply reply = TestService::Plain;
    };
    const Case cases[] = {
        {"status 500", 0, 500},
        {"status 404", 0, 404},
        {"connection refused", refusing.port(), 200},
        {"never answers", silent.port(), 200},
        {"100 MB", 0, 200, TestService::Huge},
        {"one byte every half second", 0, 200, TestService::Trickle},
    };
    storeDay(1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Port 0 selects the test service. For the other two ports the status and body set next
        // play no part.
        serviceAt(c.port ? c.port : service.port());
        service.answer(c.status, std::to_string(kTime), c.reply);

        checkinFailsInBothDialogs();

        // The same body answers the create and the redeem request: a code, and a grant.
        service.answer(c.status, c.status == 200 ? "K7QMZ2XH" : "15", c.reply);
        EditBoxDialog* code = open<EditBoxDialog>(50);
        ASSERT_TRUE(awaitReplies());
        // A create request that failed leaves the loading text in place; the text for "no code" is
        // kept for a service that did answer.
        EXPECT_EQ(code->ownCodeLabel()->getString(),
                  text("code_promote") + text("code_get_loading"));
        type(code->codeField(), "ABCD2345");
        tap(codeButton(code, EditBoxDialog::kTagRedeem));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(toastsOn(screen).back(), text("code_network_err"));
        // A redeem that got no answer keeps the dialog open, so the typed code can be sent again.
        EXPECT_EQ(code->getParent(), screen);
        code->removeFromParent();

        EXPECT_EQ(coins(), 20);
        EXPECT_EQ(storedDay(), 1234);
        // Nothing from the failed create request was stored as the player's own code.
        EXPECT_EQ(sugar::UserDefault::getInstance()->getStringForKey(kMyCodeKey), "");
        EXPECT_TRUE(rewards().empty());
        // The frames go on meanwhile.
        frames(1);
    }
}

TEST_F(CoinsFaultsTest, ASlowServiceLeavesTheDialogUsableUntilTheTimeout) {
    SilentPort silent(true);
    serviceAt(silent.port());
    // This limit counts real time, while frames advance the virtual clock, so running thirty of
    // them does not use it up by itself.
    sugar::HttpClient::getInstance()->setTotalTimeout(400ms);
    GameData::getInstance()->setMaxLevel(7);
    configure({{"showRateInfo", "1"}});
    CheckinLayer* dialog = open<CheckinLayer>(200);
    tap(button(dialog, CheckinLayer::kTagCheckin));
    // The game goes on meanwhile: frames run and the other buttons answer.
    frames(30);
    tap(button(dialog, CheckinLayer::kTagShare));
    // The share pays 10 on top of the 20 from the setup while the check-in is still waiting.
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(pending(), 1);
    EXPECT_TRUE(toastsOn(screen).empty());
    // Only now is real time allowed to pass, until the timeout answers the request with a failure.
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(toastsOn(screen), Strings{text("checkin_network_fail")});
}

TEST_F(CoinsFaultsTest, RedeemReplies) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        int added;
        std::string toast;
        bool closed;
    };
    // A grant must be a whole number from 1 to 1000 and nothing else: "15" pays, while "15 coins",
    // 1001 and -50 are refused as invalid codes. Status 500 gives the network toast instead, even
    // though its body is a good grant. Only an accepted code closes the dialog.
    const Case cases[] = {
        {"rejected", 200, "0", 0, "This code is not valid.", false},
        {"fifteen coins", 200, "15", 15, "Code accepted! +15 coins", true},
        {"the ceiling", 200, "1000", 1000, "Code accepted! +1000 coins", true},
        {"over the ceiling", 200, "1001", 0, "This code is not valid.", false},
        {"a negative grant", 200, "-50", 0, "This code is not valid.", false},
        {"garbage", 200, "oops", 0, "This code is not valid.", false},
        {"digits then garbage", 200, "15 coins", 0, "This code is not valid.", false},
        {"an empty body", 200, "", 0, "This code is not valid.", false},
        {"status 500", 500, "15", 0, text("code_network_err"), false},
        {"past the int range", 200, "99999999999", 0, "This code is not valid.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(c.status, c.body);
        // Set back each time, so the 1000 coins of one case do not carry over into the next.
        GameData::getInstance()->setPropCount(20);
        const int before = coins();
        // Held, so a dialog that closed itself can still be asked for its parent.
        sugar::RefPtr<EditBoxDialog> dialog = open<EditBoxDialog>(50);
        type(dialog->codeField(), "K7QMZ2XH");
        tap(codeButton(dialog, EditBoxDialog::kTagRedeem));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(coins() - before, c.added);
        EXPECT_EQ(toastsOn(screen).back(), c.toast);
        // A dialog that closed itself has no parent left; this is compared in both directions, so
        // a refusal that closes it fails too.
        EXPECT_EQ(dialog->getParent() == nullptr, c.closed);
        dialog->removeFromParent();
    }
}

TEST_F(CoinsFaultsTest, TypedCodeTravelsPercentEncoded) {
    // A refused code leaves the dialog open and the balance alone, so the loop can look at the
    // requests only.
    service.answer(200, "0");
    // Characters with a meaning in a URL: a bare & or = would add a parameter, # would cut the
    // query off, and % would start an escape.
    const std::string hostile[] = {"a&app=x#", "' OR 1=1", "%00%2F.."};
    for (const std::string& code : hostile) {
        // The samples must have exactly the length of a code, so what reaches the service is the
        // complete text.
        ASSERT_EQ(code.size(), EditBoxDialog::kCodeLength);
        EditBoxDialog* dialog = open<EditBoxDialog>(50);
        type(dialog->codeField(), code);
        tap(codeButton(dialog, EditBoxDialog::kTagRedeem));
        ASSERT_TRUE(awaitReplies());
        dialog->removeFromParent();
    }
    const Strings targets = service.targets();
    ASSERT_EQ(targets.size(), 3u);
    // The & became %26, the = became %3D and the # became %23, so the typed "app=x" stays inside
    // the code and the real app parameter follows it.
    EXPECT_EQ(targets[0],
              "/coupon.php?action=use_coupon&code=a%26app%3Dx%23&app=org.quenzolt.kip.wundo");
    // Decoding on the server gives back exactly what was typed, so nothing was encoded twice or
    // lost.
    EXPECT_EQ(service.codes(), (Strings{hostile[0], hostile[1], hostile[2]}));
}

TEST_F(CoinsFaultsTest, CreateRepliesAndFailures) {
    // Without a request on opening there would be no create reply to look at.
    configure({{"showMyCode", "1"}});
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string label; // after "code_promote"
        std::string stored;
        std::string toast;
    };
    // A code is eight characters without blanks, and lower case is kept as sent. An answer that is
    // no code changes the label without a toast, while a failed request does the reverse. The one
    // case that stores a code stands last, so each opening before it finds none and asks.
    const Case cases[] = {
        {"empty: nothing to give", 200, "", text("code_get_fail"), "", ""},
        {"status 500 keeps the loading text", 500, "ABCD2345", text("code_get_loading"), "",
         text("code_network_err")},
        {"binary is no code", 200, std::string("\x01\xff<b>\0zz\n", 9), text("code_get_fail"), "",
         ""},
        {"nine letters are no code", 200, "ABCD23456", text("code_get_fail"), "", ""},
        {"a code with a blank", 200, "ABCD 234", text("code_get_fail"), "", ""},
        {"a code, stored as it came", 200, "abCD2345", "abCD2345", "abCD2345", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(c.status, c.body);
        // Counted before the dialog opens, since the service keeps the targets of all cases;
        // opening must add exactly one.
        const size_t asked = service.targets().size();
        EditBoxDialog* dialog = open<EditBoxDialog>(50);
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(service.targets().size(), asked + 1) << "nothing stored, so it asks again";
        EXPECT_EQ(service.targets().back(), "/coupon.php?action=create&app=org.quenzolt.kip.wundo");
        EXPECT_EQ(dialog->ownCodeLabel()->getString(), text("code_promote") + c.label);
        EXPECT_EQ(sugar::UserDefault::getInstance()->getStringForKey(kMyCodeKey), c.stored);
        EXPECT_EQ(toastsOn(screen).empty() ? "" : toastsOn(screen).back(), c.toast);
        dialog->removeFromParent();
        frames(120); // the toasts go
    }
}

// An own code an older version stored from a garbage reply is not shown: the service is asked
// again and its code replaces it.
TEST_F(CoinsFaultsTest, AStoredOwnCodeThatIsNoCodeIsAskedAgain) {
    configure({{"showMyCode", "1"}});
    // Three hundred control characters fail both on length and on content.
    sugar::UserDefault::getInstance()->setStringForKey(kMyCodeKey, std::string(300, '\x07'));
    service.answer(200, "ABCD2345");
    EditBoxDialog* dialog = open<EditBoxDialog>(50);
    ASSERT_TRUE(awaitReplies());
    // One request shows that the stored text was not taken for a code; the checks below see the
    // answer both on the label and in the store.
    EXPECT_EQ(service.targets().size(), 1u);
    EXPECT_EQ(dialog->ownCodeLabel()->getString(), text("code_promote") + "ABCD2345");
    EXPECT_EQ(sugar::UserDefault::getInstance()->getStringForKey(kMyCodeKey), "ABCD2345");
}

// A reply that comes after its dialog was closed still pays, but shows no toast.
TEST_F(CoinsFaultsTest, RepliesAfterTheDialogClosed) {
    service.answer(200, std::to_string(kTime));
    CheckinLayer* checkin = open<CheckinLayer>(200);
    // Sent and closed before any frame: the reply cannot be handled while the dialog is open,
    // nor before the refreshes so far are counted.
    press(button(checkin, CheckinLayer::kTagCheckin));
    press(button(checkin, CheckinLayer::kTagClose));
    const int refreshes = screen->refreshes;
    ASSERT_TRUE(awaitReplies());
    // The closed dialog's check-in still adds its 5 to the 20.
    EXPECT_EQ(coins(), 25);
    EXPECT_EQ(storedDay(), dayCode(kTime));
    EXPECT_EQ(screen->refreshes, refreshes + 1) << "the coins label is still refreshed";

    // A day later than the first reply. The same day again would count as already checked in and
    // pay nothing.
    service.answer(200, std::to_string(kTime + 86400));
    // Held: once closed, the reply's hand-over can free it before it is asked for its parent.
    sugar::RefPtr<GetFreeCoinsLayout> free = open<GetFreeCoinsLayout>();
    // Pressed without a frame, so the request is on its way before the close button is tapped.
    press(button(free, GetFreeCoinsLayout::kTagCheckin));
    tap(button(free, GetFreeCoinsLayout::kTagClose));
    frames(1);
    ASSERT_EQ(free->getParent(), nullptr);
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), 30);
    // Two check-ins have paid by now, but only one of them reports a reward to the analytics.
    EXPECT_EQ(rewards(), Strings{"5 签到"});

    service.answer(200, "15");
    EditBoxDialog* code = open<EditBoxDialog>(50);
    type(code->codeField(), "K7QMZ2XH");
    press(codeButton(code, EditBoxDialog::kTagRedeem));
    tap(codeButton(code, EditBoxDialog::kTagClose));
    ASSERT_TRUE(awaitReplies());
    // The late grant of 15 arrives on top of 30, although its dialog is gone.
    EXPECT_EQ(coins(), 45);
    EXPECT_TRUE(toastsOn(screen).empty());
}

// Every credit and what marks it, or what it costs, are one commit: a write that fails between
// the two (injected as a full disk would) leaves neither, and the player is not told of a
// success.
class CreditCommitTest : public CoinsFaultsTest {
protected:
    void SetUp() override {
        CoinsFaultsTest::SetUp();
        // The process id keeps test programs that run side by side off each other's file. A
        // leftover of the same name is removed, so the store starts empty.
        file = std::filesystem::temp_directory_path() /
               ("wundo-credit-" + std::to_string(::getpid()) + ".db");
        std::filesystem::remove(file);
        // The faults below are set up through the file's path, so the store has to be in a real
        // file.
        ASSERT_TRUE(store().open(file.string()));
        // Written once the file is open, so the starting balance of these tests is in that file.
        GameData::getInstance()->setPropCount(50);
    }
    void TearDown() override {
        // The file goes last, after the base teardown, together with the write-ahead log and
        // shared memory files SQLite may keep beside it.
        CoinsFaultsTest::TearDown();
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + end);
    }
    static sugar::UserDefault& store() { return *sugar::UserDefault::getInstance(); }
    // The lives dialog keeps its buttons under "layerButtons", where the fixture's button() does
    // not look.
    static sugar::Node* heartButton(sugar::Node* dialog, int tag) {
        return findNamed(dialog, "layerButtons")->getChildByTag(tag);
    }

    std::filesystem::path file;
};

// Each block makes the second write of a pair fail and checks that the first one is undone. The
// fault lives only to the end of its block, so the next block starts with a working store and
// still the same 50 coins.
TEST_F(CreditCommitTest, AFailedMarkTakesItsCreditWithIt) {
    passmode::PassGameData* pass = passmode::PassGameData::getInstance();
    {
        SCOPED_TRACE("check-in: coins, then the day");
        service.answer(200, std::to_string(kTime));
        // The day is written after the coins, so the failure comes when the credit has already
        // been made inside the commit.
        StoreFault fault(file.string(), kCheckinKey);
        ASSERT_TRUE(fault.ok());
        CheckinLayer* dialog = open<CheckinLayer>(200);
        tap(button(dialog, CheckinLayer::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        // The service did answer, but a check-in that cannot be stored is shown to the player as a
        // failed one.
        EXPECT_EQ(toastsOn(screen).back(), text("checkin_network_fail"));
        dialog->removeFromParent();
    }
    {
        SCOPED_TRACE("a one-time gift: coins, then its flag");
        StoreFault fault(file.string(), kFollowedWeiboKey);
        GetFreeCoinsLayout* dialog = open<GetFreeCoinsLayout>();
        tap(button(dialog, GetFreeCoinsLayout::kTagFollow));
        EXPECT_TRUE(toastsOn(dialog).empty());
        // The gift stays open: with neither coins nor flag kept, it can still be claimed later.
        EXPECT_FALSE(store().getBoolForKey(kFollowedWeiboKey, false));
        dialog->removeFromParent();
    }
    {
        SCOPED_TRACE("the shop: powerups, then the coins");
        // "prop" holds the coin balance, so here the price is what cannot be written, and the
        // powerups given before it must be taken back.
        StoreFault fault(file.string(), "prop");
        passmode::ShopLayer* shop = open<passmode::ShopLayer>(50);
        tap(button(shop, passmode::ShopLayer::kTagPackage));
        tap(button(shop, passmode::ShopLayer::kTagBomb));
        // All four kinds are checked because the package and the single bomb are both tried; each
        // kind must still be at its 3.
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(pass->getPowerUpCount(k), 3) << k;
        for (const std::string& toast : toastsOn(screen))
            EXPECT_NE(toast, text("shop_buy_success"));
        shop->removeFromParent();
    }
    {
        SCOPED_TRACE("lives: the lives, then the coins");
        // Set before the fault begins, so this write goes through and leaves room for both
        // purchases.
        pass->setLifeCount(2);
        StoreFault fault(file.string(), "prop");
        passmode::AddHeartLayer* hearts = open<passmode::AddHeartLayer>(50);
        tap(heartButton(hearts, passmode::AddHeartLayer::kTagOneLife));
        tap(heartButton(hearts, passmode::AddHeartLayer::kTagFillUp));
        EXPECT_EQ(pass->getLifeCount(), 2);
        EXPECT_EQ(hearts->getParent(), screen) << "a purchase that failed does not close it";
        // No purchase is reported to the analytics either, as none took place.
        EXPECT_TRUE(recorder->callsNamed("onItemPurchase").empty());
        hearts->removeFromParent();
    }
    {
        SCOPED_TRACE("a won level: the life back and the next level, then the best score");
        const passmode::LevelItem level = passmode::test::levelRow(1, 1, 0, "1,1");
        passmode::Slots slots = passmode::slotsForTarget(level.target);
        // One collected piece meets the target "1,1", so the level counts as won and the judgement
        // goes on to store it.
        slots[0].collected = 1;
        passmode::LevelProgress progress(level);
        progress.addScore(500);
        progress.removeStep();
        // The best score of level 1 is written last, so its failure has to undo the returned life
        // and the opened level.
        StoreFault fault(file.string(), "score1");
        const passmode::LevelJudgement judged = passmode::judgeFinish(progress, level, slots);
        // Winning and storing are answered separately: the player did win, though nothing of it
        // was kept.
        EXPECT_TRUE(judged.success);
        EXPECT_FALSE(judged.stored);
        EXPECT_EQ(pass->getMaxLevel(), 1);
        EXPECT_EQ(pass->getLifeCount(), 2);
        EXPECT_EQ(pass->getLevelMaxScore(1), 0);
    }
    // After all five failures the balance and the check-in day are as they were at the start.
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(storedDay(), 0);

    // Without the fault the same credits are kept, and survive the store being opened again.
    tap(button(open<CheckinLayer>(200), CheckinLayer::kTagCheckin));
    ASSERT_TRUE(awaitReplies());
    tap(button(open<passmode::ShopLayer>(50), passmode::ShopLayer::kTagBomb));
    // Closing and opening again makes the checks below read from the file, which shows that the
    // credits were committed and not just held in memory.
    store().close();
    ASSERT_TRUE(store().open(file.string()));
    // The check-in adds 5 and the bomb costs 15, so 50 becomes 40.
    EXPECT_EQ(coins(), 50 + kCheckinCoins - 15);
    EXPECT_EQ(storedDay(), dayCode(kTime));
    // The bomb purchase adds three to the three there were; the count is still 3 before it only
    // because the failed purchases left nothing behind.
    EXPECT_EQ(pass->getPowerUpCount(3), 6);
}

} // namespace
