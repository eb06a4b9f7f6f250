#include "server/ServiceOptions.h"

#include <charconv>
#include <climits>

#include "server/CodeGenerator.h"

namespace wundo::service {

namespace {

bool parseInt(const std::string& text, int min, int max, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

bool parseSeconds(const std::string& text, HttpLimits::Duration& out) {
    int seconds = 0;
    if (!parseInt(text, 1, 3600, seconds)) return false;
    out = std::chrono::seconds(seconds);
    return true;
}

} // namespace

const char* ServiceOptions::usage() {
    return "usage: wundo-service [--version] [--bind ADDR] [--port N] [--db FILE|URI] "
           "[--friend-coins N]\n"
           "                     [--friend-uses N] [--synchronous normal|full]\n"
           "                     [--db-connections N] [--threads N] [--workers N]\n"
           "                     [--max-connections N]\n"
           "                     [--header-timeout SECONDS] [--idle-timeout SECONDS]\n"
           "                     [--create-burst N] [--create-rate PER_MINUTE] [--trust-proxy]\n"
           "                     [--web DIR]\n"
           "       wundo-service [--db FILE|URI] [--app APP] add-code CODE COINS USES\n";
}

std::optional<ServiceOptions> ServiceOptions::parse(const std::vector<std::string>& args,
                                                    std::string& error) {
    ServiceOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--version") {
            options.version = true;
            continue;
        }
        if (name == "--trust-proxy") {
            options.trustProxy = true;
            continue;
        }
        if (name.rfind("--", 0) != 0) {
            positional.push_back(name);
            continue;
        }
        std::string value;
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            error = name + " needs a value";
            return std::nullopt;
        }
        bool ok = true;
        if (name == "--bind") {
            options.bind = value;
            ok = !value.empty();
        } else if (name == "--port") {
            ok = parseInt(value, 0, 65535, options.port);
        } else if (name == "--db") {
            options.db = value;
            ok = !value.empty();
        } else if (name == "--friend-coins") {
            ok = parseInt(value, 1, INT_MAX, options.friendCoins);
        } else if (name == "--friend-uses") {
            ok = parseInt(value, 1, INT_MAX, options.friendUses);
        } else if (name == "--synchronous") {
            ok = value == "normal" || value == "full";
            options.store.sync =
                value == "full" ? CouponStore::Sync::Full : CouponStore::Sync::Normal;
        } else if (name == "--db-connections") {
            ok = parseInt(value, 1, 1000, options.store.connections);
        } else if (name == "--threads") {
            ok = parseInt(value, 0, 1024, options.http.threads);
        } else if (name == "--workers") {
            int workers = 0;
            ok = parseInt(value, 0, 1024, workers);
            options.workers = workers;
        } else if (name == "--max-connections") {
            ok = parseInt(value, 1, 1000000, options.http.maxConnections);
        } else if (name == "--create-burst") {
            ok = parseInt(value, 1, 1000000, options.createBurst);
        } else if (name == "--create-rate") {
            ok = parseInt(value, 1, 1000000, options.createPerMinute);
        } else if (name == "--header-timeout") {
            ok = parseSeconds(value, options.http.headerTimeout);
        } else if (name == "--idle-timeout") {
            ok = parseSeconds(value, options.http.idleTimeout);
        } else if (name == "--web") {
            options.web = value;
            ok = !value.empty();
        } else if (name == "--app") {
            options.app = value;
            ok = CouponStore::isValidApp(value);
        } else {
            error = "unknown option " + name;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    if (positional.empty()) return options;
    if (positional[0] != "add-code") {
        error = "unknown command " + positional[0];
        return std::nullopt;
    }
    if (positional.size() != 4) {
        error = "add-code needs CODE COINS USES";
        return std::nullopt;
    }
    auto code = CodeGenerator::normalize(positional[1]);
    if (!code) {
        error = "a code is 8 letters and digits: " + positional[1];
        return std::nullopt;
    }
    if (!parseInt(positional[2], 1, INT_MAX, options.coins) ||
        !parseInt(positional[3], 1, INT_MAX, options.uses)) {
        error = "COINS and USES are whole numbers of at least 1";
        return std::nullopt;
    }
    options.addCode = true;
    options.code = *code;
    return options;
}

} // namespace wundo::service
