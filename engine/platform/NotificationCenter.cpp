/*
 * Keeps one list of observers in registration order and calls those whose name matches. Entries
 * are shared pointers, so a round holds its own references while callbacks change the list. The
 * removed flag carries a removal from the list to rounds already running.
 */
#include "engine/platform/NotificationCenter.h"

#include "engine/base/Current.h"
#include <algorithm>

namespace sugar {

NotificationCenter* NotificationCenter::getInstance() {
    return Current<NotificationCenter>::get();
}

bool NotificationCenter::addObserver(Ref* target, const std::string& name, Callback callback) {
    for (const auto& o : observers_)
        if (o->target == target && o->name == name) return false;
    observers_.push_back(std::make_shared<Observer>(Observer{target, name, std::move(callback)}));
    return true;
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    remove(target, &name);
}

void NotificationCenter::removeAllObservers(Ref* target) {
    remove(target, nullptr);
}

// A null name matches every entry of the target. The flag has to be set before the entry leaves
// the list, since a snapshot may still hold it.
void NotificationCenter::remove(Ref* target, const std::string* name) {
    std::erase_if(observers_, [&](const std::shared_ptr<Observer>& o) {
        bool match = o->target == target && (!name || o->name == *name);
        if (match) o->removed = true; // a round in progress skips it
        return match;
    });
}

int NotificationCenter::postNotification(const std::string& name, Ref* object) {
    // A snapshot, so callbacks may add and remove observers freely.
    std::vector<std::shared_ptr<Observer>> round;
    for (const auto& o : observers_)
        if (o->name == name) round.push_back(o);
    int called = 0;
    for (const auto& o : round) {
        // If the first of two observers removes the second, the second is skipped here and the
        // result is 1.
        if (o->removed) continue;
        o->callback(object); // `round` keeps it alive if it removes itself meanwhile
        ++called;
    }
    return called;
}

int NotificationCenter::observerCount(const std::string& name) const {
    return static_cast<int>(std::count_if(observers_.begin(), observers_.end(),
                                          [&](const auto& o) { return o->name == name; }));
}

} // namespace sugar
