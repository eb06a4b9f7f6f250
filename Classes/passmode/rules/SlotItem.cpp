/*
 * Turns a level's target text into objectives by reading its fields in pairs: "3,10,5,8" gives 10
 * pieces of type 3 and 8 of type 5.
 */
#include "Classes/passmode/rules/SlotItem.h"

#include "Classes/TextFields.h"

namespace passmode {

Slots slotsForTarget(const std::optional<std::string>& target) {
    Slots slots;
    if (!target) return slots;
    std::vector<std::string> fields = splitString(*target, ',');
    for (size_t i = 0; 2 * i + 1 < fields.size(); ++i)
        slots.push_back(SlotItem{.candyType = leadingInteger(fields[2 * i]),
                                 .count = leadingInteger(fields[2 * i + 1])});
    return slots;
}

} // namespace passmode
