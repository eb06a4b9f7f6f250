#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace sugar {

Ref::~Ref() = default;

void Ref::retain() {
    SUGAR_CHECK(refCount_ > 0, "retain on a destroyed object");
    ++refCount_;
}

void Ref::release() {
    if (!SUGAR_CHECK(refCount_ > 0, "release on a destroyed object")) return;
    if (--refCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    objects_.push_back(object);
}

void AutoreleasePool::drain() {
    std::vector<Ref*> draining;
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : objects_)
        if (o == object) return true;
    return false;
}

} // namespace sugar
