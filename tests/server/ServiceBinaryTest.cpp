// The built wundo-service program: its command line, the add-code command and a clean stop
// on SIGTERM.
#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "server/ServiceOptions.h"
#include "tests/server/ServiceTestSupport.h"

extern char** environ;

namespace wundo::service::test {
namespace {

const std::string kBinary = WUNDO_BINARY_DIR "/server/wundo-service";

// The program started with its stdout on a pipe and its stderr in a file.
class Process {
public:
    Process(std::vector<std::string> args, const std::string& errFile) {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        args.insert(args.begin(), kBinary);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, kBinary.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        out_ = fds[0];
    }
    ~Process() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) close(out_);
    }

    // The next line the program prints (without its newline), empty at end of output.
    std::string readLine() {
        std::string line;
        char c;
        while (read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }

    // Waits for the program to end; its exit code, or -1 when a signal ended it.
    int wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The exit code once the program has ended within `limit`; -2 when it is still running.
    int waitFor(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (pid_ > 0 && std::chrono::steady_clock::now() < until) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return pid_ > 0 ? -2 : -1;
    }

    void signal(int sig) const { kill(pid_, sig); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

int run(std::vector<std::string> args, const ScratchDir& dir) {
    Process process(std::move(args), dir.file("stderr.txt"));
    while (!process.readLine().empty()) {
    }
    return process.wait();
}

// The port the program names on its first line, or -1.
int bannerPort(Process& service) {
    const std::string banner = service.readLine();
    const auto colon = banner.rfind(':');
    EXPECT_NE(colon, std::string::npos) << banner;
    return colon == std::string::npos ? -1 : std::stoi(banner.substr(colon + 1));
}

TEST(ServiceBinary, SigtermAndSigintStopCleanlyAndKeepWhatWasAnswered) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        ScratchDir dir;
        const std::string db = dir.file("coupons.db");
        Process service({"--port", "0", "--db", db}, dir.file("stderr.txt"));
        const int port = bannerPort(service);
        ASSERT_GT(port, 0);
        httplib::Client cli("127.0.0.1", port);
        auto created = cli.Get("/coupon.php?action=create&app=org.quenzolt.kip.wundo");
        ASSERT_TRUE(created && created->status == 200);
        auto redeemed = cli.Get("/coupon.php?action=use_coupon&code=" + created->body +
                                "&app=org.quenzolt.kip.wundo");
        ASSERT_TRUE(redeemed);
        EXPECT_EQ(redeemed->body, "10");
        auto checkin = cli.Get("/checkin.php");
        ASSERT_TRUE(checkin);
        EXPECT_GT(std::stoll(checkin->body), 1700000000);

        service.signal(sig);
        EXPECT_EQ(service.wait(), 0);
        auto store = openStore(db);
        auto row = store->find(created->body);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->usesLeft, 4);
    }
}

TEST(ServiceBinary, SigtermStopsInTimeWhateverClientsDo) {
    ScratchDir dir;
    Process service({"--port", "0", "--db", dir.file("coupons.db"), "--header-timeout", "60",
                     "--idle-timeout", "60"},
                    dir.file("stderr.txt"));
    const int port = bannerPort(service);
    ASSERT_GT(port, 0);
    // Connections that would hold a worker for a minute each: trickling, idle, and kept
    // alive after an answer.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 20; ++i) {
        clients.push_back(std::make_unique<RawClient>(port));
        ASSERT_TRUE(clients.back()->send("GET /checkin.php HTTP/1.1\r\nHost"));
        clients.push_back(std::make_unique<RawClient>(port));
    }
    httplib::Client kept("127.0.0.1", port);
    kept.set_keep_alive(true);
    auto created = kept.Get("/coupon.php?action=create&app=org.quenzolt.kip.wundo");
    ASSERT_TRUE(created && created->status == 200);

    service.signal(SIGTERM);
    // Its stop grace is 1.5 s; twice that is plenty on a busy machine.
    EXPECT_EQ(service.waitFor(std::chrono::seconds(3)), 0);
    EXPECT_TRUE(openStore(dir.file("coupons.db"))->find(created->body));
}

TEST(ServiceBinary, ASecondServiceOnATakenPortExitsWithAMessage) {
    ScratchDir dir;
    Process first({"--port", "0", "--db", dir.file("a.db")}, dir.file("first.txt"));
    const int port = bannerPort(first);
    ASSERT_GT(port, 0);
    Process second({"--port", std::to_string(port), "--db", dir.file("b.db")},
                   dir.file("second.txt"));
    EXPECT_EQ(second.readLine(), "");
    EXPECT_EQ(second.wait(), 1);
    std::ifstream err(dir.file("second.txt"));
    std::string message((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(message.find("cannot listen on 127.0.0.1:" + std::to_string(port) +
                           ": Address already in use"),
              std::string::npos)
        << message;
    httplib::Client cli("127.0.0.1", port);
    auto res = cli.Get("/checkin.php");
    EXPECT_TRUE(res && res->status == 200);
}

using ServiceBinaryStoreTest = StoreTest;
WUNDO_STORE_TESTS(ServiceBinaryStoreTest);

TEST_P(ServiceBinaryStoreTest, AddCodeStoresAPromotionalCode) {
    ScratchDir dir;
    const std::string db = database->db();
    EXPECT_EQ(run({"--db", db, "add-code", "promo777", "25", "2"}, dir), 0);
    EXPECT_EQ(run({"--db", db, "add-code", "PROMO777", "99", "9"}, dir), 1); // exists
    EXPECT_EQ(run({"--db", db, "--app", "org.other", "add-code", "OTHER234", "5", "1"}, dir), 0);
    EXPECT_EQ(run({"--db", db, "add-code", "short", "25", "2"}, dir), 2);

    auto promo = store->find("PROMO777");
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->coins, 25);
    EXPECT_EQ(promo->usesLeft, 2);
    EXPECT_EQ(promo->app, kApp);
    RunningService service(*store, {});
    EXPECT_EQ(service.redeem("promo777"), "25");
    EXPECT_EQ(service.redeem("OTHER234"), "0");
    EXPECT_EQ(service.redeem("OTHER234", "org.other"), "5");
}

TEST(ServiceBinaryPostgres, TwoServicesOnOneDatabaseGrantACodeNoMoreThanItsUses) {
    if (std::string why = postgresUnavailable(); !why.empty()) GTEST_SKIP() << why;
    TestDatabase database(StoreKind::Postgres);
    ScratchDir dir;
    ASSERT_EQ(run({"--db", database.db(), "add-code", "RUSH2345", "10", "10"}, dir), 0);
    Process first({"--port", "0", "--db", database.db()}, dir.file("first.txt"));
    Process second({"--port", "0", "--db", database.db()}, dir.file("second.txt"));
    const std::vector<int> ports{bannerPort(first), bannerPort(second)};
    ASSERT_GT(ports[0], 0);
    ASSERT_GT(ports[1], 0);

    RedeemRush rush = redeemAtOnce("RUSH2345", 100, {ports[0], ports[1]});
    EXPECT_EQ(rush.granted, 10);
    EXPECT_EQ(rush.refused, 90);
    EXPECT_EQ(rush.other, 0);
    first.signal(SIGTERM);
    second.signal(SIGTERM);
    EXPECT_EQ(first.wait(), 0);
    EXPECT_EQ(second.wait(), 0);
    EXPECT_EQ(database.open()->find("RUSH2345")->usesLeft, 0);
}

TEST(ServiceOptions, ParsesServingOptionsAndTheAdminCommand) {
    std::string error;
    auto options = ServiceOptions::parse({"--bind",
                                          "0.0.0.0",
                                          "--port=0",
                                          "--db",
                                          "x.db",
                                          "--friend-coins",
                                          "3",
                                          "--friend-uses",
                                          "7",
                                          "--synchronous",
                                          "full",
                                          "--threads",
                                          "3",
                                          "--max-connections",
                                          "50",
                                          "--header-timeout",
                                          "2",
                                          "--idle-timeout=30",
                                          "--db-connections",
                                          "4",
                                          "--trust-proxy",
                                          "--workers",
                                          "0",
                                          "--create-burst",
                                          "2",
                                          "--create-rate",
                                          "30"},
                                         error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->bind, "0.0.0.0");
    EXPECT_EQ(options->port, 0);
    EXPECT_EQ(options->db, "x.db");
    EXPECT_EQ(options->friendCoins, 3);
    EXPECT_EQ(options->friendUses, 7);
    EXPECT_EQ(options->store.sync, CouponStore::Sync::Full);
    EXPECT_EQ(options->store.connections, 4);
    EXPECT_EQ(options->http.threads, 3);
    EXPECT_EQ(options->workers, 0);
    EXPECT_EQ(options->http.maxConnections, 50);
    EXPECT_EQ(options->http.headerTimeout, std::chrono::seconds(2));
    EXPECT_EQ(options->http.idleTimeout, std::chrono::seconds(30));
    EXPECT_TRUE(options->trustProxy);
    EXPECT_EQ(options->createBurst, 2);
    EXPECT_EQ(options->createPerMinute, 30);
    EXPECT_FALSE(options->addCode);

    options = ServiceOptions::parse({"add-code", "abcd2345", "40", "100"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->addCode);
    EXPECT_EQ(options->code, "ABCD2345");
    EXPECT_EQ(options->coins, 40);
    EXPECT_EQ(options->uses, 100);
    EXPECT_EQ(options->app, kApp);

    const std::vector<std::vector<std::string>> wrong{
        {"--port", "65536"},
        {"--port", "12x"},
        {"--port"},
        {"--friend-coins", "0"},
        {"--friend-uses", "-1"},
        {"--synchronous", "off"},
        {"--header-timeout", "0"},
        {"--max-connections", "0"},
        {"--create-rate", "0"},
        {"--app", "a b"},
        {"--color"},
        {"serve"},
        {"add-code", "ABCD2345", "40"},
        {"add-code", "ABCD-345", "40", "1"},
        {"add-code", "ABCD2345", "0", "1"},
    };
    for (const auto& args : wrong) {
        error.clear();
        EXPECT_FALSE(ServiceOptions::parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

TEST(ServiceOptions, EveryOptionInTheTableIsOneParseTakes) {
    for (const OptionDoc& o : ServiceOptions::table()) {
        std::vector<std::string> args{std::string(o.name)};
        if (!o.value.empty()) args.push_back("1");
        std::string error;
        ServiceOptions::parse(args, error);
        EXPECT_FALSE(error.starts_with("unknown option")) << o.name;
    }
}

// --help names every option, and the installed manual page (written from the same table)
// describes each one it names.
TEST(ServiceBinary, TheManualPageListsEveryOptionOfHelp) {
    ScratchDir dir;
    Process help({"--help"}, dir.file("stderr.txt"));
    std::string text;
    // Blank lines read as empty too, so read past the end: once there, every line is empty.
    for (int i = 0; i < 200; ++i) text += help.readLine() + "\n";
    EXPECT_EQ(help.wait(), 0);
    std::ifstream file(WUNDO_BINARY_DIR "/server/wundo-service.8");
    ASSERT_TRUE(file) << "the manual page was not written";
    std::stringstream page;
    page << file.rdbuf();
    std::set<std::string> named;
    for (std::size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at)) {
        std::size_t end = at + 2;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-')) {
            ++end;
        }
        named.insert(text.substr(at, end - at));
        at = end;
    }
    EXPECT_EQ(named.size(), ServiceOptions::table().size());
    for (const std::string& option : named) {
        std::string roff;
        for (char c : option) roff += c == '-' ? "\\-" : std::string(1, c);
        // Each option starts an entry of the list, right after .TP.
        const bool listed = page.str().find(".TP\n.B " + roff) != std::string::npos ||
                            page.str().find(".TP\n.BI " + roff + " ") != std::string::npos;
        EXPECT_TRUE(listed) << option;
    }
}

} // namespace
} // namespace wundo::service::test
