#include "engine/backend/FrameDamage.h"

#include <algorithm>
#include <utility>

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
    // The last frame's draws by hash, each hash's places in order; the matching only moves
    // forward, so the draws it pairs keep their order in both frames. A sorted table rather
    // than a hash map of lists: a frame of hundreds of draws made as many lists every frame.
    std::vector<std::pair<uint64_t, size_t>> at;
    at.reserve(before.size());
    for (size_t i = 0; i < before.size(); ++i) at.emplace_back(before[i].hash, i);
    std::sort(at.begin(), at.end());
    // Per hash, at its first place in the table: the first of its places not yet behind us.
    std::vector<size_t> unused(at.size());
    for (size_t i = 0; i < at.size(); ++i) unused[i] = i;
    std::vector<PixelRect> damage;
    size_t next = 0; // the first draw of the last frame not yet passed
    for (const DrawSummary& draw : after) {
        auto found = std::lower_bound(at.begin(), at.end(), std::make_pair(draw.hash, size_t(0)));
        size_t match = before.size();
        if (found != at.end() && found->first == draw.hash) {
            size_t& k = unused[size_t(found - at.begin())];
            while (k < at.size() && at[k].first == draw.hash && at[k].second < next) ++k;
            if (k < at.size() && at[k].first == draw.hash) match = at[k].second;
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
    // Fold every pair that overlaps or nearly touches, until none does. Each box in turn takes
    // in every folded one it comes near, growing as it goes, so that the folded ones never come
    // near each other. Boxes only grow, so two that come near stay near, and every order of
    // folding ends in the same boxes; they stand in the order of their first box.
    struct Folded {
        PixelRect box;
        size_t first;
    };
    std::vector<Folded> folded;
    for (size_t i = 0; i < rects.size(); ++i) {
        Folded f{rects[i].intersect(screen), i};
        if (f.box.empty()) continue;
        for (bool grew = true; grew;) {
            grew = false; // once grown, it may come near one it passed: look again
            for (size_t k = 0; k < folded.size();) {
                if (!grown(folded[k].box, kNear).intersects(f.box)) {
                    ++k;
                    continue;
                }
                f.box = f.box.unite(folded[k].box);
                f.first = std::min(f.first, folded[k].first);
                folded[k] = folded.back();
                folded.pop_back();
                grew = true;
            }
        }
        folded.push_back(f);
    }
    std::sort(folded.begin(), folded.end(),
              [](const Folded& a, const Folded& b) { return a.first < b.first; });
    std::vector<PixelRect> out;
    out.reserve(folded.size());
    for (const Folded& f : folded) out.push_back(f.box);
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
