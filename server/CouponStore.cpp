/*
 * Holds what the coupon stores share: choosing a backend from the database name, checking app
 * identifiers and keeping each thread's last error. Errors live in a thread-local list keyed by
 * store id, so setError and lastError need no lock.
 */
#include "server/CouponStore.h"

#include <atomic>
#include <utility>
#include <vector>

#include "server/StoreBackends.h"

namespace wundo::service {

bool CouponStore::isPostgres(std::string_view db) {
    // The match is case-sensitive, and any other text is taken as an SQLite file name.
    return db.starts_with("postgresql://") || db.starts_with("postgres://");
}

std::unique_ptr<CouponStore> CouponStore::open(const std::string& db, const Options& options,
                                               std::string& error) {
    return isPostgres(db) ? openPostgresStore(db, options, error)
                          : openSqliteStore(db, options, error);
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

namespace {

// Ids count up and are not reused, unlike addresses, so an old entry cannot pass for a new store's
// error.
std::atomic<std::uint64_t> nextStoreId{1};

// The calling thread's last error on each store it used, by store id. A thread meets few
// stores (one in the service), so a short list does.
thread_local std::vector<std::pair<std::uint64_t, std::string>> threadErrors;

} // namespace

CouponStore::CouponStore() : id_(nextStoreId++) {}

CouponStore::~CouponStore() {
    // Only the destroying thread's list can be reached here; entries in other threads' lists stay
    // until those threads end.
    std::erase_if(threadErrors, [&](const auto& entry) { return entry.first == id_; });
}

std::string CouponStore::lastError() const {
    for (const auto& [id, error] : threadErrors) {
        if (id == id_) return error;
    }
    return {};
}

void CouponStore::setError(std::string error) {
    // Overwriting the entry keeps at most one per store, so the list doesn't grow with repeated
    // failures.
    for (auto& [id, last] : threadErrors) {
        if (id == id_) {
            last = std::move(error);
            return;
        }
    }
    threadErrors.emplace_back(id_, std::move(error));
}

} // namespace wundo::service
