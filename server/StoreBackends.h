// The two stores behind CouponStore::open.
#pragma once

#include "server/CouponStore.h"

namespace wundo::service {

// Both openers take the same arguments and hand back a store the caller owns, with error for the
// reason.
std::unique_ptr<CouponStore>
openSqliteStore(const std::string& path, const CouponStore::Options& options, std::string& error);
std::unique_ptr<CouponStore>
openPostgresStore(const std::string& uri, const CouponStore::Options& options, std::string& error);

} // namespace wundo::service
