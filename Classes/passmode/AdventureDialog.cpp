#include "Classes/passmode/AdventureDialog.h"

#include "Classes/ScreenUtils.h"
#include "Classes/passmode/AdventureButtons.h"
#include "engine/layout/MemberBinding.h"

#include <cstring>

namespace passmode {

bool AdventureDialog::assignMember(sugar::Ref* target, const char* name, sugar::Node* node) {
    if (target != this) return false;
    return sugar::bindMember(name, "layerButtons", node, layerButtons_) ||
           assignOwnMember(name, node);
}

sugar::MenuHandler AdventureDialog::onResolveMenuItemSelector(sugar::Ref*, const char*) {
    return {};
}

sugar::ControlHandler AdventureDialog::onResolveControlSelector(sugar::Ref* target,
                                                                const char* name) {
    if (target != this || std::strcmp(name, "onButtonClicked") != 0) return {};
    return [this](sugar::Ref* sender, unsigned event) { onButtonClicked(sender, event); };
}

void AdventureDialog::onNodeLoaded(sugar::Node*, sugar::NodeLoader*) {
    useAdventureButtonLook(layerButtons_);
    collectButtons(layerButtons_);
    onDialogLoaded();
}

int AdventureDialog::clickedTag(sugar::Ref* sender) {
    playSound(kButtonClickSound);
    auto* button = dynamic_cast<sugar::Node*>(sender);
    return button ? button->getTag() : -1;
}

} // namespace passmode
