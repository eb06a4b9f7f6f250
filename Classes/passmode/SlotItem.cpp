/*
 * Creates an autoreleased objective slot, so whoever keeps it must retain it.
 */
#include "Classes/passmode/SlotItem.h"

namespace passmode {

SlotItem* SlotItem::create() {
    return sugar::createAutoreleased<SlotItem>();
}

} // namespace passmode
