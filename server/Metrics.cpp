/*
 * Sorts each answered request into atomic counters by endpoint, status and duration, and prints
 * them as Prometheus text. record picks one status slot and at most one duration bucket; render
 * reads the same arrays by the same indexes and adds the buckets up as it goes. No lock joins the
 * two, so a text rendered while requests finish may mix counters from slightly different moments.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace wundo::service {

namespace {

// Indexed by the Endpoint value, so the order must follow the enum: Redeem, the third, is shown as
// "use_coupon".
constexpr const char* kEndpointNames[] = {"checkin", "create",  "use_coupon", "coupon",
                                          "healthz", "metrics", "other",      "refused"};

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

void Metrics::record(Endpoint endpoint, int status, double seconds) {
    PerEndpoint& e = endpoints_[static_cast<std::size_t>(endpoint)];
    std::size_t slot = kStatuses.size() - 1; // the last one counts every other status
    // The last slot is left out of the search because its 0 stands for no real status: 404 lands
    // in slot 2, while 418 matches nothing and stays in slot 8.
    for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
        if (kStatuses[i] == status) slot = i;
    }
    e.byStatus[slot].fetch_add(1, std::memory_order_relaxed);
    // Only the first bucket that fits is raised: 0.003 s goes to the 0.005 one. Beyond 2.5 s none
    // is, and the request shows only in the count.
    for (std::size_t i = 0; i < kBuckets.size(); ++i) {
        if (seconds <= kBuckets[i]) {
            e.byBucket[i].fetch_add(1, std::memory_order_relaxed);
            break;
        }
    }
    e.count.fetch_add(1, std::memory_order_relaxed);
    e.microseconds.fetch_add(static_cast<std::uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::render(std::size_t openConnections) const {
    std::string out;
    out += "# HELP wundo_requests_total Requests answered, by endpoint and status.\n"
           "# TYPE wundo_requests_total counter\n";
    for (std::size_t e = 0; e < kEndpoints; ++e) {
        for (std::size_t s = 0; s < kStatuses.size(); ++s) {
            std::uint64_t n = endpoints_[e].byStatus[s].load(std::memory_order_relaxed);
            if (n == 0) continue;
            std::string status = kStatuses[s] ? std::to_string(kStatuses[s]) : "other";
            out += "wundo_requests_total{endpoint=\"" + std::string(kEndpointNames[e]) +
                   "\",status=\"" + status + "\"} " + std::to_string(n) + "\n";
        }
    }
    out += "# HELP wundo_request_duration_seconds Time from a whole request to its answer.\n"
           "# TYPE wundo_request_duration_seconds histogram\n";
    for (std::size_t e = 0; e < kEndpoints; ++e) {
        const PerEndpoint& p = endpoints_[e];
        std::uint64_t count = p.count.load(std::memory_order_relaxed);
        // Refused requests appear in the status counter above but get no durations.
        if (count == 0 || static_cast<Endpoint>(e) == Endpoint::Refused) continue;
        const std::string label = "endpoint=\"" + std::string(kEndpointNames[e]) + "\"";
        std::uint64_t cumulative = 0;
        for (std::size_t b = 0; b < kBuckets.size(); ++b) {
            // The format wants each bucket to include the smaller ones: stored 2, 0, 3 are written
            // as 2, 2, 5.
            cumulative += p.byBucket[b].load(std::memory_order_relaxed);
            out += "wundo_request_duration_seconds_bucket{" + label + ",le=\"" +
                   number(kBuckets[b]) + "\"} " + std::to_string(cumulative) + "\n";
        }
        // The total count serves as the +Inf bucket, which brings in requests slower than the last
        // bound.
        out += "wundo_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " +
               std::to_string(count) + "\n";
        out += "wundo_request_duration_seconds_sum{" + label + "} " +
               number(static_cast<double>(p.microseconds.load(std::memory_order_relaxed)) / 1e6) +
               "\n";
        out +=
            "wundo_request_duration_seconds_count{" + label + "} " + std::to_string(count) + "\n";
    }
    out += "# HELP wundo_store_errors_total Coupon store calls that failed.\n"
           "# TYPE wundo_store_errors_total counter\n"
           "wundo_store_errors_total " +
           std::to_string(storeErrors_.load(std::memory_order_relaxed)) + "\n";
    out += "# HELP wundo_connections_open Client connections open now.\n"
           "# TYPE wundo_connections_open gauge\n"
           "wundo_connections_open " +
           std::to_string(openConnections) + "\n";
    return out;
}

} // namespace wundo::service
