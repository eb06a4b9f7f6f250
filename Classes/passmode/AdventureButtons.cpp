/*
 * Restyles the titles of the control buttons directly inside a container, state by state; other
 * nodes and buttons nested deeper are not touched.
 */
#include "Classes/passmode/AdventureButtons.h"

#include "engine/ui/ControlButton.h"

namespace passmode {

void useAdventureButtonLook(sugar::Node* container, bool disabledToo) {
    if (!container) return;
    for (sugar::Node* child : container->getChildren()) {
        auto* button = dynamic_cast<sugar::ControlButton*>(child);
        if (!button) continue;
        for (auto state : {sugar::ControlState::Normal, sugar::ControlState::Highlighted,
                           sugar::ControlState::Disabled}) {
            // Unless asked, the disabled title keeps what the layout gave it.
            if (state == sugar::ControlState::Disabled && !disabledToo) continue;
            button->setTitleColorForState(sugar::Color3B::white(), state);
            button->setTitleBitmapFontForState(kAdventureButtonFont, state);
        }
    }
}

} // namespace passmode
