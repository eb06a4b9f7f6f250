// The service against clients that misbehave on the socket: slow and idle connections, header
// floods, bodies, too many connections, a taken port. The timeouts are set short here; these
// tests wait on the real clock only where a socket has to time out.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <thread>

#include "tests/server/ServiceTestSupport.h"

namespace wundo::service::test {
namespace {

using namespace std::chrono_literals;

class ServiceLimitsTest : public ::testing::Test {
protected:
    ServiceLimitsTest() : store(openStore(dir.file("coupons.db"))) {}

    ServiceConfig config() {
        ServiceConfig c;
        c.http.headerTimeout = 300ms;
        c.http.idleTimeout = 300ms;
        c.http.threads = 2;
        return c;
    }

    ScratchDir dir;
    std::unique_ptr<CouponStore> store;
};

TEST_F(ServiceLimitsTest, SlowAndIdleClientsNeitherStallOthersNorStayPastTheirTimeouts) {
    RunningService service(*store, config());
    // Far more of them than threads: idle connections, and requests trickled a byte at a time.
    std::vector<std::unique_ptr<RawClient>> idle, slow;
    for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<RawClient>(service.port()));
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<RawClient>(service.port()));
        ASSERT_TRUE(slow.back()->send("G"));
    }
    auto cli = service.client();
    cli->set_read_timeout(2, 0);
    for (int i = 0; i < 5; ++i) {
        auto res = cli->Get("/checkin.php");
        ASSERT_TRUE(res) << "request " << i << " stalled behind slow clients";
        EXPECT_EQ(res->status, 200);
    }

    // A request trickled slower than the header timeout is cut without an answer.
    const std::string request = "ET /checkin.php HTTP/1.1\r\nHost: x\r\n\r\n";
    bool cut = false;
    for (std::size_t i = 0; i < request.size() && !cut; ++i) {
        std::this_thread::sleep_for(50ms);
        for (auto& c : slow) cut = !c->send(request.substr(i, 1)) || cut;
        bool closed = false;
        std::string got = slow.front()->readAll(1ms, closed);
        EXPECT_EQ(got, "");
        cut = cut || closed;
    }
    EXPECT_TRUE(cut) << "a request trickled over " << request.size() * 50 << " ms was taken";
    for (auto& c : idle) {
        bool closed = false;
        EXPECT_EQ(c->readAll(3s, closed), "");
        EXPECT_TRUE(closed) << "an idle connection outlived the idle timeout";
    }
}

TEST_F(ServiceLimitsTest, AHeaderFloodIsAnswered431AndCutOff) {
    RunningService service(*store, config());
    // Headers past the limit in one go: 431, then the end of the connection.
    RawClient flood(service.port());
    std::string request = "GET /checkin.php HTTP/1.1\r\nHost: x\r\n";
    while (request.size() < 64 * 1024) request += "X-Pad: " + std::string(100, 'a') + "\r\n";
    ASSERT_TRUE(flood.send(request));
    bool closed = false;
    std::string answer = flood.readAll(3s, closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 431 ", 0), 0u) << answer;
    EXPECT_TRUE(closed);

    // A client that never stops sending headers is cut off long before it is done.
    RawClient endless(service.port());
    ASSERT_TRUE(endless.send("GET /checkin.php HTTP/1.1\r\n"));
    const std::string line = "X-Pad: " + std::string(1000, 'b') + "\r\n";
    std::size_t sent = 0;
    while (sent < (std::size_t{256} << 20) && endless.send(line)) sent += line.size();
    EXPECT_LT(sent, std::size_t{256} << 20);

    EXPECT_EQ(service.get("/checkin.php").first, 200);
}

TEST_F(ServiceLimitsTest, ConnectionsEndRightAfterAClosingAnswer) {
    RunningService service(*store, config());
    const std::string checkin = "GET /checkin.php HTTP/1.1\r\nHost: x\r\n";
    struct Case {
        std::string request, status;
    };
    const std::vector<Case> cases{
        {checkin + "Connection: close\r\n\r\n", "200"},
        {"GET /checkin.php HTTP/1.0\r\n\r\n", "200"},
        {checkin + "Content-Length: 5\r\n\r\nhello", "400"},
        {checkin + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", "400"},
        {"GET /coupon.php?action=nothing HTTP/1.1\r\nHost: x\r\n\r\n", "400"},
        {"NOT HTTP AT ALL\r\n\r\n", "400"},
    };
    for (const Case& c : cases) {
        RawClient client(service.port());
        ASSERT_TRUE(client.send(c.request));
        bool closed = false;
        // Well inside the idle timeout the test sets, so a kept connection would show.
        std::string answer = client.readAll(200ms, closed);
        EXPECT_NE(answer.find(" " + c.status + " "), std::string::npos) << c.request << answer;
        EXPECT_TRUE(closed) << c.request;
    }
}

TEST_F(ServiceLimitsTest, ConnectionsPastTheCapAreRefusedAtOnce) {
    ServiceConfig c = config();
    c.http.maxConnections = 3;
    c.http.idleTimeout = 5s;
    RunningService service(*store, c);
    std::vector<std::unique_ptr<RawClient>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<RawClient>(service.port()));
        ASSERT_TRUE(held.back()->send("GET /checkin.php HTTP/1.1\r\nHost: x\r\n\r\n"));
        bool closed = false;
        EXPECT_NE(held.back()->readAll(100ms, closed).find(" 200 "), std::string::npos);
    }
    RawClient extra(service.port());
    bool closed = false;
    std::string answer = extra.readAll(2s, closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 503 ", 0), 0u) << answer;
    EXPECT_TRUE(closed);

    held.clear(); // their slots come free once the service sees them go
    std::pair<int, std::string> got;
    for (int i = 0; i < 100 && got.first != 200; ++i) {
        got = service.get("/checkin.php");
        if (got.first != 200) std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(got.first, 200);
}

TEST_F(ServiceLimitsTest, APortInUseIsRefused) {
    RunningService service(*store, config());
    ServiceApp second(*store, config());
    std::string error;
    EXPECT_EQ(second.bind("127.0.0.1", service.port(), &error), -1);
    EXPECT_NE(error.find("in use"), std::string::npos) << error;
    EXPECT_EQ(service.get("/checkin.php").first, 200);
}

TEST_F(ServiceLimitsTest, CreateIsLimitedPerClientAddress) {
    double now = 1000;
    ServiceConfig c = config();
    c.createBurst = 3;
    c.createPerMinute = 6; // one every 10 s
    c.steadyClock = [&] { return now; };
    c.log = [](const std::string&) {};
    auto create = [&](ServiceApp& app, const std::string& peer, const std::string& forwarded) {
        HttpRequest req;
        req.target = "/coupon.php?action=create&app=org.quenzolt.kip.wundo";
        req.peer = peer;
        if (!forwarded.empty()) req.headers.emplace_back("x-forwarded-for", forwarded);
        return app.handle(req);
    };
    ServiceApp direct(*store, c);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(create(direct, "10.0.0.1", "").status, 200) << i;
    HttpResponse refused = create(direct, "10.0.0.1", "");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.headers, (HttpHeaders{{"Retry-After", "10"}}));
    // Without --trust-proxy the header changes nothing; other addresses have buckets of
    // their own, IPv6 ones one per /64 network.
    EXPECT_EQ(create(direct, "10.0.0.1", "192.0.2.7").status, 429);
    EXPECT_EQ(create(direct, "10.0.0.2", "").status, 200);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(create(direct, "2001:db8:1:2::" + std::to_string(i + 1), "").status, 200);
    EXPECT_EQ(create(direct, "2001:db8:1:2:ffff::9", "").status, 429);
    EXPECT_EQ(create(direct, "2001:db8:1:3::1", "").status, 200);
    now += 9;
    EXPECT_EQ(create(direct, "10.0.0.1", "").status, 429);
    now += 1;
    EXPECT_EQ(create(direct, "10.0.0.1", "").status, 200);
    EXPECT_EQ(create(direct, "10.0.0.1", "").status, 429);
    // Redeeming is not limited.
    HttpRequest redeem;
    redeem.target = "/coupon.php?action=use_coupon&code=NONE2345&app=org.quenzolt.kip.wundo";
    redeem.peer = "10.0.0.1";
    EXPECT_EQ(direct.handle(redeem).status, 200);

    // Behind a proxy every request comes from its address; the client is the last address
    // the proxy added (anything before it the client may have written itself).
    c.trustProxy = true;
    ServiceApp proxied(*store, c);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(create(proxied, "127.0.0.1", "6.6.6.6, 198.51.100.1").status, 200) << i;
    }
    EXPECT_EQ(create(proxied, "127.0.0.1", "7.7.7.7, 198.51.100.1").status, 429);
    EXPECT_EQ(create(proxied, "127.0.0.1", "198.51.100.2").status, 200);
    EXPECT_EQ(create(proxied, "127.0.0.1", "").status, 200); // no header: the peer
}

// A store whose redemption waits until the test lets it go.
class HeldStore : public CouponStore {
public:
    AddResult add(const Coupon&) override { return AddResult::Failed; }
    Redeemed redeem(const std::string&, const std::string&) override {
        entered.count_down();
        release.wait();
        return {RedeemStatus::Granted, 7};
    }
    std::optional<Coupon> find(const std::string&) override { return std::nullopt; }
    bool ping() override { return true; }

    std::latch entered{1};
    std::latch release{1};
};

TEST_F(ServiceLimitsTest, AStopAnswersTheRequestInHandAndEndsTheRest) {
    HeldStore held;
    ServiceConfig c = config();
    c.http.idleTimeout = 60s;
    RunningService service(held, c);
    RawClient idle(service.port());
    RawClient busy(service.port());
    ASSERT_TRUE(busy.send("GET /coupon.php?action=use_coupon&code=ABCD2345&app=a.b HTTP/1.1\r\n"
                          "Host: x\r\n\r\n"));
    held.entered.wait();
    std::thread stopper([&] { service.stop(); });
    bool closed = false;
    EXPECT_EQ(idle.readAll(3s, closed), "");
    EXPECT_TRUE(closed) << "an idle connection was kept through the stop";
    held.release.count_down();
    std::string answer = busy.readAll(3s, closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << answer;
    EXPECT_TRUE(answer.ends_with("\r\n\r\n7")) << answer;
    EXPECT_TRUE(closed);
    stopper.join();
}

// A store whose every redemption fails with an error naming its code, and returns only once
// two redemptions have failed, so that both are in flight on two workers at once.
class TwoFailuresStore : public CouponStore {
public:
    AddResult add(const Coupon&) override { return AddResult::Failed; }
    Redeemed redeem(const std::string& code, const std::string&) override {
        setError(code + " failed");
        std::unique_lock lock(mutex_);
        ++failed_;
        arrived_.notify_all();
        // Bounded, so a service with one worker fails the test instead of hanging it.
        arrived_.wait_for(lock, 10s, [&] { return failed_ >= 2; });
        return {RedeemStatus::Failed, 0};
    }
    std::optional<Coupon> find(const std::string&) override { return std::nullopt; }
    bool ping() override { return true; }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    int failed_ = 0;
};

TEST_F(ServiceLimitsTest, EachFailedRequestIsLoggedWithItsOwnErrorWhenWorkersFailAtOnce) {
    TwoFailuresStore failing;
    std::mutex logMutex;
    std::vector<std::string> log;
    ServiceConfig c = config();
    c.http.workers = 2;
    c.log = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        log.push_back(line);
    };
    RunningService service(failing, c);
    auto redeem = [&](const std::string& code) {
        return service.get("/coupon.php?action=use_coupon&code=" + code + "&app=" + kApp).first;
    };
    std::thread other([&] { EXPECT_EQ(redeem("BBBB2345"), 500); });
    EXPECT_EQ(redeem("AAAA2345"), 500);
    other.join();
    service.stop();
    std::vector<std::string> errors;
    for (const std::string& line : log) {
        if (line.starts_with("coupon store: ")) errors.push_back(line);
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_EQ(errors, (std::vector<std::string>{"coupon store: AAAA2345 failed",
                                                "coupon store: BBBB2345 failed"}));
}

} // namespace
} // namespace wundo::service::test
