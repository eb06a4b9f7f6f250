// The coupon table: codes, their coins and how many redemptions are left. Two stores keep it:
// an SQLite file for one host, and PostgreSQL for several instances of the service.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
    // How a commit reaches the disk: Full survives a power loss, Normal only a crash of the
    // process (SQLite's synchronous=NORMAL, PostgreSQL's synchronous_commit=off).
    enum class Sync { Normal, Full };
    enum class AddResult { Added, Exists, Failed };
    enum class RedeemStatus { Granted, Refused, Failed };
    struct Redeemed {
        RedeemStatus status = RedeemStatus::Failed;
        int coins = 0;
    };
    struct Options {
        // Unset: Normal on SQLite, Full on PostgreSQL.
        std::optional<Sync> sync;
        // PostgreSQL: the most connections held open at once.
        int connections = 8;
    };

    // The newest schema version this program knows; a database of a later one is refused.
    static constexpr int kSchemaVersion = 1;

    // Opens the store `db` names: a libpq connection URI (postgresql://... or postgres://...)
    // or else an SQLite file, created when missing. The schema is created or brought up to
    // date. Returns null and fills `error` when the store cannot be used.
    static std::unique_ptr<CouponStore> open(const std::string& db, const Options& options,
                                             std::string& error);
    static bool isPostgres(std::string_view db);

    virtual ~CouponStore();
    CouponStore(const CouponStore&) = delete;
    CouponStore& operator=(const CouponStore&) = delete;

    // Stores a new code; an existing code is left as it is and reported as Exists.
    virtual AddResult add(const Coupon& coupon) = 0;

    // Takes one use of the code, in one statement, so that concurrent redemptions (from any
    // number of services on one database) can never grant it more often than its uses;
    // Refused when it is unknown, used up or of another app.
    virtual Redeemed redeem(const std::string& code, const std::string& app) = 0;

    // The stored row of a code, for the admin command and for checks.
    virtual std::optional<Coupon> find(const std::string& code) = 0;

    // True when the store answers a trivial query, for the health check.
    virtual bool ping() = 0;

    // True for an app identifier the table holds: 1 to 128 letters, digits, '.', '_', '-'.
    static bool isValidApp(std::string_view app);

    // Why the last call of the calling thread on this store failed, for the log. Each
    // thread keeps its own, so with several workers a failed request is logged with its
    // own error, not with one that another worker's call set meanwhile.
    std::string lastError() const;

protected:
    CouponStore();
    // Records the error of the call in progress, for its thread only.
    void setError(std::string error);

private:
    // Tells this store's errors from an earlier store's at the same address.
    const std::uint64_t id_;
};

} // namespace wundo::service
