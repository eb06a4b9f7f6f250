#include "server/CouponStore.h"

#include "server/StoreBackends.h"

namespace wundo::service {

bool CouponStore::isPostgres(std::string_view db) {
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

std::string CouponStore::lastError() {
    std::lock_guard lock(errorMutex_);
    return lastError_;
}

void CouponStore::setError(std::string error) {
    std::lock_guard lock(errorMutex_);
    lastError_ = std::move(error);
}

} // namespace wundo::service
