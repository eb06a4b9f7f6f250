// The command line of wundo-service: serving options and the add-code admin command.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/CouponStore.h"
#include "server/HttpServer.h"

namespace wundo::service {

// One option of the command line, as --help and the manual page show it.
struct OptionDoc {
    std::string_view name;    // "--port"
    std::string_view value;   // what follows it, "N"; empty for a switch
    std::string_view meaning; // one sentence with the default, in plain text
};

struct ServiceOptions {
    std::string bind = "127.0.0.1";
    int port = 8765;                     // 0 picks a free port
    std::string db = "wundo-service.db"; // an SQLite file or a postgresql:// URI
    int friendCoins = 10;                // granted by each redemption of a player's own code
    int friendUses = 5;                  // how many friends can redeem it
    CouponStore::Options store;          // --synchronous, --db-connections
    HttpLimits http; // --threads, --max-connections, --header-timeout, --idle-timeout
    // --workers; unset: 1 on SQLite, which takes one call at a time anyway (queued in order,
    // that is the shortest tail), and the --db-connections on PostgreSQL.
    std::optional<int> workers;
    int createBurst = 20;
    int createPerMinute = 10;
    bool trustProxy = false;
    std::string web; // the web build's page is served from this folder when set
    bool help = false;
    bool version = false; // --version: print it and exit

    // add-code CODE COINS USES [--app APP]
    bool addCode = false;
    std::string code;
    int coins = 0;
    int uses = 0;
    std::string app = "org.quenzolt.kip.wundo";

    // Reads the arguments after the program name; null with `error` set when they are wrong.
    static std::optional<ServiceOptions> parse(const std::vector<std::string>& args,
                                               std::string& error);

    // Every option parse() takes, in the order --help and the manual page list them.
    static std::span<const OptionDoc> table();

    // The command lines, printed after an error.
    static std::string usage();
    // The command lines and every option with its meaning, printed for --help.
    static std::string helpText();
};

} // namespace wundo::service
