// One objective slot of a running level: a piece type to collect, how many are collected and
// how many are required.
#pragma once

#include "engine/base/Ref.h"

#include <optional>
#include <string>
#include <vector>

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

// The objective slots of a level's target text: integers separated by commas, taken in pairs
// (piece type, count), each pair one slot in text order. A trailing unpaired number is ignored
// and an empty field reads as 0; no text gives no slots.
std::vector<sugar::RefPtr<SlotItem>> slotsForTarget(const std::optional<std::string>& target);

} // namespace passmode
