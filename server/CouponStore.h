// The coupon table in SQLite: codes, their coins and how many redemptions are left.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace wundo::service {

struct Coupon {
    std::string code; // stored form, upper case
    std::string app;  // the app identifier the code can be redeemed with
    int coins = 0;    // granted on each redemption
    int usesLeft = 0;
    std::int64_t createdAt = 0; // Unix seconds
};

class CouponStore {
public:
    enum class Sync { Normal, Full };
    enum class AddResult { Added, Exists, Failed };
    enum class RedeemStatus { Granted, Refused, Failed };
    struct Redeemed {
        RedeemStatus status = RedeemStatus::Failed;
        int coins = 0;
    };

    // Opens the database file, creating it and the table when missing, in WAL mode.
    // Returns null and fills `error` when the file cannot be used.
    static std::unique_ptr<CouponStore> open(const std::string& path, Sync sync,
                                             std::string& error);
    ~CouponStore();
    CouponStore(const CouponStore&) = delete;
    CouponStore& operator=(const CouponStore&) = delete;

    // Stores a new code; an existing code is left as it is and reported as Exists.
    AddResult add(const Coupon& coupon);

    // Takes one use of the code, in one statement, so that concurrent redemptions can never
    // grant it more often than its uses; Refused when it is unknown, used up or of another app.
    Redeemed redeem(const std::string& code, const std::string& app);

    // The stored row of a code, for the admin command and for checks.
    std::optional<Coupon> find(const std::string& code);

    // True for an app identifier the table holds: 1 to 128 letters, digits, '.', '_', '-'.
    static bool isValidApp(std::string_view app);

    // The last SQLite error, for the log.
    std::string lastError();

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* stmt) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    explicit CouponStore(sqlite3* db);
    bool prepare(Statement& out, const char* sql);

    std::mutex mutex_; // one connection, one statement set: calls take turns
    sqlite3* db_;
    Statement insert_;
    Statement redeem_;
    Statement find_;
    std::string lastError_;
};

} // namespace wundo::service
