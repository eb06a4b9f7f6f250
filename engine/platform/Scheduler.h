// Per-frame updates (with a priority) and keyed timers (interval, repeat, delay), run by the
// director once a frame.
//
// Order within a frame: the per-frame updates by priority (lower first; equal priorities in
// the order they were scheduled), then the timers in the order they were scheduled. What is
// scheduled during a frame starts on the next one; what is unscheduled during a frame (also a
// timer from inside its own callback) never runs again.
//
// Timers keep the time left over when they fire, so an interval of 0.1 s at 1/60 s frames
// fires on frames 6, 12, 18, ... and never drifts, and an interval shorter than a frame fires
// as often as the time allows.
#pragma once

#include "engine/base/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sugar {

class Scheduler {
public:
    using Callback = std::function<void(float)>;

    // Calls fn(dt) every frame for the target (one update per target; again replaces it).
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback fn);
    void unscheduleUpdate(Ref* target);
    // Runs fn every `interval` seconds (each frame when 0) under (target, key): first after
    // `delay` if it is above 0 (else after one interval), then `repeat` more times
    // (0xffffffff: for ever). The callback gets the interval, or the frame time for interval 0.
    // The same (target, key) again replaces the old timer.
    void schedule(Ref* target, const std::string& key, Callback fn, float interval, unsigned repeat,
                  float delay, bool paused);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(const Ref* target, const std::string& key) const;
    bool isUpdateScheduled(const Ref* target) const;
    // Ends the update and every timer of the target.
    void unscheduleAllForTarget(Ref* target);
    // Ends everything.
    void unscheduleAll();
    // Holds the target's update and timers (time does not run for them) until resumed.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);

    // Advances every update and timer by dt seconds.
    void update(float dt);

private:
    struct Entry;
    void insertUpdate(std::shared_ptr<Entry> entry);
    void fireTimer(Entry& timer, float dt);
    void mergePending();
    // Drops the dead entries from the lists: always, or once they are half of all.
    void sweep(bool always = false);

    using Entries = std::vector<std::shared_ptr<Entry>>;
    // The target's entries (dead ones are dropped when the target is next looked at).
    Entries* entriesOf(const Ref* target) const;
    void kill(Entry& entry);

    Entries updates_; // by priority, then arrival
    Entries timers_;  // by arrival
    Entries pending_; // scheduled during update()
    // Each target's entries, so what one node asks costs its own entries only; dead entries
    // leave the lists after the frame's step, or once they are half of all.
    mutable std::unordered_map<const Ref*, Entries> byTarget_;
    size_t dead_ = 0;
    bool updating_ = false;
};

} // namespace sugar
