/*
 * Grants or refuses requests from one bucket per client, refilled by elapsed time whenever it is
 * looked at, so no timer is needed. take and wait lock the mutex and share level for the refill;
 * sweep takes no lock because take calls it while holding it. clientKey makes the string that both
 * are meant to be called with.
 */
#include "server/RateLimiter.h"

#include <algorithm>

#include <boost/asio/ip/address.hpp>

namespace wundo::service {

// A clock that steps back adds nothing, and a long gap stops at burst_: at 10 a minute and a burst
// of 20, 18 tokens become 20 after a minute, not 28.
double RateLimiter::level(const Bucket& bucket, double now) const {
    return std::min(burst_, bucket.tokens + std::max(0.0, now - bucket.at) * perSecond_);
}

void RateLimiter::sweep(double now) {
    std::erase_if(buckets_, [&](const auto& entry) { return level(entry.second, now) >= burst_; });
    // Past that, every bucket is in use by a client in a hurry: start them all afresh rather
    // than grow without end.
    if (buckets_.size() >= 2 * kSweepAt) buckets_.clear();
}

bool RateLimiter::take(const std::string& client, double now) {
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(client);
    if (found == buckets_.end()) {
        if (buckets_.size() >= kSweepAt) sweep(now);
        found = buckets_.emplace(client, Bucket{burst_, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = level(bucket, now);
    bucket.at = now;
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

double RateLimiter::wait(const std::string& client, double now) {
    std::lock_guard lock(mutex_);
    auto found = buckets_.find(client);
    if (found == buckets_.end()) return 0;
    double tokens = level(found->second, now);
    // With half a token left at 6 a minute, 0.5 / 0.1 gives 5 seconds; a rate of zero gives 0
    // instead of a division by zero.
    return tokens >= 1.0 || perSecond_ <= 0 ? 0 : (1.0 - tokens) / perSecond_;
}

std::string RateLimiter::clientKey(const std::string& address) {
    boost::system::error_code ec;
    auto parsed = boost::asio::ip::make_address(address, ec);
    if (ec) return address;
    if (parsed.is_v6()) {
        auto v6 = parsed.to_v6();
        // Mapped IPv4 addresses all lie in one /64, so without this step every such client would
        // share a bucket.
        if (v6.is_v4_mapped()) {
            return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, v6).to_string();
        }
        auto bytes = v6.to_bytes();
        std::fill(bytes.begin() + 8, bytes.end(), 0);
        return boost::asio::ip::address_v6(bytes).to_string() + "/64";
    }
    return parsed.to_string();
}

} // namespace wundo::service
