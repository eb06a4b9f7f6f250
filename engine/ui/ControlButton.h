// A push button: a title and a stretchable (nine-slice) background for each state (normal,
// highlighted while pressed, disabled, selected), and handlers for the touch events it sends.
//
// Each state falls back to the normal one for whatever it does not set (title, its colour,
// its bitmap font, the background). A title with a bitmap font is a BitmapLabel, otherwise a
// SystemLabel in the button's TTF font and size. The button is as large as its preferred size,
// or larger when the title and margins need more; the backgrounds stretch to it.
//
// On screen the button takes touches itself (a `TouchRegistration`: targeted, swallowing,
// priority 0 by default); dialogs that route touches to their buttons (at -129) call the
// TouchDelegate methods directly. A touch that begins inside an enabled, shown button presses
// it (TouchDown); moving reports the drag events and highlights only while inside; lifting
// sends TouchUpInside when the finger is inside, else TouchUpOutside; a cancel sends
// TouchCancel. Events are `ControlEvent` bits.
#pragma once

#include "engine/input/TouchDelegate.h"
#include "engine/scene/Label.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/ui/TouchRegistration.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sugar {

class SpriteFrame;

enum class ControlState { Normal, Highlighted, Disabled, Selected };

// The events a control sends, as bits, so one handler can listen to several.
enum ControlEvent : unsigned {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDragInside = 1u << 1,
    ControlEventTouchDragOutside = 1u << 2,
    ControlEventTouchDragEnter = 1u << 3,
    ControlEventTouchDragExit = 1u << 4,
    ControlEventTouchUpInside = 1u << 5,
    ControlEventTouchUpOutside = 1u << 6,
    ControlEventTouchCancel = 1u << 7,
    ControlEventValueChanged = 1u << 8,
};

// Called with the control and the one event that happened.
using ControlHandler = std::function<void(Ref* sender, unsigned event)>;

class ControlButton : public Node, public TouchDelegate {
public:
    static ControlButton* create();
    // A button with a system-font title.
    static ControlButton* create(const std::string& title, const std::string& fontName,
                                 float fontSize);
    // A button with a title label and a normal background (either may be null).
    static ControlButton* create(Label* title, NineSliceSprite* background);
    bool init();

    const char* kind() const override { return "ControlButton"; }
    // Adds "title" (the one shown) and "enabled".
    void describe(ValueMap& out) const override;

    // --- per state ----------------------------------------------------------------------------
    void setTitleForState(const std::string& title, ControlState state);
    // The state's title, else the normal one.
    std::string getTitleForState(ControlState state) const;
    void setTitleColorForState(const Color3B& color, ControlState state);
    Color3B getTitleColorForState(ControlState state) const;
    // A bitmap font (.fnt) for the state's title; empty goes back to the system font.
    void setTitleBitmapFontForState(const std::string& fntFile, ControlState state);
    std::string getTitleBitmapFontForState(ControlState state) const;
    void setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state);
    // A background made from the frame, with the insets (see NineSliceSprite).
    void setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state,
                                          const Rect& insets = Rect());
    // The state's background, else the normal one (null when none).
    NineSliceSprite* getBackgroundSpriteForState(ControlState state) const;

    // The system font of titles without a bitmap font.
    void setTitleTTF(const std::string& fontName);
    const std::string& getTitleTTF() const { return ttf_; }
    void setTitleTTFSize(float size);
    float getTitleTTFSize() const { return ttfSize_; }
    // The label showing the current title.
    Label* getTitleLabel() const { return title_; }

    // --- size ---------------------------------------------------------------------------------
    void setPreferredSize(const Size& size);
    const Size& getPreferredSize() const { return preferred_; }
    // Room kept around the title, each side.
    void setMargins(float horizontal, float vertical);
    // Setting the content size sets the preferred size.
    void setContentSize(const Size& size) override;

    // --- state --------------------------------------------------------------------------------
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Whether a touch is down on the button now.
    bool isPushed() const { return pushed_; }
    ControlState getState() const;
    // Grows a little while pressed (on by default).
    void setZoomOnTouchDown(bool zoom) { zoomOnTouchDown_ = zoom; }
    bool getZoomOnTouchDown() const { return zoomOnTouchDown_; }

    // --- events -------------------------------------------------------------------------------
    // Calls the handler for each of the events (bits) it is added for.
    void addHandler(unsigned events, const ControlHandler& handler);
    // Forgets every handler of those events.
    void removeHandlers(unsigned events);
    // Sends the events (bits) to their handlers, lowest bit first.
    void sendActionsForControlEvents(unsigned events);

    // --- touches ------------------------------------------------------------------------------
    // Whether the button takes touches itself while on screen.
    void setTouchEnabled(bool enabled) { touches_.setEnabled(enabled); }
    bool isTouchEnabled() const { return touches_.isEnabled(); }
    void setTouchPriority(int priority) { touches_.setPriority(priority); }
    int getTouchPriority() const { return touches_.priority(); }
    bool isTouchInside(Touch* touch) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

    void onEnter() override;
    void onExit() override;

    // How much a pressed button grows.
    static constexpr float kZoom = 1.1f;

private:
    struct StateLook {
        std::string title;
        bool hasTitle = false;
        Color3B titleColor;
        bool hasColor = false;
        std::string font;
        bool hasFont = false;
        RefPtr<NineSliceSprite> background; // also a child
    };
    const StateLook* look(ControlState state) const;
    StateLook& lookFor(ControlState state) { return looks_[state]; }
    void needsLayout();
    void finishTouch(bool cancelled, Touch* touch);

    std::map<ControlState, StateLook> looks_;
    Label* title_ = nullptr; // a child
    std::string titleFontShown_;
    std::string ttf_ = "Helvetica";
    float ttfSize_ = 12;
    Size preferred_;
    float marginH_ = 12, marginV_ = 6;
    bool enabled_ = true, selected_ = false, highlighted_ = false, pushed_ = false;
    bool zoomOnTouchDown_ = true;
    float restScale_[2] = {1, 1}; // the scale before a press grew it
    TouchRegistration touches_{this};
    bool layingOut_ = false;
    std::vector<std::pair<unsigned, ControlHandler>> handlers_;
};

} // namespace sugar
