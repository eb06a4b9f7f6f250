// Counters of the service, written out in the Prometheus text format for /metrics.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace wundo::service {

class Metrics {
public:
    // What a request asked for, as the label "endpoint".
    enum class Endpoint { Checkin, Create, Redeem, Coupon, Health, Metrics, Other, Refused, Count };

    // One answered request and how long it took. Safe from any thread.
    void record(Endpoint endpoint, int status, double seconds);
    void storeError() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }

    // Every counter in the text exposition format, with the open connections as a gauge.
    std::string render(std::size_t openConnections) const;

private:
    static constexpr std::array<int, 9> kStatuses{200, 400, 404, 405, 429, 431, 500, 503, 0};
    static constexpr std::array<double, 12> kBuckets{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                     0.05,   0.1,   0.25,   0.5,   1,    2.5};
    static constexpr std::size_t kEndpoints = static_cast<std::size_t>(Endpoint::Count);

    struct PerEndpoint {
        std::array<std::atomic<std::uint64_t>, kStatuses.size()> byStatus{};
        std::array<std::atomic<std::uint64_t>, kBuckets.size()> byBucket{};
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> microseconds{0};
    };
    std::array<PerEndpoint, kEndpoints> endpoints_{};
    std::atomic<std::uint64_t> storeErrors_{0};
};

} // namespace wundo::service
