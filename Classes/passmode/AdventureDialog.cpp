/*
 * Styles the dialog's buttons, then has the modal dialog collect them.
 */
#include "Classes/passmode/AdventureDialog.h"

#include "Classes/passmode/AdventureButtons.h"

namespace passmode {

void AdventureDialog::setUpButtons() {
    useAdventureButtonLook(layerButtons_);
    collectButtons(layerButtons_);
}

} // namespace passmode
