// The common ground of the adventure mode's dialogs (the level-end dialogs `GameWinLayer`,
// `GameFailLayer`, `GameBackLayer`): a modal dialog loaded from a layout whose `layerButtons`
// holds its buttons. Once loaded (`setUpButtons`, from the dialog's own node-loaded step), those
// buttons get the adventure look (white titles in the adventure button font), their titles in
// the player's language, and take the dialog's touches in child order; every button calls
// "onButtonClicked", which each dialog answers by the button's tag. Each dialog names
// `layerButtons` and "onButtonClicked" in its own tables (Classes/Screen.h).
#pragma once

#include "Classes/ModalDialog.h"

namespace passmode {

class AdventureDialog : public ModalDialog {
public:
    // A button of `layerButtons` was tapped.
    virtual void onButtonClicked(sugar::Ref* sender, unsigned event) = 0;

    sugar::Node* layerButtons() const { return layerButtons_; }

protected:
    // The buttons of `layerButtons` get the adventure look and their titles, and join the list.
    void setUpButtons();

    sugar::RefPtr<sugar::Node> layerButtons_;
};

} // namespace passmode
