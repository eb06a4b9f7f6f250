// What opens when the player tries to spend more coins than they have. It is never seen: the
// moment it enters its parent it puts the daily check-in dialog there, where coins can be
// earned, and takes itself away. Loaded from "NoCoinsLayout.ccbi".
#pragma once

#include "Classes/IDialogDissmissListener.h"
#include "Classes/ModalDialog.h"
#include "engine/layout/NodeLoader.h"

class NoCoinsLayout : public ModalDialog {
public:
    // Depth showDialog() puts it at.
    static constexpr int kZOrder = 100;

    static NoCoinsLayout* create();
    bool init();
    const char* className() const override { return "NoCoinsLayout"; }

    // A new dialog, unattached; null when its layout cannot be read.
    static NoCoinsLayout* getLayer();
    // A new dialog keeping `listener`, added to `parent` at kZOrder.
    static void showDialog(sugar::Node* parent, IDialogDissmissListener* listener);

    IDialogDissmissListener* listener() const { return listener_; }

    // Hands over to the check-in dialog on the same parent and leaves.
    void onEnter() override;

private:
    IDialogDissmissListener* listener_ = nullptr; // not owned; never called
};

class NoCoinsLayoutLoader : public sugar::NodeLoaderFor<NoCoinsLayout> {
public:
    static NoCoinsLayoutLoader* loader() {
        return sugar::createAutoreleased<NoCoinsLayoutLoader>();
    }
};
