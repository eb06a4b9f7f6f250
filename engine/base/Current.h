// The service of a kind that code reaches through its getInstance(): the one the installed
// engine or game context owns, or, with none installed, one made on first use that lives as long
// as the process. The tools, fuzzers and benchmarks that make no context get that one, and so
// does an object released after its context went (at exit, say), which then finds empty
// services rather than freed ones.
//
// A context installs its services and, when it goes, puts back the ones it found; a service with
// a private constructor befriends Current<itself>.
#pragma once

#include <memory>

namespace sugar {

template <class T>
class Current {
public:
    static T* get() {
        if (installed_) return installed_;
        static T* fallback = new T(); // never destroyed: see the file comment
        return fallback;
    }
    // Makes `service` the current one (null: the fallback) and returns the one before.
    static T* install(T* service) {
        T* before = installed_;
        installed_ = service;
        return before;
    }
    // The installed one, or null.
    static T* installed() { return installed_; }

private:
    inline static T* installed_ = nullptr;
};

// The contexts of one kind make a chain, the newest first, through the link (`below`) each keeps
// to the one it covered. Ending one takes it out of the chain and returns the context whose
// services are to be current once it has gone: the one it covered when it was the newest, else
// the newest (null: the fallbacks).
template <class Context>
Context* unlinkContext(Context* newest, Context* ending, Context* Context::*below) {
    if (newest == ending) return ending->*below;
    for (Context* c = newest; c; c = c->*below)
        if (c->*below == ending) {
            c->*below = ending->*below;
            break;
        }
    return newest;
}

// Makes a context's own service current.
template <class T>
void installService(const std::unique_ptr<T>& service) {
    Current<T>::install(service.get());
}

// Puts back the service of `back` (the fallback when null) and only then lets the one of
// `ending` go, so that nothing reaches it while it is being destroyed.
template <class Context, class T>
void dropService(std::unique_ptr<T> Context::*member, Context* ending, Context* back) {
    Current<T>::install(back ? (back->*member).get() : nullptr);
    (ending->*member).reset();
}

} // namespace sugar
