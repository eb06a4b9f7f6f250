/*
 * Turns the command line into a ServiceOptions and prints the help for it. parse walks the
 * arguments once, storing checked option values and collecting the other words, and afterwards
 * reads those words as the add-code command. usage and helpText are both built from the one option
 * table, which parse does not consult: a new option needs a table entry for its help and a branch
 * in parse to be accepted.
 */
#include "server/ServiceOptions.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "server/CodeGenerator.h"

namespace wundo::service {

namespace {

// The whole text has to be a number within min and max. from_chars skips no blanks and takes no
// plus sign, so " 5" and "+5" fail; "80x" stops at the x, short of the end, and fails too. A
// number too large for int is reported in ec. On failure `out` keeps its value.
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

// The defaults named in these texts are plain words, separate from the initial values in
// ServiceOptions; changing one means changing the other.
constexpr OptionDoc kOptions[] = {
    {"--bind", "ADDR", "The address to listen on (default 127.0.0.1)."},
    {"--port", "N", "The port (default 8765); 0 takes a free one, named on the first line."},
    {"--db", "FILE|URI",
     "The SQLite file, created when missing (default wundo-service.db), or a PostgreSQL "
     "connection URI, postgresql://..."},
    {"--friend-coins", "N", "Coins each redemption of a created code grants (default 10)."},
    {"--friend-uses", "N", "Redemptions a created code allows (default 5)."},
    {"--synchronous", "normal|full",
     "How a commit reaches the disk: full survives a power loss, normal only a crash of the "
     "service (default normal on SQLite, full on PostgreSQL)."},
    {"--db-connections", "N", "PostgreSQL: connections held open at most, 1 to 1000 (default 8)."},
    {"--threads", "N",
     "Event loops running the connections; 0 takes half the processors, 1 to 8 (default 0)."},
    {"--workers", "N",
     "Threads for the requests that call the store, taken in order of arrival; 0 runs them on "
     "the loops (default 1 on SQLite, --db-connections on PostgreSQL)."},
    {"--max-connections", "N",
     "Open connections at most; one more is answered 503 and closed (default 1024)."},
    {"--header-timeout", "SECONDS",
     "From a request's first byte to the end of its headers, 1 to 3600 (default 5)."},
    {"--idle-timeout", "SECONDS",
     "How long a kept-alive connection may wait for its next request, 1 to 3600 (default 10)."},
    {"--create-burst", "N", "Codes one client address may create at once (default 20)."},
    {"--create-rate", "PER_MINUTE",
     "Codes one client address may create a minute after that (default 10)."},
    {"--trust-proxy", "",
     "Take the client address from the last address of X-Forwarded-For, as the proxy in front "
     "wrote it; only when the service can be reached through that proxy alone."},
    {"--web", "DIR", "Also serve the web build's page from DIR."},
    {"--app", "APP", "With add-code: the app the code is for (default org.quenzolt.kip.wundo)."},
    {"--version", "", "Print the version and exit."},
    {"--help", "", "Print the command lines and these options, and exit (also -h)."},
};

// The span points at a static array, so it stays valid for the whole run.
std::span<const OptionDoc> ServiceOptions::table() {
    return kOptions;
}

std::string ServiceOptions::usage() {
    // The serving options, wrapped; --app belongs to add-code's line.
    const std::string lead = "usage: wundo-service";
    std::string text = lead;
    std::size_t column = text.size();
    for (const OptionDoc& o : kOptions) {
        if (o.name == "--app" || o.name == "--help") continue;
        std::string item =
            " [" + std::string(o.name) + (o.value.empty() ? "" : " " + std::string(o.value)) + "]";
        // The lead fills 20 columns. The items through --friend-coins bring the line to 80, and
        // --friend-uses with its 18 would make 98, so it starts a new line. Each item begins with
        // a space, which sets it under the first option above.
        if (column + item.size() > 96) {
            text += "\n" + std::string(lead.size(), ' ');
            column = lead.size();
        }
        text += item;
        column += item.size();
    }
    return text + "\n       wundo-service [--db FILE|URI] [--app APP] add-code CODE COINS USES\n";
}

std::string ServiceOptions::helpText() {
    constexpr std::size_t kIndent = 28;
    std::string text = usage() + "\noptions:\n";
    for (const OptionDoc& o : kOptions) {
        std::string left = "  " + std::string(o.name);
        if (!o.value.empty()) left += " " + std::string(o.value);
        // Pads to 28 columns but keeps at least two spaces: "--port N" is filled up to 28, while
        // "--synchronous normal|full", 27 long with its indent, becomes 29.
        left.resize(std::max<std::size_t>(left.size() + 2, kIndent), ' ');
        // The meaning wrapped at 96 columns, its further lines under its first.
        std::string line = left;
        std::string_view rest = o.meaning;
        while (!rest.empty()) {
            const std::size_t space = rest.find(' ');
            // For the last word `space` is npos, and substr then takes all that is left.
            const std::string_view word = rest.substr(0, space);
            // Wraps only when the line already holds a word, so a word too long for any line is
            // still printed and the loop moves on. The 1 is the space before the word; a line of
            // exactly 96 is kept.
            if (line.size() > left.size() && line.size() + 1 + word.size() > 96) {
                text += line + "\n";
                line = std::string(kIndent, ' ');
            } else if (line.size() > left.size()) {
                line += ' ';
            }
            line += word;
            rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
        }
        text += line + "\n";
    }
    return text;
}

// Reads from left to right, so a repeated option keeps its last value, and the first error ends
// the reading. Help and version are only noted: the arguments after them are still checked, so
// "--help --port x" is an error.
std::optional<ServiceOptions> ServiceOptions::parse(const std::vector<std::string>& args,
                                                    std::string& error) {
    ServiceOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        // The switches are compared whole, before any split at '='. "--help=1" therefore misses
        // them and ends as an unknown option.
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
        // Only two dashes make an option. A word such as "-5" is kept as positional and judged
        // with the command's arguments below.
        if (name.rfind("--", 0) != 0) {
            positional.push_back(name);
            continue;
        }
        std::string value;
        // Splits at the first '=', so later ones stay in the value, as in a connection URI with
        // parameters.
        if (auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like: "--port --help" is a bad value
            // for --port, not a request for help. Advancing i keeps the loop from reading it
            // again.
            value = args[++i];
        } else {
            error = name + " needs a value";
            return std::nullopt;
        }
        bool ok = true;
        if (name == "--bind") {
            // Values may be stored before they are checked, here and in later branches, because a
            // failed check returns nullopt and drops the whole options object.
            options.bind = value;
            ok = !value.empty();
        } else if (name == "--port") {
            ok = parseInt(value, 0, 65535, options.port);
        } else if (name == "--db") {
            options.db = value;
            ok = !value.empty();
        } else if (name == "--friend-coins") {
            // At least 1, since the coupon table accepts only coins above zero and a created code
            // would otherwise fail at its insert.
            ok = parseInt(value, 1, INT_MAX, options.friendCoins);
        } else if (name == "--friend-uses") {
            ok = parseInt(value, 1, INT_MAX, options.friendUses);
        } else if (name == "--synchronous") {
            ok = value == "normal" || value == "full";
            // An option not given leaves sync unset, which lets the store choose its own default;
            // SQLite takes Normal.
            options.store.sync =
                value == "full" ? CouponStore::Sync::Full : CouponStore::Sync::Normal;
        } else if (name == "--db-connections") {
            ok = parseInt(value, 1, 1000, options.store.connections);
        } else if (name == "--threads") {
            ok = parseInt(value, 0, 1024, options.http.threads);
        } else if (name == "--workers") {
            // parseInt needs a plain int to write to. Storing the result marks the option as
            // given, so an explicit 0 stays distinct from unset, which selects the default for the
            // database.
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
        // One message serves every branch above; `name` has already lost any "=value" part.
        if (!ok) {
            error = "bad value for " + name + ": " + value;
            return std::nullopt;
        }
    }
    // Judged after all the arguments are read, so options may stand before, between or after the
    // words of add-code.
    if (positional.empty()) return options;
    if (positional[0] != "add-code") {
        error = "unknown command " + positional[0];
        return std::nullopt;
    }
    // The count of 4 includes the word add-code itself.
    if (positional.size() != 4) {
        error = "add-code needs CODE COINS USES";
        return std::nullopt;
    }
    // The normalized form is what gets stored in the options, as in create and useCoupon, so that
    // a code typed here matches when a player redeems it.
    auto code = CodeGenerator::normalize(positional[1]);
    if (!code) {
        error = "a code is 8 letters and digits: " + positional[1];
        return std::nullopt;
    }
    // The minimum of 1 also turns away negative numbers, which reach this point because a single
    // dash does not make an option.
    if (!parseInt(positional[2], 1, INT_MAX, options.coins) ||
        !parseInt(positional[3], 1, INT_MAX, options.uses)) {
        error = "COINS and USES are whole numbers of at least 1";
        return std::nullopt;
    }
    // Set only after the code and both numbers have passed, so addCode being true means those
    // fields are filled.
    options.addCode = true;
    options.code = *code;
    return options;
}

} // namespace wundo::service
