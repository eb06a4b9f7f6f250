#include "Classes/passmode/AdventureDialog.h"

#include "Classes/ScreenUtils.h"
#include "Classes/passmode/AdventureButtons.h"

namespace passmode {

void AdventureDialog::setUpButtons() {
    useAdventureButtonLook(layerButtons_);
    collectButtons(layerButtons_);
}

int AdventureDialog::clickedTag(sugar::Ref* sender) {
    playSound(kButtonClickSound);
    auto* button = dynamic_cast<sugar::Node*>(sender);
    return button ? button->getTag() : -1;
}

} // namespace passmode
