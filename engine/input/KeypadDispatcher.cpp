/*
 * Keeps delegates in order of registration and walks them backwards, so the newest hears an event
 * first. Callbacks may add or remove delegates, so each dispatch walks a copy of the list, and
 * removal only marks a handler dead. sweep() erases the marked ones once dispatching_, which
 * counts nested dispatches, is back to zero.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/input/KeypadDelegate.h"

#include <algorithm>

namespace sugar {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    // Dead handlers don't count as registered, so a delegate removed and added again during a
    // dispatch gets a new handler at the newest end.
    if (!delegate || isRegistered(delegate)) return;
    auto h = std::make_shared<Handler>();
    h->delegate = delegate;
    // Null when the delegate isn't a Ref; nothing keeps such a delegate alive, so it must be
    // removed before it is destroyed.
    h->owner = dynamic_cast<Ref*>(delegate);
    handlers_.push_back(std::move(h));
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    for (auto& h : handlers_)
        if (h->delegate == delegate) h->dead = true;
    if (dispatching_ == 0) sweep();
}

void KeypadDispatcher::removeAllDelegates() {
    for (auto& h : handlers_) h->dead = true;
    if (dispatching_ == 0) sweep();
}

bool KeypadDispatcher::isRegistered(const KeypadDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [&](const auto& h) { return h->delegate == delegate && !h->dead; });
}

void KeypadDispatcher::dispatchBack() {
    ++dispatching_;
    // Copies the pointers, not the handlers: a `dead` mark set by a callback is seen here, while a
    // delegate added meanwhile waits for the next event.
    auto handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it)->dead) continue;
        RefPtr<Ref> keep((*it)->owner);
        (*it)->delegate->keyBackClicked();
    }
    if (--dispatching_ == 0) sweep();
}

bool KeypadDispatcher::dispatchKey(Key key, bool shift) {
    ++dispatching_;
    auto handlers = handlers_;
    bool used = false;
    for (auto it = handlers.rbegin(); it != handlers.rend() && !used; ++it) {
        if ((*it)->dead) continue;
        RefPtr<Ref> keep((*it)->owner);
        used = (*it)->delegate->keyPressed(key, shift);
    }
    if (--dispatching_ == 0) sweep();
    return used;
}

KeypadDelegate* KeypadDispatcher::newest() const {
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
        if (!(*it)->dead) return (*it)->delegate;
    return nullptr;
}

void KeypadDispatcher::dispatchHover(const Vec2& at) {
    ++dispatching_;
    auto handlers = handlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if ((*it)->dead) continue;
        RefPtr<Ref> keep((*it)->owner);
        (*it)->delegate->pointerHovered(at);
        // Stops after the newest live delegate, whether or not it does anything with the position.
        break;
    }
    if (--dispatching_ == 0) sweep();
}

void KeypadDispatcher::sweep() {
    // Holds the dead handlers past the erase. Without it the last reference to a delegate could go
    // inside erase_if, and its destructor could call removeDelegate() while handlers_ is being
    // rearranged.
    std::vector<std::shared_ptr<Handler>> gone;
    for (auto& h : handlers_)
        if (h->dead) gone.push_back(h);
    std::erase_if(handlers_, [](const auto& h) { return h->dead; });
    gone.clear(); // may destroy delegates, which may unregister again
}

} // namespace sugar
