/*
 * Routes each touch event through dispatch, first to the targeted handlers touch by touch, then to
 * the standard ones as one list of what was not swallowed. insertSorted keeps both lists in
 * dispatch order, and they do not change shape while dispatching_ is above zero. During that time
 * a removal only sets a handler's dead flag and an addition waits in pending_; applyPending
 * settles both when the outermost dispatch ends, or at once when none runs. The touch ids a
 * handler stores at began decide whether it gets the later phases.
 */
#include "engine/input/TouchDispatcher.h"

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

#include <algorithm>

namespace sugar {

struct TouchDispatcher::Handler {
    TouchDelegate* delegate = nullptr;
    RefPtr<Ref> owner; // keeps a Ref delegate alive while registered
    int priority = 0;
    bool swallows = false;
    bool targeted = false;
    // Set on removal. A dead handler gets no more calls and counts as unregistered, though it can
    // stay in a list until applyPending.
    bool dead = false;
    // Unique and rising, so two handlers of equal priority never tie in insertSorted.
    uint64_t arrival = 0;
    std::vector<int> claimed; // touch ids this targeted delegate took
};

TouchDispatcher::~TouchDispatcher() {
    removeAllDelegates();
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallows) {
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->priority = priority;
    h->swallows = swallows;
    h->targeted = true;
    add(std::move(h));
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    h->priority = priority;
    add(std::move(h));
}

void TouchDispatcher::add(std::shared_ptr<Handler> h) {
    if (!h->delegate) {
        SUGAR_LOGE("TouchDispatcher: cannot register a null delegate");
        return;
    }
    // Dead handlers do not count, so a delegate removed during a dispatch can be registered again
    // within that same dispatch.
    if (isRegistered(h->delegate)) {
        SUGAR_LOGW("TouchDispatcher: the delegate is already registered; kept as it was");
        return;
    }
    // Null for a delegate that is not a Ref. Nothing here keeps such a delegate alive, so it must
    // be unregistered before it is destroyed.
    h->owner = dynamic_cast<Ref*>(h->delegate);
    h->arrival = ++arrivals_;
    if (dispatching_ > 0)
        pending_.push_back(std::move(h));
    else
        insertSorted(std::move(h));
}

void TouchDispatcher::insertSorted(std::shared_ptr<Handler> h) {
    auto& list = h->targeted ? targeted_ : standard_;
    // Lower priority first; among equals the newer arrival first.
    auto before = [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->arrival > b->arrival;
    };
    // With priorities -129, 0, 0 in the list, a new handler of priority 0 lands at index 1, ahead
    // of both older ones, because its arrival is higher.
    list.insert(std::upper_bound(list.begin(), list.end(), h, before), std::move(h));
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    // pending_ is searched too, so a delegate added and removed within one dispatch never gets
    // into the sorted lists.
    for (auto* list : {&targeted_, &standard_, &pending_})
        for (auto& h : *list)
            if (h->delegate == delegate) h->dead = true;
    if (dispatching_ == 0) applyPending();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&targeted_, &standard_, &pending_})
        for (auto& h : *list) h->dead = true;
    if (dispatching_ == 0) applyPending();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    for (auto* list : {&targeted_, &standard_, &pending_})
        for (auto& h : *list)
            if (h->delegate == delegate && !h->dead) {
                // Copied before the old handler is marked dead, so the copy is live. It keeps the
                // owner and the claimed ids, and touches already claimed go on reaching the
                // delegate from its new place.
                auto moved = std::make_shared<Handler>(*h);
                h->dead = true;
                moved->priority = priority;
                moved->arrival = ++arrivals_;
                pending_.push_back(std::move(moved));
                if (dispatching_ == 0) applyPending();
                // The push_back may have moved the storage of the list being walked, so the loops
                // must not go on.
                return;
            }
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (const auto* list : {&targeted_, &standard_, &pending_})
        for (const auto& h : *list)
            if (h->delegate == delegate && !h->dead) return true;
    return false;
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) {
    dispatch(Phase::Began, touches);
}

void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) {
    dispatch(Phase::Moved, touches);
}

void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) {
    dispatch(Phase::Ended, touches);
}

void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) {
    dispatch(Phase::Cancelled, touches);
}

void TouchDispatcher::dispatch(Phase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    ++dispatching_;
    // Holds the touches, so that one released inside a callback can still be passed to the next
    // handler.
    std::vector<RefPtr<Touch>> held(touches.begin(), touches.end());
    std::vector<Touch*> rest(touches);
    auto targeted = targeted_; // the handlers as they were when the event came

    for (Touch* touch : touches) {
        for (auto& h : targeted) {
            if (h->dead) continue;
            RefPtr<Ref> keep(h->owner);
            bool claimed = false;
            auto it = std::find(h->claimed.begin(), h->claimed.end(), touch->getId());
            if (phase == Phase::Began) {
                if (it != h->claimed.end()) h->claimed.erase(it); // a stale claim of this id
                claimed = h->delegate->onTouchBegan(touch);
                // A delegate that unregistered itself inside onTouchBegan stores no claim, but its
                // true still counts for the swallowing below.
                if (claimed && !h->dead) h->claimed.push_back(touch->getId());
            } else if (it != h->claimed.end()) {
                claimed = true;
                // The claim goes before the callback runs, because a callback that calls
                // setPriority copies the claimed list as it stands.
                if (phase != Phase::Moved) h->claimed.erase(it);
                if (phase == Phase::Moved)
                    h->delegate->onTouchMoved(touch);
                else if (phase == Phase::Ended)
                    h->delegate->onTouchEnded(touch);
                else
                    h->delegate->onTouchCancelled(touch);
            }
            // Stops the touch for the later targeted handlers and takes it off the standard list,
            // in each phase the claim covers. Without swallows the loop goes on, so several
            // delegates can claim one touch.
            if (claimed && h->swallows) {
                std::erase(rest, touch);
                break;
            }
        }
    }

    if (!rest.empty()) {
        auto standard = standard_;
        for (auto& h : standard) {
            if (h->dead) continue;
            RefPtr<Ref> keep(h->owner);
            switch (phase) {
            case Phase::Began:
                h->delegate->onTouchesBegan(rest);
                break;
            case Phase::Moved:
                h->delegate->onTouchesMoved(rest);
                break;
            case Phase::Ended:
                h->delegate->onTouchesEnded(rest);
                break;
            case Phase::Cancelled:
                h->delegate->onTouchesCancelled(rest);
                break;
            }
        }
    }
    // Callbacks may dispatch again, so only the outermost call, which brings the count back to 0,
    // may change the lists.
    if (--dispatching_ == 0) applyPending();
}

void TouchDispatcher::applyPending() {
    auto dead = [](const std::shared_ptr<Handler>& h) { return h->dead; };
    // Dropping a handler may release the last hold on its delegate, whose destructor may
    // unregister again: take the dead ones out first, release them after.
    std::vector<std::shared_ptr<Handler>> gone;
    for (auto* list : {&targeted_, &standard_, &pending_})
        for (auto& h : *list)
            if (h->dead) gone.push_back(h);
    std::erase_if(targeted_, dead);
    std::erase_if(standard_, dead);
    std::erase_if(pending_, dead);
    std::vector<std::shared_ptr<Handler>> adds;
    adds.swap(pending_);
    for (auto& h : adds) insertSorted(std::move(h));
    // Runs last, when the lists are complete again, so a delegate's destructor can call
    // removeDelegate and enter this method anew.
    gone.clear();
}

} // namespace sugar
