// The service over real HTTP on a loopback port: check-in, creating and redeeming codes,
// concurrent redemptions, refused and hostile requests, the request log and restarts.
#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "server/CodeGenerator.h"
#include "tests/server/ServiceTestSupport.h"

namespace wundo::service::test {
namespace {

class ServiceAppTest : public StoreTest {
protected:
    ServiceConfig config() {
        ServiceConfig c;
        c.clock = [] { return std::int64_t{1766188800}; };
        c.createBurst = 100000; // these tests create many codes from one address
        return c;
    }

    // A code that should stay untouched by whatever a test sends.
    void addBystander() {
        ASSERT_EQ(store->add({"KEEPME22", kApp, 7, 3, 0}), CouponStore::AddResult::Added);
    }
    void expectBystanderIntact() {
        auto kept = store->find("KEEPME22");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->usesLeft, 3);
        EXPECT_EQ(store->redeem("KEEPME22", kApp).coins, 7);
    }
};
WUNDO_STORE_TESTS(ServiceAppTest);

TEST_P(ServiceAppTest, CheckinAnswersTheServiceClockAsPlainText) {
    RunningService service(*store, config());
    auto res = service.client()->Get("/checkin.php");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->body, "1766188800");
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain");
}

TEST_P(ServiceAppTest, CreatedCodesAreUniqueReadableAndGrantTheFriendRule) {
    ServiceConfig c = config();
    c.friendCoins = 12;
    c.friendUses = 3;
    RunningService service(*store, c);
    auto cli = service.client();
    cli->set_keep_alive(true);
    std::set<std::string> codes;
    for (int i = 0; i < 500; ++i) {
        auto res = cli->Get("/coupon.php?action=create&app=org.quenzolt.kip.wundo");
        ASSERT_TRUE(res && res->status == 200);
        ASSERT_EQ(res->body.size(), CodeGenerator::kLength);
        for (char ch : res->body) {
            ASSERT_NE(CodeGenerator::kAlphabet.find(ch), std::string::npos) << res->body;
        }
        codes.insert(res->body);
    }
    EXPECT_EQ(codes.size(), 500u);

    const std::string code = *codes.begin();
    auto row = store->find(code);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->app, kApp);
    EXPECT_EQ(row->createdAt, 1766188800);
    std::vector<std::string> answers;
    for (int i = 0; i < 4; ++i) answers.push_back(service.redeem(code));
    EXPECT_EQ(answers, (std::vector<std::string>{"12", "12", "12", "0"}));
}

TEST_P(ServiceAppTest, CreateTriesAnotherCodeWhenOneIsTaken) {
    ServiceConfig c = config();
    std::vector<std::string> script{"AAAAAAAA", "AAAAAAAA", "BBBBBBBB"};
    std::size_t next = 0;
    c.newCode = [&] { return next < script.size() ? script[next++] : std::string("AAAAAAAA"); };
    RunningService service(*store, c);
    EXPECT_EQ(service.create(), "AAAAAAAA");
    EXPECT_EQ(service.create(), "BBBBBBBB");
    // Nothing but taken codes: an empty code, which the game shows as "none to give".
    EXPECT_EQ(service.get("/coupon.php?action=create&app=org.quenzolt.kip.wundo"),
              (std::pair<int, std::string>{200, ""}));
}

TEST_P(ServiceAppTest, RedeemMatchesCaseInsensitivelyAndOnlyForItsApp) {
    ASSERT_EQ(store->add({"PROMO777", kApp, 25, 2, 0}), CouponStore::AddResult::Added);
    RunningService service(*store, config());
    struct Case {
        std::string code, app, expected;
    };
    const std::vector<Case> cases{
        {"promo777", "org.other.game", "0"}, // tied to its app: no use taken
        {"promo777", kApp, "25"},
        {"PrOmO777", kApp, "25"},
        {"PROMO777", kApp, "0"}, // used up
        {"NOPE2345", kApp, "0"}, // unknown
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.redeem(c.code, c.app), c.expected) << c.code << " " << c.app;
    }
}

TEST_P(ServiceAppTest, ConcurrentRedeemsNeverExceedTheUses) {
    ASSERT_EQ(store->add({"RUSH2345", kApp, 10, 10, 0}), CouponStore::AddResult::Added);
    RunningService service(*store, config());
    RedeemRush rush = redeemAtOnce("rush2345", 50, {service.port()});
    EXPECT_EQ(rush.granted, 10);
    EXPECT_EQ(rush.refused, 40);
    EXPECT_EQ(rush.other, 0);
    EXPECT_EQ(store->find("RUSH2345")->usesLeft, 0);
}

TEST_P(ServiceAppTest, HostileAndMalformedParametersLeaveTheDatabaseIntact) {
    addBystander();
    RunningService service(*store, config());
    const std::string use = "/coupon.php?action=use_coupon";
    const std::string app = "&app=org.quenzolt.kip.wundo";
    const std::string longValue(1500, 'A');
    struct Case {
        std::string target;
        int status;
        std::string body;
    };
    const std::vector<Case> cases{
        {use + "&code=%27%20OR%201%3D1--" + app, 200, "0"},
        {use + "&code=%27%3BDROP%20TABLE%20coupons%3B--" + app, 200, "0"},
        {use + "&code=KEEPME2%27" + app, 200, "0"},
        {use + "&code=KEEPME22&app=org.quenzolt.kip.wundo%27%20OR%20%271%27%3D%271", 200, "0"},
        {use + "&code=KEEPME22&app=%25", 200, "0"},
        {use + "&code=KEEPME22&app=" + longValue, 200, "0"},
        {use + "&code=KEEP%00E22" + app, 200, "0"},
        {use + "&code=KEEPME22%00" + app, 200, "0"},
        {use + "&code=%C3%84EEPME2" + app, 200, "0"},
        {use + "&code=KEEP%ZZ22" + app, 200, "0"},
        {use + "&code=" + longValue + app, 200, "0"},
        {use + "&code=" + app, 200, "0"},
        {use + app, 200, "0"},
        {use + "&code=KEEPME22", 200, "0"},
        {use + "&code=KEEPME22&app=", 200, "0"},
        {"/coupon.php?code=KEEPME22" + app, 400, "bad request\n"},
        {"/coupon.php?action=drop%20table&code=KEEPME22" + app, 400, "bad request\n"},
        {"/coupon.php?action=create", 400, "bad request\n"},
        {"/coupon.php?action=create&app=x%27%3B%20DELETE%20FROM%20coupons%3B--", 400,
         "bad request\n"},
        {"/coupon.php", 400, "bad request\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(service.get(c.target), (std::pair{c.status, c.body})) << c.target;
    }
    expectBystanderIntact();
}

TEST_P(ServiceAppTest, OversizedRequestsAndBodiesAreRefused) {
    RunningService service(*store, config());
    const std::string padding = "&pad=";
    // Past the target limit 400; past the limit of the whole header block 431.
    for (auto [size, status] :
         {std::pair{ServiceApp::kMaxTargetLength + 1, 400}, std::pair{std::size_t{9000}, 431}}) {
        std::string target = "/checkin.php?x=";
        target.resize(size, 'a');
        EXPECT_EQ(service.get(target).first, status) << size;
    }
    std::string fits = "/checkin.php?x=";
    fits.resize(ServiceApp::kMaxTargetLength, 'a');
    EXPECT_EQ(service.get(fits).first, 200);

    auto cli = service.client();
    httplib::Request withBody;
    withBody.method = "GET";
    withBody.path = "/checkin.php";
    withBody.body = "GET /coupon.php?action=create&app=org.quenzolt.kip.wundo HTTP/1.1\r\n\r\n";
    auto res = cli->send(withBody);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(res->get_header_value("Connection"), "close");
    res = cli->Post("/coupon.php?action=create&app=org.quenzolt.kip.wundo", "x", "text/plain");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(service.get("/other.php").first, 404);
}

TEST_P(ServiceAppTest, LogsOneLinePerRequestWithoutTheQuery) {
    std::mutex mutex;
    std::vector<std::string> lines;
    ServiceConfig c = config();
    c.log = [&](const std::string& line) {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    };
    RunningService service(*store, c);
    const std::string code = service.create();
    service.redeem(code);
    service.get("/checkin.php?note=%1B%5B2J");
    service.get("/coupon.php?action=%0Aforged");
    service.stop();

    // A line is written after its reply has gone out, so two requests in a row may log in
    // either order: compare them sorted.
    ASSERT_EQ(lines.size(), 4u);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0].rfind("GET /checkin.php 200 ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("GET /coupon.php 400 ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("GET /coupon.php action=create 200 ", 0), 0u) << lines[2];
    EXPECT_EQ(lines[3].rfind("GET /coupon.php action=use_coupon 200 ", 0), 0u) << lines[3];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(code), std::string::npos) << line;
        EXPECT_EQ(line.find("forged"), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("ms")) << line;
    }
}

TEST_P(ServiceAppTest, CodesAndTheirUsesSurviveARestart) {
    std::string code;
    {
        RunningService service(*store, config());
        code = service.create();
        ASSERT_EQ(service.redeem(code), "10");
    }
    reopen();
    RunningService service(*store, config());
    EXPECT_EQ(service.redeem(code), "10");
    EXPECT_EQ(store->find(code)->usesLeft, 3);
}

TEST_P(ServiceAppTest, HealthAndMetricsTellHowTheServiceFares) {
    RunningService service(*store, config());
    EXPECT_EQ(service.get("/healthz"), (std::pair<int, std::string>{200, "ok\n"}));
    service.get("/checkin.php");
    service.get("/checkin.php");
    service.redeem(service.create());
    service.get("/coupon.php?action=what");
    std::string flood = "/checkin.php?x=";
    flood.resize(9000, 'a');
    EXPECT_EQ(service.get(flood).first, 431);

    auto res = service.client()->Get("/metrics");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/plain; version=0.0.4");
    for (const char* line : {
             "# TYPE wundo_requests_total counter\n",
             "\nwundo_requests_total{endpoint=\"checkin\",status=\"200\"} 2\n",
             "\nwundo_requests_total{endpoint=\"create\",status=\"200\"} 1\n",
             "\nwundo_requests_total{endpoint=\"use_coupon\",status=\"200\"} 1\n",
             "\nwundo_requests_total{endpoint=\"coupon\",status=\"400\"} 1\n",
             "\nwundo_requests_total{endpoint=\"healthz\",status=\"200\"} 1\n",
             "\nwundo_requests_total{endpoint=\"refused\",status=\"431\"} 1\n",
             "# TYPE wundo_request_duration_seconds histogram\n",
             "\nwundo_request_duration_seconds_bucket{endpoint=\"checkin\",le=\"+Inf\"} 2\n",
             "\nwundo_request_duration_seconds_count{endpoint=\"checkin\"} 2\n",
             "\nwundo_store_errors_total 0\n",
             "\n# TYPE wundo_connections_open gauge\nwundo_connections_open ",
         }) {
        EXPECT_NE(res->body.find(line), std::string::npos) << line << res->body;
    }
}

// A store whose database is gone: every call fails.
class UnreachableStore : public CouponStore {
public:
    AddResult add(const Coupon&) override {
        setError("connection refused");
        return AddResult::Failed;
    }
    Redeemed redeem(const std::string&, const std::string&) override {
        setError("connection refused");
        return {};
    }
    std::optional<Coupon> find(const std::string&) override { return std::nullopt; }
    bool ping() override {
        setError("connection refused");
        return false;
    }
};

TEST(ServiceApp, AStoreThatFailsIsAnswered500AndCountedAndTheHealthCheckSaysSo) {
    UnreachableStore store;
    std::vector<std::string> log;
    ServiceConfig config;
    config.log = [&](const std::string& line) { log.push_back(line); };
    ServiceApp app(store, config);
    auto get = [&](const std::string& target) {
        HttpRequest req;
        req.target = target;
        req.peer = "127.0.0.1";
        return app.handle(req);
    };
    EXPECT_EQ(get("/coupon.php?action=create&app=org.quenzolt.kip.wundo").status, 500);
    EXPECT_EQ(get("/coupon.php?action=use_coupon&code=ABCD2345&app=org.quenzolt.kip.wundo").status,
              500);
    HttpResponse health = get("/healthz");
    EXPECT_EQ(health.status, 503);
    EXPECT_EQ(health.body, "store unavailable\n");
    EXPECT_EQ(get("/checkin.php").status, 200);
    EXPECT_NE(get("/metrics").body.find("\nwundo_store_errors_total 3\n"), std::string::npos);
    EXPECT_NE(std::find(log.begin(), log.end(), "coupon store: connection refused"), log.end());
}

} // namespace
} // namespace wundo::service::test
