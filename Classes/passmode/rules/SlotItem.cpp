#include "Classes/passmode/rules/SlotItem.h"

#include "Classes/TextFields.h"

namespace passmode {

SlotItem* SlotItem::create() {
    return sugar::createAutoreleased<SlotItem>();
}

std::vector<sugar::RefPtr<SlotItem>> slotsForTarget(const std::optional<std::string>& target) {
    std::vector<sugar::RefPtr<SlotItem>> slots;
    if (!target) return slots;
    std::vector<std::string> fields = splitString(*target, ',');
    for (size_t i = 0; 2 * i + 1 < fields.size(); ++i) {
        sugar::RefPtr<SlotItem> slot = SlotItem::create();
        slot->candyType = leadingInteger(fields[2 * i]);
        slot->count = leadingInteger(fields[2 * i + 1]);
        slots.push_back(std::move(slot));
    }
    return slots;
}

} // namespace passmode
