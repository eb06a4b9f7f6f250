/*
 * Adds a dialog read from its layout to a parent, then swaps it for the check-in dialog as it
 * enters.
 */
#include "Classes/NoCoinsLayout.h"

#include "Classes/CheckinLayer.h"

void NoCoinsLayout::showDialog(sugar::Node* parent, IDialogDissmissListener* listener) {
    NoCoinsLayout* dialog = getLayer();
    if (!dialog || !parent) return;
    dialog->listener_ = listener;
    parent->addChild(dialog, kZOrder);
}

void NoCoinsLayout::onEnter() {
    ModalDialog::onEnter();
    if (sugar::Node* parent = getParent()) {
        // When no check-in dialog can be read, this one still leaves.
        if (CheckinLayer* checkin = CheckinLayer::getLayer())
            parent->addChild(checkin, CheckinLayer::kZOrder);
        removeFromParent();
    }
}
