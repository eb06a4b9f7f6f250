// The coupon table in PostgreSQL, over a small pool of libpq connections, so that several
// services can share one database.
#include <condition_variable>
#include <cstdlib>
#include <vector>

#include <libpq-fe.h>

#include "server/StoreBackends.h"

namespace wundo::service {

namespace {

// Schema versions in order; the table wundo_schema holds how many of them the database has.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE IF NOT EXISTS coupons (
    code       text PRIMARY KEY,
    app        text NOT NULL,
    coins      integer NOT NULL CHECK (coins > 0),
    uses_left  integer NOT NULL CHECK (uses_left >= 0),
    created_at bigint NOT NULL
);
)sql",
};
// migrate() steps through kMigrations up to kSchemaVersion, so an entry added without raising the
// version, or the reverse, must not compile.
static_assert(std::size(kMigrations) == CouponStore::kSchemaVersion);

// Taken by whichever service migrates, so instances starting together take turns.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(7236152)";

// A statement prepared once per connection and then run by its name; params must equal both the $n
// placeholders and the number of values given to run().
struct Prepared {
    const char* name;
    const char* sql;
    int params;
};
// A code already in the table is no error here: the insert touches zero rows, which add() reports
// as Exists.
constexpr Prepared kInsert{"wundo_insert",
                           "INSERT INTO coupons (code, app, coins, uses_left, created_at) "
                           "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (code) DO NOTHING",
                           5};
// Check and decrement are one statement, so two services redeeming the last use cannot both win:
// the second waits for the row, finds uses_left at 0 and gets no row back.
constexpr Prepared kRedeem{"wundo_redeem",
                           "UPDATE coupons SET uses_left = uses_left - 1 "
                           "WHERE code = $1 AND app = $2 AND uses_left > 0 RETURNING coins",
                           2};
// find() reads these columns by position, so their order must stay in step with it.
constexpr Prepared kFind{"wundo_find",
                         "SELECT code, app, coins, uses_left, created_at FROM coupons "
                         "WHERE code = $1",
                         1};
constexpr Prepared kStatements[] = {kInsert, kRedeem, kFind};

struct ResultDeleter {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// libpq ends its messages with a newline, which would break up the error texts built from them.
std::string trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// libpq returns a null result when it cannot even build one, for instance out of memory; that
// counts as a failure. COMMAND_OK is for statements without rows, TUPLES_OK for those that return
// some, even zero.
bool succeeded(const Result& result) {
    if (!result) return false;
    ExecStatusType status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// Each call borrows a connection through a Lease, which may wait for a free one, and runs its
// statement on it. Connections are opened on first use, up to capacity_, and a broken one is
// replaced by a later call.
class PostgresStore final : public CouponStore {
public:
    PostgresStore(std::string uri, Sync sync, int connections)
        : uri_(std::move(uri)), sync_(sync), capacity_(connections) {}
    // Closes only the pooled connections, so no call may still hold a lease at this point.
    ~PostgresStore() override {
        for (Connection& c : idle_) PQfinish(c.pg);
    }

    // One connection opened and the schema brought up to date; an empty string when ready.
    std::string setUp();

    AddResult add(const Coupon& coupon) override;
    Redeemed redeem(const std::string& code, const std::string& app) override;
    std::optional<Coupon> find(const std::string& code) override;
    bool ping() override;

private:
    // A plain handle that closes nothing by itself: it belongs to the pool or to one lease. The
    // prepared flag travels with it because prepared statements live in the database session.
    struct Connection {
        PGconn* pg = nullptr;
        bool prepared = false;
    };

    // A connection taken from the pool for one call and given back after it.
    class Lease {
    public:
        explicit Lease(PostgresStore& store) : store_(store), conn_(store.take()) {}
        ~Lease() { store_.giveBack(conn_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        // The connection, ready for the prepared statements; null when none can be had.
        PGconn* get() { return store_.ready(conn_) ? conn_.pg : nullptr; }

    private:
        PostgresStore& store_;
        Connection conn_;
    };

    Connection take();
    void giveBack(Connection conn);
    bool ready(Connection& conn);
    PGconn* connect();
    Result run(PGconn* pg, const Prepared& statement, const std::vector<std::string>& values);
    Result exec(PGconn* pg, const char* sql);
    std::string migrate(PGconn* pg);

    const std::string uri_;
    const Sync sync_;
    const int capacity_;
    // Guards idle_ and open_; never held while connecting or running a query.
    std::mutex poolMutex_;
    std::condition_variable returned_;
    std::vector<Connection> idle_;
    int open_ = 0; // connections in the pool or lent out
};

PGconn* PostgresStore::connect() {
    // Settings before the URI count as defaults: the URI may override them. A database that
    // does not answer fails the call in seconds, not when the operating system gives up.
    std::string options =
        std::string(
            "-c client_min_messages=warning -c statement_timeout=5000 -c synchronous_commit=") +
        (sync_ == Sync::Full ? "on" : "off");
    const char* keys[] = {"connect_timeout", "application_name", "options", "dbname", nullptr};
    const char* values[] = {"5", "wundo-service", options.c_str(), uri_.c_str(), nullptr};
    // The final 1 lets libpq read "dbname" as a whole connection URI instead of a bare name.
    PGconn* pg = PQconnectdbParams(keys, values, 1);
    // A failed attempt still yields an object that must be finished, and the message lives inside
    // it, so it is copied first.
    if (PQstatus(pg) != CONNECTION_OK) {
        setError(trimmed(PQerrorMessage(pg)));
        PQfinish(pg);
        return nullptr;
    }
    return pg;
}

// Waits without a time limit until a connection is idle or there is room for another. The slot is
// counted before the connection exists, so callers connecting at the same moment cannot together
// exceed capacity_.
PostgresStore::Connection PostgresStore::take() {
    std::unique_lock lock(poolMutex_);
    returned_.wait(lock, [&] { return !idle_.empty() || open_ < capacity_; });
    if (!idle_.empty()) {
        Connection conn = idle_.back();
        idle_.pop_back();
        return conn;
    }
    ++open_; // opened by the caller, outside the lock
    return {};
}

void PostgresStore::giveBack(Connection conn) {
    {
        std::lock_guard lock(poolMutex_);
        // A null handle, left by a failed connect, also takes the other branch: PQfinish ignores
        // it and the slot is freed.
        if (conn.pg && PQstatus(conn.pg) == CONNECTION_OK) {
            idle_.push_back(conn);
        } else {
            // A broken connection is dropped; the next call opens a fresh one.
            PQfinish(conn.pg);
            --open_;
        }
    }
    // Both branches make room for exactly one waiter, so waking one is enough.
    returned_.notify_one();
}

// Connects when the lease got an empty slot and prepares the statements when the session lacks
// them; a connection already prepared costs no round trip.
bool PostgresStore::ready(Connection& conn) {
    if (!conn.pg) {
        conn.pg = connect();
        conn.prepared = false;
    }
    if (!conn.pg) return false;
    for (const Prepared& s : kStatements) {
        if (conn.prepared) break;
        Result result(PQprepare(conn.pg, s.name, s.sql, s.params, nullptr));
        if (!succeeded(result)) {
            setError(trimmed(PQerrorMessage(conn.pg)));
            return false;
        }
    }
    conn.prepared = true;
    return true;
}

Result PostgresStore::run(PGconn* pg, const Prepared& statement,
                          const std::vector<std::string>& values) {
    std::vector<const char*> params;
    // The pointers borrow from values, which outlives the call. Everything is sent as text, and
    // the server converts it to the column types.
    for (const std::string& v : values) params.push_back(v.c_str());
    Result result(
        PQexecPrepared(pg, statement.name, statement.params, params.data(), nullptr, nullptr, 0));
    if (!succeeded(result)) setError(trimmed(PQerrorMessage(pg)));
    return result;
}

// PQexec accepts several statements in one string, which the schema steps rely on.
Result PostgresStore::exec(PGconn* pg, const char* sql) {
    Result result(PQexec(pg, sql));
    if (!succeeded(result)) setError(trimmed(PQerrorMessage(pg)));
    return result;
}

// Runs as one transaction: the schema steps and the recorded version take effect together or not
// at all. The advisory lock is bound to the transaction too, so COMMIT or ROLLBACK releases it.
std::string PostgresStore::migrate(PGconn* pg) {
    if (!succeeded(exec(pg, "BEGIN"))) return lastError();
    std::string error;
    Result version;
    // The lock comes before the version is read; a second instance then sees what the first one
    // committed and does not repeat its steps.
    if (succeeded(exec(pg, kMigrationLock)) &&
        succeeded(exec(pg, "CREATE TABLE IF NOT EXISTS wundo_schema (version integer NOT NULL)")) &&
        succeeded(version = exec(pg, "SELECT max(version) FROM wundo_schema"))) {
        // max() over an empty table gives one row holding NULL, which means a new database at
        // version 0.
        int current =
            PQgetisnull(version.get(), 0, 0) ? 0 : std::atoi(PQgetvalue(version.get(), 0, 0));
        if (current > kSchemaVersion) {
            error = "schema version " + std::to_string(current) + " is newer than this program's " +
                    std::to_string(kSchemaVersion);
        }
        // Entry number step leads from version step to step + 1: at version 0 the first entry
        // runs, at kSchemaVersion none does.
        for (int step = current; step < kSchemaVersion && error.empty(); ++step) {
            if (!succeeded(exec(pg, kMigrations[step]))) error = lastError();
        }
        // Delete and insert keep the table at a single row, whether or not there was one before.
        std::string record = "DELETE FROM wundo_schema; INSERT INTO wundo_schema VALUES (" +
                             std::to_string(kSchemaVersion) + ")";
        if (error.empty() && current < kSchemaVersion && !succeeded(exec(pg, record.c_str()))) {
            error = lastError();
        }
    } else {
        error = lastError();
    }
    if (!error.empty()) {
        // The error was copied beforehand, so a failing ROLLBACK cannot replace it.
        exec(pg, "ROLLBACK");
        return error;
    }
    return succeeded(exec(pg, "COMMIT")) ? std::string() : lastError();
}

// The lease only reserves a slot at first. The migration uses a separate connection, closed before
// the lease opens its own, and that one goes to the pool for the first real call.
std::string PostgresStore::setUp() {
    Lease lease(*this);
    PGconn* pg = nullptr;
    {
        // The statements are prepared after the migration, once the table exists.
        PGconn* raw = connect();
        if (!raw) return lastError();
        std::string error = migrate(raw);
        PQfinish(raw);
        if (!error.empty()) return error;
    }
    pg = lease.get();
    return pg ? std::string() : lastError();
}

CouponStore::AddResult PostgresStore::add(const Coupon& coupon) {
    Lease lease(*this);
    PGconn* pg = lease.get();
    if (!pg) return AddResult::Failed;
    Result result = run(pg, kInsert,
                        {coupon.code, coupon.app, std::to_string(coupon.coins),
                         std::to_string(coupon.usesLeft), std::to_string(coupon.createdAt)});
    if (!succeeded(result)) return AddResult::Failed;
    // PQcmdTuples gives the affected rows as text: "1" for a new coupon, "0" when the code was
    // taken.
    return std::atoi(PQcmdTuples(result.get())) == 1 ? AddResult::Added : AddResult::Exists;
}

CouponStore::Redeemed PostgresStore::redeem(const std::string& code, const std::string& app) {
    Lease lease(*this);
    PGconn* pg = lease.get();
    if (!pg) return {RedeemStatus::Failed, 0};
    Result result = run(pg, kRedeem, {code, app});
    if (!succeeded(result)) return {RedeemStatus::Failed, 0};
    // No row covers an unknown code, another app's coupon and one used up; the caller cannot tell
    // them apart.
    if (PQntuples(result.get()) == 0) return {RedeemStatus::Refused, 0};
    return {RedeemStatus::Granted, std::atoi(PQgetvalue(result.get(), 0, 0))};
}

std::optional<Coupon> PostgresStore::find(const std::string& code) {
    Lease lease(*this);
    PGconn* pg = lease.get();
    if (!pg) return std::nullopt;
    Result result = run(pg, kFind, {code});
    // Nothing is returned both for an unknown code and for a failed query; only the failure sets
    // the error.
    if (!succeeded(result) || PQntuples(result.get()) == 0) return std::nullopt;
    PGresult* r = result.get();
    return Coupon{PQgetvalue(r, 0, 0), PQgetvalue(r, 0, 1), std::atoi(PQgetvalue(r, 0, 2)),
                  std::atoi(PQgetvalue(r, 0, 3)), std::atoll(PQgetvalue(r, 0, 4))};
}

// Opens a connection if the lease has none. A link found dead by the query is dropped when the
// lease ends, so a later call reconnects.
bool PostgresStore::ping() {
    Lease lease(*this);
    PGconn* pg = lease.get();
    return pg && succeeded(exec(pg, "SELECT 1"));
}

} // namespace

std::unique_ptr<CouponStore>
openPostgresStore(const std::string& uri, const CouponStore::Options& options, std::string& error) {
    // At least one connection, since with a capacity of 0 take() would wait forever. Without a
    // chosen sync, commits wait for the disk.
    auto store = std::make_unique<PostgresStore>(
        uri, options.sync.value_or(CouponStore::Sync::Full), std::max(1, options.connections));
    // The URI may carry a password: errors name the database only by its kind.
    if (std::string problem = store->setUp(); !problem.empty()) {
        error = "PostgreSQL: " + problem;
        return nullptr;
    }
    return store;
}

} // namespace wundo::service
