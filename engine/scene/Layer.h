// A screen-sized node that can take touches and the Back key while it is in the running scene.
//
// Touches: off by default. In AllAtOnce mode the layer is a standard delegate (it gets every
// touch nobody swallowed, as lists); in OneByOne mode a targeted one with its priority (0 by
// default; lower goes first) and swallowing (on by default). Override registerWithTouchDispatcher()
// to register in another way. Back key: off by default; when on, keyBackClicked() is called.
// Like scenes, a layer's position is its bottom-left corner.
#pragma once

#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace sugar {

class Layer : public Node, public TouchDelegate, public KeypadDelegate {
public:
    enum class TouchMode { AllAtOnce, OneByOne };

    static Layer* create();
    bool init();
    ~Layer() override;

    const char* kind() const override { return "Layer"; }

    // Whether the layer takes touches while it is in the running scene.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // The targeted priority (lower goes first).
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // Whether touches the layer claims in OneByOne mode reach no one else.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallows_; }
    // Registers with the touch dispatcher as the settings say; called on entering.
    virtual void registerWithTouchDispatcher();

    // Whether the layer gets the Back key while it is in the running scene.
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    // The Back key came.
    void keyBackClicked() override {}

    void onEnter() override;
    void onExit() override;

private:
    void reregisterTouches();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallows_ = true;
    bool keypadEnabled_ = false;
};

} // namespace sugar
