// The coins dialogs against a test server of our own, for the replies the real service never
// gives and for a service that is down, slow or broken.
#include "Classes/CheckinLayer.h"
#include "Classes/CoinGifts.h"
#include "Classes/DayCode.h"
#include "Classes/EditBoxDialog.h"
#include "Classes/GameData.h"
#include "Classes/GetFreeCoinsLayout.h"
#include "engine/platform/UserDefault.h"
#include "tests/game/CoinsFixture.h"
#include "tests/support/SilentPort.h"

#include <httplib.h>

#include <climits>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// Answers every GET with the status and body it is set to, and keeps the targets asked for.
class TestService {
public:
    TestService() {
        server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            targets_.push_back(req.target);
            codes_.push_back(req.get_param_value("code"));
            res.status = status_;
            res.set_content(body_, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::yield();
    }
    ~TestService() {
        server_.stop();
        thread_.join();
    }
    void answer(int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        body_ = body;
    }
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
    std::mutex mutex_;
    int status_ = 200;
    std::string body_;
    std::vector<std::string> targets_, codes_;
};

class CoinsFaultsTest : public CoinsTest {
protected:
    void SetUp() override {
        CoinsTest::SetUp();
        serviceAt(service.port());
        GameData::getInstance()->setPropCount(20);
    }
    static sugar::Node* codeButton(EditBoxDialog* dialog, int tag) {
        return dialog->rootSprite()->getChildByTag(tag);
    }
    int coins() const { return GameData::getInstance()->getPropCount(); }
    static int storedDay() {
        return sugar::UserDefault::getInstance()->getIntegerForKey(kCheckinKey, 0);
    }
    static void storeDay(int code) {
        sugar::UserDefault::getInstance()->setIntegerForKey(kCheckinKey, code);
    }

    TestService service;
};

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
    const Case cases[] = {
        {"a day earlier than the stored one is a new day", dayCode(kTime + 86400), today, true,
         dayCode(kTime)},
        {"the epoch, first time", dayCode(kTime), "0", true, dayCode(0)},
        {"the epoch again", dayCode(0), "0", false, dayCode(0)},
        {"an empty body reads as the epoch", dayCode(0), "", false, dayCode(0)},
        {"garbage reads as the epoch", dayCode(kTime), "<html>oops</html>", true, dayCode(0)},
        {"leading digits count, as atoi reads them", 0, " " + today + "xyz", true, dayCode(kTime)},
        {"a time past 2038", 0, "4102444800", true, dayCode(4102444800)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeDay(c.storedDay);
        service.answer(200, c.body);
        const int before = coins();
        CheckinLayer* dialog = open<CheckinLayer>(200);
        tap(button(dialog, CheckinLayer::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(coins() - before, c.granted ? kCheckinCoins : 0);
        EXPECT_EQ(storedDay(), c.dayAfter);
        EXPECT_EQ(toastsOn(screen).back(),
                  c.granted ? "Checked in! +5 coins" : text("checkin_had"));
        EXPECT_TRUE(button(dialog, CheckinLayer::kTagCheckin)->isEnabled());
        dialog->removeFromParent();
    }
    EXPECT_EQ(service.targets().front(), "/checkin.php");
}

// Every way a request can fail ends in the network toast, in both dialogs, with nothing
// changed; the check-in dialog's button stays off until the dialog is opened again.
TEST_F(CoinsFaultsTest, CheckinFailures) {
    SilentPort refusing(false), silent(true);
    sugar::HttpClient::getInstance()->setConnectTimeout(300ms);
    sugar::HttpClient::getInstance()->setTotalTimeout(300ms);
    struct Case {
        const char* name;
        int port; // 0: the test service
        int status;
    };
    const Case cases[] = {
        {"status 500", 0, 500},
        {"status 404", 0, 404},
        {"connection refused", refusing.port(), 200},
        {"never answers", silent.port(), 200},
    };
    storeDay(1234);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serviceAt(c.port ? c.port : service.port());
        service.answer(c.status, std::to_string(kTime));

        CheckinLayer* checkin = open<CheckinLayer>(200);
        tap(button(checkin, CheckinLayer::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(toastsOn(screen).back(), text("checkin_network_fail"));
        EXPECT_FALSE(button(checkin, CheckinLayer::kTagCheckin)->isEnabled());
        checkin->removeFromParent();

        GetFreeCoinsLayout* free = open<GetFreeCoinsLayout>();
        tap(button(free, GetFreeCoinsLayout::kTagCheckin));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(toastsOn(free), Strings{text("checkin_network_fail")});
        free->removeFromParent();

        EXPECT_EQ(coins(), 20);
        EXPECT_EQ(storedDay(), 1234);
        EXPECT_TRUE(rewards().empty());
    }
}

TEST_F(CoinsFaultsTest, ASlowServiceLeavesTheDialogUsableUntilTheTimeout) {
    SilentPort silent(true);
    serviceAt(silent.port());
    sugar::HttpClient::getInstance()->setTotalTimeout(400ms);
    GameData::getInstance()->setMaxLevel(7);
    configure({{"showRateInfo", "1"}});
    CheckinLayer* dialog = open<CheckinLayer>(200);
    tap(button(dialog, CheckinLayer::kTagCheckin));
    // The game goes on meanwhile: frames run and the other buttons answer.
    frames(30);
    tap(button(dialog, CheckinLayer::kTagShare));
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(pending(), 1);
    EXPECT_TRUE(toastsOn(screen).empty());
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
    const Case cases[] = {
        {"rejected", 200, "0", 0, "This code is not valid.", false},
        {"fifteen coins", 200, "15", 15, "Code accepted! +15 coins", true},
        {"a negative grant is taken as it is", 200, "-3", -3, "Code accepted! +-3 coins", true},
        {"garbage is worth nothing", 200, "oops", 0, "Code accepted! +0 coins", true},
        {"an empty body is no \"0\"", 200, "", 0, "Code accepted! +0 coins", true},
        {"status 500", 500, "15", 0, text("code_network_err"), false},
        {"a grant past the int range fills the balance to its top", 200, "99999999999",
         INT_MAX - 20, "Code accepted! +2147483647 coins", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(c.status, c.body);
        GameData::getInstance()->setPropCount(20);
        const int before = coins();
        // Held, so a dialog that closed itself can still be asked for its parent.
        sugar::RefPtr<EditBoxDialog> dialog = open<EditBoxDialog>(50);
        type(dialog->codeField(), "K7QMZ2XH");
        tap(codeButton(dialog, EditBoxDialog::kTagRedeem));
        ASSERT_TRUE(awaitReplies());
        EXPECT_EQ(coins() - before, c.added);
        EXPECT_EQ(toastsOn(screen).back(), c.toast);
        EXPECT_EQ(dialog->getParent() == nullptr, c.closed);
        dialog->removeFromParent();
    }
}

TEST_F(CoinsFaultsTest, TypedCodeTravelsPercentEncoded) {
    service.answer(200, "0");
    const std::string hostile[] = {"a&app=x#", "' OR 1=1", "%00%2F.."};
    for (const std::string& code : hostile) {
        ASSERT_EQ(code.size(), EditBoxDialog::kCodeLength);
        EditBoxDialog* dialog = open<EditBoxDialog>(50);
        type(dialog->codeField(), code);
        tap(codeButton(dialog, EditBoxDialog::kTagRedeem));
        ASSERT_TRUE(awaitReplies());
        dialog->removeFromParent();
    }
    const Strings targets = service.targets();
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0],
              "/coupon.php?action=use_coupon&code=a%26app%3Dx%23&app=org.quenzolt.kip.wundo");
    EXPECT_EQ(service.codes(), (Strings{hostile[0], hostile[1], hostile[2]}));
}

TEST_F(CoinsFaultsTest, CreateRepliesAndFailures) {
    configure({{"showMyCode", "1"}});
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string label; // after "code_promote"
        std::string stored;
        std::string toast;
    };
    const Case cases[] = {
        {"empty: nothing to give", 200, "", text("code_get_fail"), "", ""},
        {"status 500 keeps the loading text", 500, "ABCD2345", text("code_get_loading"), "",
         text("code_network_err")},
        {"a code, stored as it came", 200, "abCD2345", "abCD2345", "abCD2345", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.answer(c.status, c.body);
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
    EXPECT_EQ(coins(), 25);
    EXPECT_EQ(storedDay(), dayCode(kTime));
    EXPECT_EQ(screen->refreshes, refreshes + 1) << "the coins label is still refreshed";

    service.answer(200, std::to_string(kTime + 86400));
    // Held: once closed, the reply's hand-over can free it before it is asked for its parent.
    sugar::RefPtr<GetFreeCoinsLayout> free = open<GetFreeCoinsLayout>();
    press(button(free, GetFreeCoinsLayout::kTagCheckin));
    tap(button(free, GetFreeCoinsLayout::kTagClose));
    frames(1);
    ASSERT_EQ(free->getParent(), nullptr);
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(rewards(), Strings{"5 签到"});

    service.answer(200, "15");
    EditBoxDialog* code = open<EditBoxDialog>(50);
    type(code->codeField(), "K7QMZ2XH");
    press(codeButton(code, EditBoxDialog::kTagRedeem));
    tap(codeButton(code, EditBoxDialog::kTagClose));
    ASSERT_TRUE(awaitReplies());
    EXPECT_EQ(coins(), 45);
    EXPECT_TRUE(toastsOn(screen).empty());
}

} // namespace
