// The options dialog over the classic screen, the adventure level map and the adventure game
// screen: sound and music switches, and a button that leaves the screen below (saving the
// classic game first). Loaded from "PauseLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "Classes/Screen.h"
#include "engine/scene/Label.h"

// The game screen under the dialog (the classic and the adventure game screen), as the screen
// hands itself over when it opens the dialog: the leave button leaves it in its own way, and the
// music switch restarts the game track. Over a screen without it (the level map) leaving opens
// the main menu and the music is the menu's.
class PauseLeaveHandler {
public:
    virtual ~PauseLeaveHandler() = default;
    // The leave button, once the dialog has closed.
    virtual void onBack() = 0;
    // Whether leaving saves the game first: the button then reads "save", otherwise "quit".
    virtual bool savesOnLeave() const { return false; }
};

class PauseLayer : public Screen<PauseLayer, DialogOver<ModalDialog, PauseLeaveHandler>> {
public:
    // Button tags of the layout.
    enum Tag {
        kTagLeave = 1,
        kTagSound = 2,
        kTagMusic = 3,
        kTagClose = 7,
        kTagSoundOffMark = 12,
        kTagMusicOffMark = 13,
        kTagLeavePicture = 101,
    };
    void onEnter() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // Shows the off marks of the switches that are off.
    void updateToggleButtons();

private:
    friend Screen;
    void onLoaded();

    sugar::RefPtr<sugar::Node> layerButtons_;
    sugar::RefPtr<sugar::Label> lbSound_, lbMusic_;

    static constexpr ScreenLayout kLayout{"PauseLayer", "PauseLayer", "PauseLayer.ccbi"};
    static constexpr Member kMembers[] = {
        member<&PauseLayer::layerButtons_>("layerButtons"),
        member<&PauseLayer::lbSound_>("lbSound"),
        member<&PauseLayer::lbMusic_>("lbMusic"),
    };
    static constexpr Control kControls[] = {{"onButtonClicked", &PauseLayer::onButtonClicked}};
};

using PauseLayerLoader = sugar::NodeLoaderFor<PauseLayer>;
