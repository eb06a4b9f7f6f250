// The coupon table in one SQLite file, in WAL mode, on one connection.
#include <sqlite3.h>

#include "server/StoreBackends.h"

namespace wundo::service {

namespace {

// Schema versions in order; the file's user_version says how many of them it has.
// Version 1 is the table as the first service made it, so its files carry on unchanged.
constexpr const char* kMigrations[] = {
    R"sql(
CREATE TABLE IF NOT EXISTS coupons (
    code       TEXT PRIMARY KEY NOT NULL,
    app        TEXT NOT NULL,
    coins      INTEGER NOT NULL CHECK (coins > 0),
    uses_left  INTEGER NOT NULL CHECK (uses_left >= 0),
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
};
static_assert(std::size(kMigrations) == CouponStore::kSchemaVersion);

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Resets a statement when the call that used it returns, so its next use starts clean.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

class SqliteStore final : public CouponStore {
public:
    explicit SqliteStore(sqlite3* db) : db_(db) {}
    ~SqliteStore() override {
        insert_.reset();
        redeem_.reset();
        find_.reset();
        sqlite3_close(db_);
    }

    // Settings, schema and statements; an empty string when all is ready.
    std::string setUp(Sync sync);

    AddResult add(const Coupon& coupon) override;
    Redeemed redeem(const std::string& code, const std::string& app) override;
    std::optional<Coupon> find(const std::string& code) override;
    bool ping() override;

private:
    bool prepare(Statement& out, const char* sql);
    bool exec(const std::string& sql);
    std::string migrate();

    std::mutex mutex_; // one connection, one statement set: calls take turns
    sqlite3* db_;
    Statement insert_;
    Statement redeem_;
    Statement find_;
};

bool SqliteStore::exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK) return true;
    setError(message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
}

std::string SqliteStore::migrate() {
    // The version is read and raised in one write transaction, so two programs opening a new
    // file at once do not both run a step.
    if (!exec("BEGIN IMMEDIATE")) return lastError();
    Statement version;
    int current = -1;
    if (prepare(version, "PRAGMA user_version") && sqlite3_step(version.get()) == SQLITE_ROW) {
        current = sqlite3_column_int(version.get(), 0);
    }
    version.reset();
    std::string error;
    if (current < 0) {
        error = lastError();
    } else if (current > kSchemaVersion) {
        error = "schema version " + std::to_string(current) + " is newer than this program's " +
                std::to_string(kSchemaVersion);
    } else {
        for (int step = current; step < kSchemaVersion && error.empty(); ++step) {
            if (!exec(kMigrations[step])) error = lastError();
        }
        if (error.empty() && !exec("PRAGMA user_version=" + std::to_string(kSchemaVersion))) {
            error = lastError();
        }
    }
    if (!error.empty()) {
        exec("ROLLBACK");
        return error;
    }
    return exec("COMMIT") ? std::string() : lastError();
}

std::string SqliteStore::setUp(Sync sync) {
    sqlite3_busy_timeout(db_, 5000); // the admin command may write while the service runs

    // WAL lets a redemption commit without blocking readers; a file system that cannot
    // hold it would silently keep the old journal, so the mode is checked.
    std::string mode;
    auto readMode = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
    };
    char* message = nullptr;
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL", readMode, &mode, &message) != SQLITE_OK) {
        std::string error = message ? message : sqlite3_errmsg(db_);
        sqlite3_free(message);
        return error;
    }
    if (mode != "wal") return "cannot use write-ahead logging (journal mode " + mode + ")";
    if (!exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL")) {
        return lastError();
    }
    if (std::string error = migrate(); !error.empty()) return error;
    if (!prepare(insert_, "INSERT INTO coupons (code, app, coins, uses_left, created_at) "
                          "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (code) DO NOTHING") ||
        !prepare(redeem_, "UPDATE coupons SET uses_left = uses_left - 1 "
                          "WHERE code = ?1 AND app = ?2 AND uses_left > 0 RETURNING coins") ||
        !prepare(find_, "SELECT code, app, coins, uses_left, created_at FROM coupons "
                        "WHERE code = ?1")) {
        return lastError();
    }
    return {};
}

bool SqliteStore::prepare(Statement& out, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        setError(sqlite3_errmsg(db_));
        return false;
    }
    out.reset(stmt);
    return true;
}

CouponStore::AddResult SqliteStore::add(const Coupon& coupon) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = insert_.get();
    ResetOnExit reset(stmt);
    bindText(stmt, 1, coupon.code);
    bindText(stmt, 2, coupon.app);
    sqlite3_bind_int(stmt, 3, coupon.coins);
    sqlite3_bind_int(stmt, 4, coupon.usesLeft);
    sqlite3_bind_int64(stmt, 5, coupon.createdAt);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        setError(sqlite3_errmsg(db_));
        return AddResult::Failed;
    }
    return sqlite3_changes(db_) == 1 ? AddResult::Added : AddResult::Exists;
}

CouponStore::Redeemed SqliteStore::redeem(const std::string& code, const std::string& app) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = redeem_.get();
    ResetOnExit reset(stmt);
    bindText(stmt, 1, code);
    bindText(stmt, 2, app);
    Redeemed result{RedeemStatus::Refused, 0};
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        result = {RedeemStatus::Granted, sqlite3_column_int(stmt, 0)};
        rc = sqlite3_step(stmt); // the change is committed when the statement runs to its end
    }
    if (rc != SQLITE_DONE) {
        setError(sqlite3_errmsg(db_));
        return {RedeemStatus::Failed, 0};
    }
    return result;
}

std::optional<Coupon> SqliteStore::find(const std::string& code) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = find_.get();
    ResetOnExit reset(stmt);
    bindText(stmt, 1, code);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) setError(sqlite3_errmsg(db_));
        return std::nullopt;
    }
    return Coupon{columnText(stmt, 0), columnText(stmt, 1), sqlite3_column_int(stmt, 2),
                  sqlite3_column_int(stmt, 3), sqlite3_column_int64(stmt, 4)};
}

bool SqliteStore::ping() {
    std::lock_guard lock(mutex_);
    // Reads the schema, so a file removed or damaged under the service is noticed.
    return exec("SELECT count(*) FROM sqlite_schema");
}

} // namespace

std::unique_ptr<CouponStore>
openSqliteStore(const std::string& path, const CouponStore::Options& options, std::string& error) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    auto store = std::make_unique<SqliteStore>(db);
    if (std::string problem = store->setUp(options.sync.value_or(CouponStore::Sync::Normal));
        !problem.empty()) {
        error = path + ": " + problem;
        return nullptr;
    }
    return store;
}

} // namespace wundo::service
