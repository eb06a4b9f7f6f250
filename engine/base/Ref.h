// Intrusive reference counting.
//
// Every engine object that outlives a call (nodes, actions, textures, HTTP requests) derives
// from Ref. A fresh object starts with one reference owned by its creator. `create()`-style
// factories hand that reference to the deferred-release pool (autorelease), so the object lives
// until the end of the current frame unless something retains it.
#pragma once

#include <cstdint>
#include <utility>

namespace sugar {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    // Adds one reference. (Inline: every walk of the tree and of the actions holds what it
    // calls, so this runs thousands of times a frame.)
    void retain() {
        if (refCount_ == 0) [[unlikely]]
            usedAfterDestruction("retain");
        ++refCount_;
    }
    // Drops one reference; the object is destroyed when the last one goes.
    void release() {
        if (refCount_ == 0) [[unlikely]] {
            usedAfterDestruction("release");
            return;
        }
        if (--refCount_ == 0) delete this;
    }
    // Hands one reference to the current deferred-release pool; returns this.
    Ref* autorelease();
    // The number of references held, the pool's included.
    unsigned referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    // Logs the assertion line for a retain or release on an object whose count is 0.
    static void usedAfterDestruction(const char* what);

    unsigned refCount_ = 1;
};

// Builds a T, runs its init(args...) and autoreleases it; null (and the object destroyed) when
// init fails. This is what every `create()` of the engine and the game calls.
template <class T, class... Args>
T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

// A strong pointer to a Ref: retains on copy, releases on reset and destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) { return *this = o.p_; }
    RefPtr& operator=(RefPtr&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = std::exchange(o.p_, nullptr);
        }
        return *this;
    }
    RefPtr& operator=(T* p) {
        if (p) p->retain();
        reset();
        p_ = p;
        return *this;
    }

    void reset() {
        if (T* old = std::exchange(p_, nullptr)) old->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

} // namespace sugar
