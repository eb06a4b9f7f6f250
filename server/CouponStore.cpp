#include "server/CouponStore.h"

#include <sqlite3.h>

namespace wundo::service {

namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS coupons (
    code       TEXT PRIMARY KEY NOT NULL,
    app        TEXT NOT NULL,
    coins      INTEGER NOT NULL CHECK (coins > 0),
    uses_left  INTEGER NOT NULL CHECK (uses_left >= 0),
    created_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql";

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

} // namespace

void CouponStore::StatementDeleter::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

std::unique_ptr<CouponStore> CouponStore::open(const std::string& path, Sync sync,
                                               std::string& error) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        error = path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<CouponStore> store(new CouponStore(db));
    sqlite3_busy_timeout(db, 5000); // the admin command may write while the service runs

    // WAL lets a redemption commit without blocking readers; a file system that cannot
    // hold it would silently keep the old journal, so the mode is checked.
    std::string mode;
    auto readMode = [](void* out, int, char** values, char**) {
        *static_cast<std::string*>(out) = values[0] ? values[0] : "";
        return 0;
    };
    std::string setup =
        sync == Sync::Full ? "PRAGMA synchronous=FULL;" : "PRAGMA synchronous=NORMAL;";
    setup += kSchema;
    char* message = nullptr;
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", readMode, &mode, &message) == SQLITE_OK &&
        mode != "wal") {
        error = path + ": cannot use write-ahead logging (journal mode " + mode + ")";
        return nullptr;
    }
    if (message || sqlite3_exec(db, setup.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        error = path + ": " + (message ? message : sqlite3_errmsg(db));
        sqlite3_free(message);
        return nullptr;
    }
    if (!store->prepare(store->insert_,
                        "INSERT INTO coupons (code, app, coins, uses_left, created_at) "
                        "VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (code) DO NOTHING") ||
        !store->prepare(store->redeem_,
                        "UPDATE coupons SET uses_left = uses_left - 1 "
                        "WHERE code = ?1 AND app = ?2 AND uses_left > 0 RETURNING coins") ||
        !store->prepare(store->find_, "SELECT code, app, coins, uses_left, created_at FROM coupons "
                                      "WHERE code = ?1")) {
        error = path + ": " + store->lastError_;
        return nullptr;
    }
    return store;
}

CouponStore::CouponStore(sqlite3* db) : db_(db) {}

CouponStore::~CouponStore() {
    insert_.reset();
    redeem_.reset();
    find_.reset();
    sqlite3_close(db_);
}

bool CouponStore::prepare(Statement& out, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
        lastError_ = sqlite3_errmsg(db_);
        return false;
    }
    out.reset(stmt);
    return true;
}

CouponStore::AddResult CouponStore::add(const Coupon& coupon) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = insert_.get();
    ResetOnExit reset(stmt);
    bindText(stmt, 1, coupon.code);
    bindText(stmt, 2, coupon.app);
    sqlite3_bind_int(stmt, 3, coupon.coins);
    sqlite3_bind_int(stmt, 4, coupon.usesLeft);
    sqlite3_bind_int64(stmt, 5, coupon.createdAt);
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        lastError_ = sqlite3_errmsg(db_);
        return AddResult::Failed;
    }
    return sqlite3_changes(db_) == 1 ? AddResult::Added : AddResult::Exists;
}

CouponStore::Redeemed CouponStore::redeem(const std::string& code, const std::string& app) {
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
        lastError_ = sqlite3_errmsg(db_);
        return {RedeemStatus::Failed, 0};
    }
    return result;
}

std::optional<Coupon> CouponStore::find(const std::string& code) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* stmt = find_.get();
    ResetOnExit reset(stmt);
    bindText(stmt, 1, code);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return Coupon{columnText(stmt, 0), columnText(stmt, 1), sqlite3_column_int(stmt, 2),
                  sqlite3_column_int(stmt, 3), sqlite3_column_int64(stmt, 4)};
}

bool CouponStore::isValidApp(std::string_view app) {
    if (app.empty() || app.size() > 128) return false;
    for (char c : app) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string CouponStore::lastError() {
    std::lock_guard lock(mutex_);
    return lastError_;
}

} // namespace wundo::service
