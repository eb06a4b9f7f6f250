// Named notifications from one part of the program to any number of observers (for example
// "event_come_to_foreground" after the drawing surface came back).
//
// Main thread only. Observers are identified by their target and are not retained: a target
// removes itself (removeAllObservers) before it goes away.
#pragma once

#include "engine/base/Ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;

    // The current engine context's (engine/platform/EngineContext.h).
    static NotificationCenter* getInstance();

    // Calls callback for every later notification of that name. A target observes a name once:
    // a second registration for the same pair is ignored and answers false.
    bool addObserver(Ref* target, const std::string& name, Callback callback);
    // Stops the target observing the name.
    void removeObserver(Ref* target, const std::string& name);
    // Stops the target observing anything (call it before the target is destroyed).
    void removeAllObservers(Ref* target);
    // Calls every observer of the name, in the order they registered, with the object. Observers
    // removed during the round are not called any more, those added during it wait for the next.
    // Returns how many were called.
    int postNotification(const std::string& name, Ref* object = nullptr);
    // Number of observers of a name.
    int observerCount(const std::string& name) const;

private:
    friend class Current<NotificationCenter>;
    friend class EngineContext;
    NotificationCenter() = default;
    struct Observer {
        Ref* target;
        std::string name;
        Callback callback;
        bool removed = false;
    };
    void remove(Ref* target, const std::string* name);

    std::vector<std::shared_ptr<Observer>> observers_;
};

} // namespace sugar
