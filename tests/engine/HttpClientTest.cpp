/*
 * Sends requests through the HTTP client to loopback servers and silent ports and checks what its
 * callbacks report. A sent request is worked on in the background, and its callback runs on the
 * main thread when the main queue is drained. A test therefore sends, drains until pendingCount()
 * falls to zero, and then looks at the Reply its callback filled in. The engine context and client
 * are new in each test, while the plain HTTP server is static and shared by the HttpTest cases. A
 * Reply must stay in place until the drain is over, since the callback writes to it by reference.
 */
#include "engine/platform/HttpClient.h"
#include "ServicesTestSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/Director.h"
#include "engine/platform/EngineContext.h"
#include "tests/support/SilentPort.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

using namespace std::chrono_literals;
using sugar::HttpClient;
using sugar::HttpRequest;
using sugar::HttpResponse;

namespace {

// A screen-like object whose lifetime the tests watch.
struct Screen : sugar::Ref {
    // Number of living screens. The tests expect it to be back at 0 when they end, so a screen
    // leaked by one test would also upset the counts in a later one.
    static int alive;
    Screen() { ++alive; }
    ~Screen() override { --alive; }
};
int Screen::alive = 0;

// What a callback took from its response. The code starts at -1, so a reply that did not come can
// be told from a failed transfer, for which the tests expect 0.
struct Reply {
    bool arrived = false;
    bool succeeded = false;
    long code = -1;
    std::string body, error, tag;
};

// A body of 5 MiB and 17 bytes, the same at each call, so a test can rebuild what the server sent.
// The letter moves on by 7 per byte and by one more per 4096 bytes: index 0 gives 'a', index 1 'h'
// and index 4096 'v', where the step of 7 alone would give 'u'.
std::string bigBody() {
    std::string s(5 * 1024 * 1024 + 17, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
    return s;
}

// The client alone (a fresh one in each test's engine context), with nothing listening: what
// the tests that fork need, since a child forked while another thread is starting up or
// allocating can be left with a lock no thread will ever release (the sanitizer builds'
// allocator has no fork handling).
class HttpClientTest : public ::testing::Test {
protected:
    // Runs before the fixture's members are destroyed, so what is left in the pool is released
    // while the engine context still exists.
    void TearDown() override { sugar::AutoreleasePool::current().drain(); }

    // Runs the main queue until every request has been answered (bounded).
    bool drainUntilIdle() {
        // Callbacks run inside drain(), so the count can fall only while this loop turns. The
        // deadline makes a request that is not answered a failed assertion instead of a test that
        // hangs.
        auto deadline = std::chrono::steady_clock::now() + 30s;
        while (client->pendingCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            sugar::MainQueue::drain();
            std::this_thread::yield();
        }
        return true;
    }

    // Declared before the client pointer because members are initialised in order: getInstance()
    // must find this test's context in place.
    sugar::EngineContext engine;
    HttpClient* client = HttpClient::getInstance();
};

// The client against a loopback server of the tests' own.
class HttpTest : public HttpClientTest {
protected:
    // Starts the shared server. The handlers are registered before the listening thread exists,
    // and the port is bound before it too, so url() has a real port number as soon as the set-up
    // ends.
    static void SetUpTestSuite() {
        server = new httplib::Server();
        // One request per connection: a connection kept open after its reply would hold on to one
        // of the server's worker threads.
        server->set_keep_alive_max_count(1);
        server->Get("/ok", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_param_value("i"), "text/plain");
        });
        server->Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_param_value("code"), "text/plain");
        });
        // The digits in the path become the status, so /status/404 answers 404. The body is set
        // for each status, which lets the test see that error replies keep theirs.
        server->Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("status body", "text/plain");
        });
        server->Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(bigBody(), "application/octet-stream");
        });
        // 100 MB with no length announced, made as it is sent.
        server->Get("/endless", [](const httplib::Request&, httplib::Response& res) {
            // The library calls the provider again and again with the number of bytes sent so far.
            // At 64 KiB a call, 1600 calls reach 100 MiB and the next one ends the reply. Being
            // chunked, it carries no Content-Length, so a client can find it too large only by
            // counting what arrives.
            res.set_chunked_content_provider("text/plain",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 static const std::string chunk(64 * 1024, '7');
                                                 if (offset >= 100u * 1024 * 1024) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        // One byte every half second, for ever.
        server->Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            // Bytes keep coming, so a limit on silence alone would not stop this reply; it takes a
            // limit on the whole transfer. A write to a client that has hung up returns false,
            // which ends the provider.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(500ms);
                return sink.write("1", 1);
            });
        });
        // The system picks a free port, so test runs side by side do not collide.
        port = server->bind_to_any_port("127.0.0.1");
        thread = new std::thread([] { server->listen_after_bind(); });
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!server->is_running() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        ASSERT_TRUE(server->is_running());
    }
    // stop() makes listen_after_bind() return; without it join() would wait for ever. The server
    // is deleted last because the thread uses it until then.
    static void TearDownTestSuite() {
        server->stop();
        thread->join();
        delete thread;
        delete server;
    }
    static std::string url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    // Sends a GET whose reply lands in `reply`.
    void get(const std::string& address, Reply& reply, sugar::Ref* target = nullptr,
             const std::string& tag = "") {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(address);
        request->setTag(tag);
        // The reply is captured by reference and filled in during a later drain. Callers with
        // several replies size their vector before the first send, since growing it afterwards
        // would move the elements from under the callbacks.
        request->setResponseCallback(target, [&reply](HttpClient*, HttpResponse* r) {
            EXPECT_FALSE(reply.arrived) << "a second callback";
            EXPECT_TRUE(sugar::MainQueue::isMainThread());
            reply = {true,      r->succeeded(), r->responseCode(),
                     r->body(), r->errorText(), r->request()->tag()};
        });
        client->send(request);
    }

    static httplib::Server* server;
    static std::thread* thread;
    static int port;
};
httplib::Server* HttpTest::server = nullptr;
std::thread* HttpTest::thread = nullptr;
int HttpTest::port = 0;

TEST_F(HttpTest, RepliesCarryStatusBodyAndSuccess) {
    struct Case {
        std::string path;
        bool succeeded;
        long code;
        std::string body;
        std::string error;
    };
    // A status outside the 200s counts as a failure but keeps its code and body. The 204 reply
    // comes without the body its handler set, as HTTP allows none there, and the unknown path gets
    // the server's own empty 404.
    const Case cases[] = {
        {"/ok?i=1", true, 200, "hello 1", ""},
        {"/status/204", true, 204, "", ""},
        {"/status/404", false, 404, "status body", "HTTP 404"},
        {"/status/500", false, 500, "status body", "HTTP 500"},
        {"/nothing/here", false, 404, "", "HTTP 404"},
    };
    std::vector<Reply> replies(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) get(url(cases[i].path), replies[i]);
    // Requests count as pending until their callbacks have run, and nothing has been drained yet,
    // so the count is five however fast the server answered.
    EXPECT_EQ(client->pendingCount(), static_cast<int>(std::size(cases)));
    ASSERT_TRUE(drainUntilIdle());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].path);
        EXPECT_TRUE(replies[i].arrived);
        EXPECT_EQ(replies[i].succeeded, cases[i].succeeded);
        EXPECT_EQ(replies[i].code, cases[i].code);
        EXPECT_EQ(replies[i].body, cases[i].body);
        EXPECT_EQ(replies[i].error, cases[i].error);
    }
}

TEST_F(HttpTest, TransferFailuresAreReportedAsFailures) {
    SilentPort refusing(false);
    SilentPort silent(true);
    // Short limits let the silent port time out long before the 30 seconds drainUntilIdle()
    // allows.
    client->setConnectTimeout(300ms);
    client->setTotalTimeout(300ms);
    Reply refused, timedOut, badUrl, otherScheme;
    get(refusing.url("/checkin.php"), refused);
    get(silent.url("/checkin.php"), timedOut);
    get("", badUrl);
    get("file:///etc/hostname", otherScheme);
    ASSERT_TRUE(drainUntilIdle());
    // None of the four got an HTTP answer, so the code is 0 and the error text says why. A reply
    // such as 404 would fail too, but with its own code.
    for (const Reply* r : {&refused, &timedOut, &badUrl, &otherScheme}) {
        EXPECT_TRUE(r->arrived);
        EXPECT_FALSE(r->succeeded);
        EXPECT_EQ(r->code, 0);
        EXPECT_NE(r->error, "");
        EXPECT_EQ(r->body, "");
    }
    EXPECT_NE(timedOut.error.find("timed out"), std::string::npos) << timedOut.error;
}

// A body up to the cap arrives whole; one byte more, or a reply that never ends, fails as a
// transfer, its body dropped; so does one that trickles in past the time allowed.
TEST_F(HttpTest, RepliesOverTheCapOrTooSlowFail) {
    // The limits change between sends with no drain between them, so the test relies on each
    // request keeping the limits in force when it was sent.
    EXPECT_EQ(client->maxBodyBytes(), 64u * 1024);
    const size_t size = bigBody().size();
    Reply atCap, overCap, endless, trickle;
    client->setMaxBodyBytes(size);
    get(url("/big"), atCap);
    client->setMaxBodyBytes(size - 1);
    get(url("/big"), overCap);
    client->setMaxBodyBytes(HttpClient::kDefaultMaxBodyBytes);
    get(url("/endless"), endless);
    // Set after the other three are sent, so it bounds the trickle alone. At one byte every 500
    // ms, about two bytes arrive before the 1200 ms are over.
    client->setTotalTimeout(1200ms);
    get(url("/trickle"), trickle);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(drainUntilIdle());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);

    ASSERT_TRUE(atCap.succeeded) << atCap.error;
    // Compared inside EXPECT_TRUE so that a mismatch prints the size and not two bodies of 5 MiB.
    EXPECT_TRUE(atCap.body == bigBody()) << "size " << atCap.body.size();
    for (const Reply* r : {&overCap, &endless}) {
        EXPECT_FALSE(r->succeeded);
        EXPECT_EQ(r->body, "");
        EXPECT_NE(r->error.find("larger than"), std::string::npos) << r->error;
    }
    EXPECT_FALSE(trickle.succeeded);
    EXPECT_EQ(trickle.body, "");
    EXPECT_NE(trickle.error.find("timed out"), std::string::npos) << trickle.error;
}

// https works against a server whose certificate a trusted authority signed, and fails when
// no trusted authority did.
TEST_F(HttpClientTest, HttpsChecksTheServersCertificate) {
    const std::string tls = std::string(WUNDO_SOURCE_DIR) + "/tests/engine/data/tls/";
    httplib::SSLServer server((tls + "server.pem").c_str(), (tls + "server.key").c_str());
    ASSERT_TRUE(server.is_valid());
    server.Get("/checkin.php", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("1800000000", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    // The thread uses the local server by reference, so it has to be joined before this function
    // returns.
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
    const std::string address = "https://127.0.0.1:" + std::to_string(port) + "/checkin.php";

    Reply trusted, untrusted;
    // Sends one request and drains until it is answered, so the first is finished before the
    // certificate authorities change for the second.
    auto get = [&](Reply& reply) {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(address);
        request->setResponseCallback(nullptr, [&reply](HttpClient*, HttpResponse* r) {
            reply = {true, r->succeeded(), r->responseCode(), r->body(), r->errorText(), ""};
        });
        client->send(request);
        EXPECT_TRUE(drainUntilIdle());
    };
    client->setCertificateAuthorities(tls + "ca.pem");
    get(trusted);
    client->setCertificateAuthorities("");
    get(untrusted);
    // The client stops its work first, then the server stops listening, which lets join() return.
    client->shutdown();
    server.stop();
    thread.join();

    EXPECT_TRUE(trusted.succeeded) << trusted.error;
    EXPECT_EQ(trusted.body, "1800000000");
    EXPECT_FALSE(untrusted.succeeded);
    EXPECT_EQ(untrusted.body, "");
    // Looks for the reason as well as the failure: a refused connection would fail too, but would
    // say nothing about the certificate check.
    EXPECT_NE(untrusted.error.find("certificate"), std::string::npos) << untrusted.error;
}

TEST_F(HttpTest, TargetDroppedBeforeTheReplyIsKeptUntilItsCallbackRan) {
    auto* screen = new Screen();
    int aliveInCallback = 0;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url("/ok?i=7"));
    request->setTag("no");
    request->setResponseCallback(screen, [&](HttpClient*, HttpResponse* r) {
        // Counted inside the callback, because the screen has to be alive while it runs and gone
        // once the drain is over.
        aliveInCallback = Screen::alive;
        EXPECT_EQ(r->request()->target(), screen);
        EXPECT_EQ(r->request()->tag(), "no");
        EXPECT_EQ(r->body(), "hello 7");
    });
    client->send(request);
    screen->release(); // the screen closed: only the client holds it now
    // Empties the pool as well, so a release still waiting there cannot be what keeps the screen
    // alive in the next check.
    sugar::AutoreleasePool::current().drain();
    EXPECT_EQ(Screen::alive, 1);
    ASSERT_TRUE(drainUntilIdle());
    EXPECT_EQ(aliveInCallback, 1);
    EXPECT_EQ(Screen::alive, 0);
}

TEST_F(HttpTest, ManyRequestsAtOnceEachGetTheirOwnReply) {
    constexpr int kCount = 64;
    // The index goes into the query and the tag and comes back in the body and the tag, so replies
    // that got mixed up would show.
    std::vector<Reply> replies(kCount);
    auto* screen = new Screen();
    for (int i = 0; i < kCount; ++i)
        get(url("/ok?i=" + std::to_string(i)), replies[i], screen, "r" + std::to_string(i));
    // One reference from new and one for each of the 64 requests under way: 65.
    EXPECT_EQ(screen->referenceCount(), 1u + kCount);
    ASSERT_TRUE(drainUntilIdle());
    for (int i = 0; i < kCount; ++i) {
        EXPECT_TRUE(replies[i].succeeded) << i << ": " << replies[i].error;
        EXPECT_EQ(replies[i].body, "hello " + std::to_string(i));
        EXPECT_EQ(replies[i].tag, "r" + std::to_string(i));
    }
    // The references taken for the requests are given back once their callbacks have run, so the
    // release() below frees the screen.
    EXPECT_EQ(screen->referenceCount(), 1u);
    screen->release();
}

TEST_F(HttpTest, ShutdownCancelsWhatIsUnderWayAndSendingWorksAfterwards) {
    SilentPort silent(true);
    auto* screen = new Screen();
    Reply hanging;
    get(silent.url("/coupon.php"), hanging, screen);
    screen->release();
    // Ends the transfer but does not run the callback itself. The caller still gets one failed
    // reply through the main queue, and the screen lives until then.
    client->shutdown();
    EXPECT_EQ(client->pendingCount(), 1); // cancelled, delivered at the next drain
    ASSERT_TRUE(drainUntilIdle());
    EXPECT_TRUE(hanging.arrived);
    EXPECT_FALSE(hanging.succeeded);
    EXPECT_NE(hanging.error.find("cancelled"), std::string::npos) << hanging.error;
    EXPECT_EQ(Screen::alive, 0);

    // The same client pointer is used again, so shutdown() must leave the client able to start
    // work anew.
    Reply after;
    get(url("/ok?i=2"), after);
    ASSERT_TRUE(drainUntilIdle());
    EXPECT_EQ(after.body, "hello 2");
}

TEST_F(HttpTest, ReplyIsHandledByTheNextFrame) {
    auto* director = sugar::Director::getInstance();
    Reply reply;
    get(url("/ok?i=3"), reply);
    // Bounded wait for the worker: the reply has reached the main thread's queue.
    auto deadline = std::chrono::steady_clock::now() + 30s;
    // Looks at the queue without draining it: the reply has arrived, yet its callback must wait
    // for stepFrame().
    while (sugar::MainQueue::pending() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_GT(sugar::MainQueue::pending(), 0);
    EXPECT_FALSE(reply.arrived) << "handled before any frame ran";
    director->stepFrame();
    EXPECT_TRUE(reply.arrived);
    EXPECT_EQ(reply.body, "hello 3");
    EXPECT_EQ(client->pendingCount(), 0);
}

// The game quits (returns from main) while a request hangs: the process ends at once, the
// screen waiting on the reply is freed, and no callback runs into the half torn-down game.
TEST_F(HttpClientTest, QuittingWithARequestUnderWayEndsCleanly) {
    client->shutdown(); // the child must start its own worker: threads do not survive fork()
    ASSERT_TRUE(drainUntilIdle());
    SilentPort silent(true);
    // The child reports through this pipe, since its memory is its own after fork(): "freed " when
    // the screen dies, "called " if the callback runs.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        ::alarm(30); // a hang at exit ends in SIGALRM
        // Writes straight to the descriptor, so the report does not depend on a stream being
        // flushed while the process shuts down.
        struct Watched : sugar::Ref {
            explicit Watched(int fd) : fd(fd) {}
            ~Watched() override { (void)!::write(fd, "freed ", 6); }
            int fd;
        };
        {
            // The game's engine context, which ends as main returns.
            sugar::EngineContext game;
            HttpClient* http = HttpClient::getInstance();
            // Far longer than the 30 second alarm, so a timeout cannot end the request and hide a
            // quit that waits for it.
            http->setTotalTimeout(std::chrono::hours(1));
            auto* screen = new Watched(pipeFds[1]);
            HttpRequest* request = HttpRequest::create();
            request->setUrl(silent.url("/checkin.php"));
            int fd = pipeFds[1];
            request->setResponseCallback(
                screen, [fd](HttpClient*, HttpResponse*) { (void)!::write(fd, "called ", 7); });
            http->send(request);
            screen->release();
            sugar::AutoreleasePool::current().drain();
        }
        // Runs exit handlers and static destructors as a return from main would, and keeps the
        // child from going on through the parent's test code.
        std::exit(0);
    }
    ::close(pipeFds[1]);
    // Reads until end of file, which comes when the last write end is closed. The parent had to
    // close its own copy first, or this loop would not end after the child has gone.
    std::string heard;
    char buf[64];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) heard.append(buf, n);
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // An exact match: the screen was freed once and the callback did not run.
    EXPECT_EQ(heard, "freed ");
}

TEST_F(HttpTest, EscapedQueryValueArrivesAsTyped) {
    // Typed value and its escaped form. In "a b&c=d" a bare & would end the parameter early, so it
    // becomes %26; the Chinese character becomes its three UTF-8 bytes. The server decodes the
    // value and echoes it, which checks the round trip as well as the escaping.
    const std::pair<std::string, std::string> cases[] = {
        {"AB12cd90", "AB12cd90"},
        {"a b&c=d", "a%20b%26c%3Dd"},
        {"../x?#", "..%2Fx%3F%23"},
        {"糖", "%E7%B3%96"},
        {"", ""},
    };
    std::vector<Reply> replies(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(HttpClient::escape(cases[i].first), cases[i].second);
        get(url("/echo?action=use_coupon&code=" + HttpClient::escape(cases[i].first)), replies[i]);
    }
    ASSERT_TRUE(drainUntilIdle());
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(replies[i].body, cases[i].first);
}

} // namespace
