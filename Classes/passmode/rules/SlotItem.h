// One objective of a running level, a plain value: a piece type to collect, how many are
// collected and how many are required. A level's objectives (`Slots`) are held once, by its
// BoardRules, which counts what it collects; the flow, the screen and the out-of-moves dialog
// read them there.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace passmode {

struct SlotItem {
    // Met once enough pieces are collected.
    bool isMet() const { return collected >= count; }

    int candyType = 0; // the piece type to collect
    int collected = 0; // collected so far
    int count = 0;     // required
};

using Slots = std::vector<SlotItem>;

// The objective slots of a level's target text: integers separated by commas, taken in pairs
// (piece type, count), each pair one slot in text order. A trailing unpaired number is ignored
// and an empty field reads as 0; no text gives no slots.
Slots slotsForTarget(const std::optional<std::string>& target);

} // namespace passmode
