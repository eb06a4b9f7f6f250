// One objective slot of a running level: a piece type to collect, how many are collected and
// how many are required.
#pragma once

#include "engine/base/Ref.h"

namespace passmode {

class SlotItem : public sugar::Ref {
public:
    // A new slot with every field 0.
    static SlotItem* create();
    bool init() { return true; }

    // Met once enough pieces are collected.
    bool isMet() const { return collected >= count; }

    int candyType = 0; // the piece type to collect
    int collected = 0; // collected so far
    int count = 0;     // required
};

} // namespace passmode
