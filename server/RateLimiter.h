// A token bucket for each client: `burst` requests at once, then `perMinute` a minute.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace wundo::service {

class RateLimiter {
public:
    // Buckets kept before the full ones are forgotten (a full bucket is the same as none).
    static constexpr std::size_t kSweepAt = 50000;

    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    // Takes one token of the client's bucket at `now` (seconds on any steady scale); false
    // when it is empty. Safe from any thread.
    bool take(const std::string& client, double now);

    // Seconds until the client's bucket has a token again; 0 when it has one now.
    double wait(const std::string& client, double now);

    // The key of a client address: IPv6 addresses by their /64 network, which one
    // subscriber usually holds whole; other addresses as they are.
    static std::string clientKey(const std::string& address);

private:
    struct Bucket {
        double tokens = 0;
        double at = 0;
    };
    double level(const Bucket& bucket, double now) const;
    void sweep(double now);

    const double perSecond_;
    const double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

} // namespace wundo::service
