// The options dialog over the classic screen, the adventure level map and the adventure game
// screen: sound and music switches, and a button that leaves the screen below (saving the
// classic game first). Loaded from "PauseLayer.ccbi".
#pragma once

#include "Classes/ModalDialog.h"
#include "engine/layout/MemberAssigner.h"
#include "engine/layout/NodeLoadedListener.h"
#include "engine/layout/NodeLoader.h"
#include "engine/layout/SelectorResolver.h"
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

class PauseLayer : public DialogOver<ModalDialog, PauseLeaveHandler>,
                   public sugar::MemberAssigner,
                   public sugar::SelectorResolver,
                   public sugar::NodeLoadedListener {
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
    static PauseLayer* create();
    bool init();
    const char* className() const override { return "PauseLayer"; }

    // Loads the dialog from its layout; null when it cannot be read.
    static PauseLayer* getLayer();

    bool assignMember(sugar::Ref* target, const char* memberName, sugar::Node* node) override;
    sugar::MenuHandler onResolveMenuItemSelector(sugar::Ref* target,
                                                 const char* selectorName) override;
    sugar::ControlHandler onResolveControlSelector(sugar::Ref* target,
                                                   const char* selectorName) override;
    void onNodeLoaded(sugar::Node* node, sugar::NodeLoader* loader) override;
    void onEnter() override;

    void onButtonClicked(sugar::Ref* sender, unsigned event);
    // Shows the off marks of the switches that are off.
    void updateToggleButtons();

private:
    sugar::RefPtr<sugar::Node> layerButtons_;
    sugar::RefPtr<sugar::Label> lbSound_, lbMusic_;
};

class PauseLayerLoader : public sugar::NodeLoaderFor<PauseLayer> {
public:
    static PauseLayerLoader* loader() { return sugar::createAutoreleased<PauseLayerLoader>(); }
};
