/*
 * Runs callbacks from two ordered lists, updates_ and timers_, while byTarget_ shares the same
 * entries for look-ups by target. Removing an entry only marks it dead; it leaves the run lists in
 * sweep() and the target's list in entriesOf(). While update() runs, new entries wait in pending_
 * and nothing is swept, so the index loops see lists that do not shift. An entry holds its target
 * as a plain pointer, so a target must be unscheduled before it is destroyed.
 */
#include "engine/platform/Scheduler.h"

#include <algorithm>

namespace sugar {
namespace {

// Float frame times summed up miss exact interval boundaries by a few ulps; a timer that is
// this close to due counts as due.
constexpr double kDueSlack = 1e-5;

} // namespace

struct Scheduler::Entry {
    Ref* target = nullptr;
    std::string key; // empty for the per-frame update
    bool isUpdate = false;
    int priority = 0;
    Callback fn;
    double interval = 0, delay = 0, elapsed = 0;
    unsigned repeat = 0, runs = 0;
    bool paused = false, dead = false;
};

// Prunes the target's dead entries on the way, which is why byTarget_ is mutable, and returns null
// when no live one is left.
Scheduler::Entries* Scheduler::entriesOf(const Ref* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return nullptr;
    std::erase_if(it->second, [](const std::shared_ptr<Entry>& e) { return e->dead; });
    if (it->second.empty()) {
        byTarget_.erase(it);
        return nullptr;
    }
    return &it->second;
}

// The early return keeps dead_ exact: a one-shot timer that unschedules itself is killed once by
// its callback and again when its runs are used up.
void Scheduler::kill(Entry& e) {
    if (e.dead) return;
    e.dead = true;
    ++dead_;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback fn) {
    unscheduleUpdate(target);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->isUpdate = true;
    e->priority = priority;
    e->fn = std::move(fn);
    e->paused = paused;
    byTarget_[target].push_back(e);
    // Inserting into updates_ during a frame would shift the entries under the loop in update().
    if (updating_)
        pending_.push_back(std::move(e));
    else
        insertUpdate(std::move(e));
}

void Scheduler::insertUpdate(std::shared_ptr<Entry> e) {
    // upper_bound lands behind equal priorities, which keeps arrival order: adding 0 to 0, 0, 5
    // inserts at index 2.
    auto at =
        std::upper_bound(updates_.begin(), updates_.end(), e->priority,
                         [](int p, const std::shared_ptr<Entry>& x) { return p < x->priority; });
    updates_.insert(at, std::move(e));
}

void Scheduler::schedule(Ref* target, const std::string& key, Callback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    // A replaced timer starts afresh; its elapsed time and run count go with the old entry.
    unschedule(target, key);
    auto e = std::make_shared<Entry>();
    e->target = target;
    e->key = key;
    e->fn = std::move(fn);
    // Negative intervals and delays count as 0.
    e->interval = interval > 0 ? interval : 0;
    e->delay = delay > 0 ? delay : 0;
    e->repeat = repeat;
    e->paused = paused;
    byTarget_[target].push_back(e);
    if (updating_)
        pending_.push_back(std::move(e));
    else
        timers_.push_back(std::move(e));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    if (Entries* list = entriesOf(target))
        for (auto& e : *list)
            if (e->isUpdate) kill(*e);
    if (!updating_) sweep();
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    if (Entries* list = entriesOf(target))
        for (auto& e : *list)
            if (!e->isUpdate && e->key == key) kill(*e);
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    if (Entries* list = entriesOf(target))
        for (const auto& e : *list)
            if (!e->isUpdate && e->key == key) return true;
    return false;
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    if (Entries* list = entriesOf(target))
        for (const auto& e : *list)
            if (e->isUpdate) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (Entries* list = entriesOf(target)) {
        for (auto& e : *list) kill(*e);
        byTarget_.erase(target);
    }
    if (!updating_) sweep();
}

void Scheduler::unscheduleAll() {
    // These three lists together hold every live entry, so byTarget_ can simply be cleared.
    for (auto* list : {&updates_, &timers_, &pending_})
        for (auto& e : *list) kill(*e);
    byTarget_.clear();
    if (!updating_) sweep();
}

// Reaches the entries that exist now, including those still pending; one scheduled later follows
// its own `paused` argument.
void Scheduler::pauseTarget(Ref* target) {
    if (Entries* list = entriesOf(target))
        for (auto& e : *list) e->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (Entries* list = entriesOf(target))
        for (auto& e : *list) e->paused = false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Entries are shared so that one removed or replaced by a callback stays valid while it
    // runs; the target is held for the same reason.
    for (size_t i = 0, n = updates_.size(); i < n; ++i) {
        std::shared_ptr<Entry> e = updates_[i];
        // Tested just before each run, so an entry that an earlier callback removed or paused in
        // this frame is skipped.
        if (e->dead || e->paused) continue;
        RefPtr<Ref> keep(e->target);
        e->fn(dt);
    }
    for (size_t i = 0, n = timers_.size(); i < n; ++i) {
        std::shared_ptr<Entry> e = timers_[i];
        if (e->dead || e->paused) continue;
        RefPtr<Ref> keep(e->target);
        fireTimer(*e, dt);
    }
    updating_ = false;
    // Sweeping comes before merging, so entries both scheduled and removed within the frame are
    // dropped from pending_ too.
    sweep(true);
    mergePending();
}

void Scheduler::fireTimer(Entry& t, float dt) {
    t.elapsed += dt;
    auto run = [&](float given) {
        t.fn(given);
        ++t.runs;
        // The first run is not counted as a repeat: repeat 2 ends the timer after its third run.
        if (t.repeat != 0xffffffffu && t.runs > t.repeat) kill(t);
    };
    if (t.runs == 0 && t.delay > 0) {
        if (t.elapsed + kDueSlack < t.delay) return;
        // Time beyond the delay counts towards the interval. With delay 0.5, interval 0.2 and 0.95
        // elapsed, this run leaves 0.45, and the loop below runs twice more and leaves 0.05.
        t.elapsed -= t.delay;
        run(static_cast<float>(t.delay));
        if (t.interval == 0) {
            t.elapsed = 0; // a per-frame timer takes its next run on the next frame
            return;
        }
    }
    // Must be handled apart from the loop below, which would never use up any time with an
    // interval of 0.
    if (t.interval == 0) {
        if (!t.dead && !t.paused) run(dt);
        t.elapsed = 0;
        return;
    }
    // The flags are tested again after each run because the callback may unschedule or pause its
    // own timer. Firing within the slack can leave elapsed slightly below 0, so the early moment
    // is paid back and does not add up.
    while (!t.dead && !t.paused && t.elapsed + kDueSlack >= t.interval) {
        t.elapsed -= t.interval;
        run(static_cast<float>(t.interval));
    }
}

void Scheduler::mergePending() {
    std::vector<std::shared_ptr<Entry>> pending;
    pending.swap(pending_);
    for (auto& e : pending) {
        if (e->dead) continue;
        if (e->isUpdate)
            insertUpdate(std::move(e));
        else
            timers_.push_back(std::move(e));
    }
}

// Waiting for half spreads the cost of a pass over many removals: with 10 entries, 4 dead ones
// stay and the fifth triggers the sweep. dead_ counts entries in these three lists only.
void Scheduler::sweep(bool always) {
    size_t all = updates_.size() + timers_.size() + pending_.size();
    if (dead_ == 0 || (!always && dead_ * 2 < all)) return;
    auto dead = [](const std::shared_ptr<Entry>& e) { return e->dead; };
    std::erase_if(updates_, dead);
    std::erase_if(timers_, dead);
    std::erase_if(pending_, dead);
    dead_ = 0;
}

} // namespace sugar
