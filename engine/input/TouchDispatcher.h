// Hands touches to the delegates that registered for them.
//
// Targeted delegates go first, by priority (lower number first; menus are at
// kMenuTouchPriority, -128, modal dialogs at -129); among equal priorities the one registered
// later goes first, since it was put on screen later and lies on top (stacked modal dialogs rely
// on this). A claimed touch that its claimer swallows reaches no one else. Standard delegates
// follow, in the same order, with the touches nobody swallowed.
//
// Registering and unregistering during a dispatch is safe: a delegate removed there gets
// nothing more, one added there gets the next event.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace sugar {

class Ref;
class Touch;
class TouchDelegate;

// The priority menus take touches at; modal dialogs use one less to sit above them.
constexpr int kMenuTouchPriority = -128;

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;
    ~TouchDispatcher();

    // Registers for touches one by one. A delegate that is also a Ref is held while registered.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    // Registers for all touches not swallowed, as lists.
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    // Unregisters; the delegate's claimed touches are forgotten.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    // Changes a registered delegate's priority (it counts as registered now).
    void setPriority(int priority, TouchDelegate* delegate);
    bool isRegistered(const TouchDelegate* delegate) const;

    // The four touch events; the touches carry design-point locations.
    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler;
    void add(std::shared_ptr<Handler> handler);
    // Into the targeted or standard list, in dispatch order.
    void insertSorted(std::shared_ptr<Handler> h);
    void dispatch(Phase phase, const std::vector<Touch*>& touches);
    void applyPending();

    std::vector<std::shared_ptr<Handler>> targeted_, standard_, pending_;
    int dispatching_ = 0;
    uint64_t arrivals_ = 0;
};

} // namespace sugar
