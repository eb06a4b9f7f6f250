// What opens when the player tries to spend more coins than they have. It is never seen: the
// moment it enters its parent it puts the daily check-in dialog there, where coins can be
// earned, and takes itself away. Loaded from "NoCoinsLayout.ccbi".
#pragma once

#include "Classes/IDialogDissmissListener.h"
#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"

class NoCoinsLayout : public Screen<NoCoinsLayout, ModalDialog> {
public:
    // Depth showDialog() puts it at.
    static constexpr int kZOrder = 100;

    // A new dialog keeping `listener`, added to `parent` at kZOrder.
    static void showDialog(sugar::Node* parent, IDialogDissmissListener* listener);

    IDialogDissmissListener* listener() const { return listener_; }

    // Hands over to the check-in dialog on the same parent and leaves.
    void onEnter() override;

private:
    friend Screen;
    IDialogDissmissListener* listener_ = nullptr; // not owned; never called

    static constexpr ScreenLayout kLayout{"NoCoinsLayout", "NoCoinsLayout", "NoCoinsLayout.ccbi"};
};

using NoCoinsLayoutLoader = sugar::NodeLoaderFor<NoCoinsLayout>;
