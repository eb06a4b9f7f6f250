#include "engine/backend/FrameDamage.h"

#include <algorithm>
#include <unordered_map>

namespace sugar {
namespace {

// Two boxes closer than this (in pixels) are drawn as one: a draw call less costs more than the
// few pixels between them.
constexpr int kNear = 8;
// Beyond this many rectangles the next merge takes the pair that wastes the least.
constexpr size_t kMaxRects = 24;
// Damage covering more than this share of the screen redraws the whole screen.
constexpr double kWholeShare = 0.6;

PixelRect grown(const PixelRect& r, int by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

} // namespace

PixelRect PixelRect::intersect(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::vector<PixelRect> frameDamage(const std::vector<DrawSummary>& before,
                                   const std::vector<DrawSummary>& after, const PixelRect& screen) {
    // Where each hash stands in the last frame, in order; the matching only moves forward, so
    // the draws it pairs keep their order in both frames.
    std::unordered_map<uint64_t, std::vector<size_t>> at;
    for (size_t i = 0; i < before.size(); ++i) at[before[i].hash].push_back(i);
    std::unordered_map<uint64_t, size_t> used; // per hash: how many places are behind us
    std::vector<PixelRect> damage;
    size_t next = 0; // the first draw of the last frame not yet passed
    for (const DrawSummary& draw : after) {
        auto found = at.find(draw.hash);
        size_t match = before.size();
        if (found != at.end()) {
            const std::vector<size_t>& places = found->second;
            size_t& k = used[draw.hash];
            while (k < places.size() && places[k] < next) ++k;
            if (k < places.size()) match = places[k];
        }
        if (match == before.size()) {
            damage.push_back(draw.bounds);
            continue;
        }
        for (; next < match; ++next) damage.push_back(before[next].bounds);
        next = match + 1;
    }
    for (; next < before.size(); ++next) damage.push_back(before[next].bounds);
    return mergeDamage(std::move(damage), screen);
}

std::vector<PixelRect> mergeDamage(std::vector<PixelRect> rects, const PixelRect& screen) {
    std::vector<PixelRect> out;
    for (const PixelRect& r : rects) {
        PixelRect clipped = r.intersect(screen);
        if (!clipped.empty()) out.push_back(clipped);
    }
    // Fold every pair that overlaps or nearly touches, until none does.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                if (!grown(out[i], kNear).intersects(out[j])) continue;
                out[i] = out[i].unite(out[j]);
                out.erase(out.begin() + long(j));
                merged = true;
                break;
            }
    }
    // Too many: merge the pair whose union adds the fewest pixels, again and again.
    while (out.size() > kMaxRects) {
        size_t bi = 0, bj = 1;
        long best = -1;
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j) {
                long waste = out[i].unite(out[j]).area() - out[i].area() - out[j].area();
                if (best < 0 || waste < best) best = waste, bi = i, bj = j;
            }
        out[bi] = out[bi].unite(out[bj]);
        out.erase(out.begin() + long(bj));
    }
    long area = 0;
    for (const PixelRect& r : out) area += r.area();
    if (!out.empty() && double(area) > kWholeShare * double(screen.area())) return {screen};
    return out;
}

} // namespace sugar
