// The per-frame deferred-release pool.
//
// Objects handed to the pool lose one reference when the pool is drained, which the director
// does at the end of every frame. The test programs also drain it after every test,
// so a test that runs no frame leaves nothing behind for the next.
#pragma once

#include <cstddef>
#include <vector>

namespace sugar {

class Ref;

class AutoreleasePool {
public:
    // The pool objects are handed to (one per process, used from the main thread).
    static AutoreleasePool& current();

    // Takes over one reference of the object until the next drain.
    void add(Ref* object);
    // Releases every object added since the last drain, in the order they were added.
    // Objects autoreleased while draining are kept for the next drain.
    void drain();
    // How many objects wait for the next drain.
    size_t size() const { return objects_.size(); }
    // Whether the object waits in the pool.
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> objects_;
};

} // namespace sugar
