/*
 * The out-of-line half of reference counting, with the one pool that collects handed-over
 * references and drops them together in drain().
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <string>

namespace sugar {

Ref::~Ref() = default;

void Ref::usedAfterDestruction(const char* what) {
    SUGAR_CHECK(false, std::string(what) + " on a destroyed object");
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
    // Emptied first, since a release can run destructors that autorelease more: those land in
    // objects_ and wait for the next drain.
    draining.swap(objects_);
    for (Ref* object : draining) object->release();
}

bool AutoreleasePool::contains(const Ref* object) const {
    for (const Ref* o : objects_)
        if (o == object) return true;
    return false;
}

} // namespace sugar
