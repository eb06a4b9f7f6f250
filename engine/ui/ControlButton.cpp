/*
 * A push button whose title, colour, font and background can differ by state. Setters record a
 * value in the look of one state and call needsLayout, which works out the current state, falls
 * back to the Normal look for what that state lacks, and refreshes the title label, size and
 * backgrounds. Touches move the button between pushed and highlighted, and each step is sent to
 * the handlers whose mask holds its event. init must run first, because it gives Normal a colour
 * and makes the title label.
 */
#include "engine/ui/ControlButton.h"

#include "engine/scene/BitmapLabel.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/HitTest.h"

#include <algorithm>

namespace sugar {

ControlButton* ControlButton::create() {
    return createAutoreleased<ControlButton>();
}

ControlButton* ControlButton::create(const std::string& title, const std::string& fontName,
                                     float fontSize) {
    ControlButton* button = create();
    // Font and size are stored directly, without their setters, because the title set below
    // triggers the layout that uses them.
    button->ttf_ = fontName;
    button->ttfSize_ = fontSize;
    button->setTitleForState(title, ControlState::Normal);
    return button;
}

// The label serves as a pattern only: its font, colour and text are copied and the button makes a
// label of its own. The background sprite, by contrast, becomes a child of the button. Either may
// be null.
ControlButton* ControlButton::create(Label* title, NineSliceSprite* background) {
    ControlButton* button = create();
    if (title) {
        if (auto* system = dynamic_cast<SystemLabel*>(title)) {
            button->ttf_ = system->getFontName();
            button->ttfSize_ = system->getFontSize();
        } else if (auto* bitmap = dynamic_cast<BitmapLabel*>(title)) {
            button->setTitleBitmapFontForState(bitmap->getFntFile(), ControlState::Normal);
        }
        button->setTitleColorForState(title->getColor(), ControlState::Normal);
        button->setTitleForState(title->getString(), ControlState::Normal);
    }
    if (background) button->setBackgroundSpriteForState(background, ControlState::Normal);
    return button;
}

bool ControlButton::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // This also creates the Normal look, which getTitleColorForState dereferences without a null
    // check.
    lookFor(ControlState::Normal).hasColor = true; // white, the node colour's default
    needsLayout();
    return true;
}

void ControlButton::describe(ValueMap& out) const {
    Node::describe(out);
    out["title"] = getTitleForState(getState());
    out["enabled"] = enabled_;
}

const ControlButton::StateLook* ControlButton::look(ControlState state) const {
    auto it = looks_.find(state);
    return it == looks_.end() ? nullptr : &it->second;
}

void ControlButton::setTitleForState(const std::string& title, ControlState state) {
    StateLook& l = lookFor(state);
    l.title = title;
    // The flag sets an empty title apart from one never set: an empty title hides the label in
    // that state, while an unset one falls back to Normal.
    l.hasTitle = true;
    needsLayout();
}

std::string ControlButton::getTitleForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->hasTitle) return l->title;
    const StateLook* normal = look(ControlState::Normal);
    return normal && normal->hasTitle ? normal->title : "";
}

void ControlButton::setTitleColorForState(const Color3B& color, ControlState state) {
    StateLook& l = lookFor(state);
    l.titleColor = color;
    l.hasColor = true;
    needsLayout();
}

Color3B ControlButton::getTitleColorForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->hasColor) return l->titleColor;
    return look(ControlState::Normal)->titleColor;
}

void ControlButton::setTitleBitmapFontForState(const std::string& fntFile, ControlState state) {
    StateLook& l = lookFor(state);
    l.font = fntFile;
    l.hasFont = true;
    needsLayout();
}

std::string ControlButton::getTitleBitmapFontForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->hasFont) return l->font;
    const StateLook* normal = look(ControlState::Normal);
    return normal && normal->hasFont ? normal->font : "";
}

void ControlButton::setBackgroundSpriteForState(NineSliceSprite* sprite, ControlState state) {
    StateLook& l = lookFor(state);
    if (l.background == sprite) return;
    if (l.background) removeChild(l.background, true);
    l.background = sprite;
    if (sprite) {
        // Detached from its old parent first, without cleanup, so a sprite already in use
        // elsewhere can be moved here. Depth -1 puts it behind the title, which is added at 1.
        sprite->removeFromParent(false);
        addChild(sprite, -1);
    }
    needsLayout();
}

void ControlButton::setBackgroundSpriteFrameForState(SpriteFrame* frame, ControlState state,
                                                     const Rect& insets) {
    setBackgroundSpriteForState(NineSliceSprite::createWithSpriteFrame(frame, insets), state);
}

NineSliceSprite* ControlButton::getBackgroundSpriteForState(ControlState state) const {
    const StateLook* l = look(state);
    if (l && l->background) return l->background;
    const StateLook* normal = look(ControlState::Normal);
    return normal ? normal->background.get() : nullptr;
}

void ControlButton::setTitleTTF(const std::string& fontName) {
    ttf_ = fontName;
    needsLayout();
}

void ControlButton::setTitleTTFSize(float size) {
    ttfSize_ = size;
    needsLayout();
}

void ControlButton::setPreferredSize(const Size& size) {
    preferred_ = size;
    needsLayout();
}

void ControlButton::setMargins(float horizontal, float vertical) {
    marginH_ = horizontal;
    marginV_ = vertical;
    needsLayout();
}

// A size given from outside becomes the preferred size, which is a minimum: the button still grows
// to hold its title. While a layout runs the size goes straight to the node, as calling
// setPreferredSize then would start another layout.
void ControlButton::setContentSize(const Size& size) {
    if (layingOut_) {
        Node::setContentSize(size);
        return;
    }
    setPreferredSize(size);
}

// The order of the tests is the priority: a disabled button shows as disabled even when selected,
// and a pressed one hides its selection until release.
ControlState ControlButton::getState() const {
    if (!enabled_) return ControlState::Disabled;
    if (highlighted_) return ControlState::Highlighted;
    if (selected_) return ControlState::Selected;
    return ControlState::Normal;
}

void ControlButton::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // Disabling during a press drops it and undoes the zoom without sending an event; the later
    // end of that touch is then ignored by finishTouch.
    if (!enabled) {
        pushed_ = false;
        setHighlighted(false);
    }
    needsLayout();
}

void ControlButton::setSelected(bool selected) {
    selected_ = selected;
    needsLayout();
}

void ControlButton::setHighlighted(bool highlighted) {
    // Without this return, a second call with true would save the zoomed scale as the rest scale,
    // and the button would stay enlarged or shrunk after release.
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    if (zoomOnTouchDown_) {
        if (highlighted) {
            // The scale at the moment of the press is what release restores, so a scale set in
            // between is lost.
            restScale_[0] = getScaleX(), restScale_[1] = getScaleY();
            setScaleX(restScale_[0] * kZoom);
            setScaleY(restScale_[1] * kZoom);
        } else {
            setScaleX(restScale_[0]);
            setScaleY(restScale_[1]);
        }
    }
    needsLayout();
}

// Applies the current state to the children at once; it does not wait for a later frame. Each
// setter that affects the look ends here, and calling it again with nothing changed gives the same
// result.
void ControlButton::needsLayout() {
    ControlState state = getState();
    std::string text = getTitleForState(state);
    std::string font = getTitleBitmapFontForState(state);

    // The title: a label of the kind the state's font asks for, made again when that changes.
    bool wantBitmap = !font.empty();
    auto* bitmap = dynamic_cast<BitmapLabel*>(title_);
    auto* system = dynamic_cast<SystemLabel*>(title_);
    // A new label is made when there is none, when its kind is wrong, or when the bitmap font
    // differs. A system label is kept and given its new font and size below.
    if (!title_ || (wantBitmap && (!bitmap || titleFontShown_ != font)) ||
        (!wantBitmap && !system)) {
        if (title_) removeChild(title_, true);
        if (wantBitmap)
            title_ = BitmapLabel::create(text, font);
        else
            title_ = SystemLabel::create(text, ttf_, ttfSize_);
        addChild(title_, 1);
        titleFontShown_ = font;
    } else {
        title_->setString(text);
        if (system) {
            system->setFontName(ttf_);
            system->setFontSize(ttfSize_);
        }
    }
    title_->setColor(getTitleColorForState(state));
    title_->setVisible(!text.empty());

    Size titleSize = text.empty() ? Size() : title_->getContentSize();
    // Each side takes the larger of the preferred size and the title with its margins. A title of
    // 80 x 20 with margins 10 and 5 and a preferred size of 90 x 50 gives 100 x 50. Without text
    // the margins still count.
    Size size(std::max(preferred_.width, titleSize.width + 2 * marginH_),
              std::max(preferred_.height, titleSize.height + 2 * marginV_));
    layingOut_ = true;
    Node::setContentSize(size);
    layingOut_ = false;
    title_->setPosition(size.width / 2, size.height / 2);

    NineSliceSprite* shown = getBackgroundSpriteForState(state);
    for (auto& [s, l] : looks_) {
        if (!l.background) continue;
        // Compared by sprite rather than by state, because the one shown may be the Normal
        // background standing in for a state without its own.
        l.background->setVisible(l.background == shown);
        l.background->setPreferredSize(size);
        l.background->setPosition(size.width / 2, size.height / 2);
    }
}

void ControlButton::addHandler(unsigned events, const ControlHandler& handler) {
    if (events && handler) handlers_.emplace_back(events, handler);
}

void ControlButton::removeHandlers(unsigned events) {
    // Clears the given bits from each mask and drops a handler only when none are left: mask 3
    // without event 1 stays as 2.
    for (auto& [mask, handler] : handlers_) mask &= ~events;
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [](const auto& h) { return h.first == 0; }),
                    handlers_.end());
}

void ControlButton::sendActionsForControlEvents(unsigned events) {
    // A handler may remove the button or change the handlers; work on a copy, keep us alive.
    RefPtr<ControlButton> self(this);
    auto handlers = handlers_;
    // Sends the events one bit at a time, lowest first, so a handler gets a single event per call:
    // 5 arrives as 1 and then 4. The test of bit itself ends the loop when the shift runs off the
    // top. Because of the copy, a handler removed during sending is still called in this round.
    for (unsigned bit = 1; bit && bit <= events; bit <<= 1) {
        if (!(events & bit)) continue;
        for (auto& [mask, handler] : handlers)
            if (mask & bit) handler(this, bit);
    }
}

void ControlButton::onEnter() {
    Node::onEnter();
    touches_.setOnScreen(true);
}

void ControlButton::onExit() {
    touches_.setOnScreen(false);
    // Leaving the scene in mid-press releases the button silently, so it does not come back zoomed
    // or deaf to new touches.
    if (pushed_) {
        pushed_ = false;
        setHighlighted(false);
    }
    Node::onExit();
}

bool ControlButton::isTouchInside(Touch* touch) const {
    return HitTest::contains(this, touch);
}

bool ControlButton::onTouchBegan(Touch* touch) {
    // A button already pushed refuses a second touch, so one press follows one finger.
    if (pushed_ || !enabled_ || !HitTest::shownOnScreen(this) || !isTouchInside(touch))
        return false;
    pushed_ = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
    return true;
}

void ControlButton::onTouchMoved(Touch* touch) {
    if (!pushed_ || !enabled_) return;
    bool inside = isTouchInside(touch);
    // highlighted_ remembers whether the touch was inside at the last move. Enter and exit are
    // sent only on a crossing, and the inside and outside events for moves that stay on one side.
    if (inside && !highlighted_) {
        setHighlighted(true);
        sendActionsForControlEvents(ControlEventTouchDragEnter);
    } else if (inside) {
        sendActionsForControlEvents(ControlEventTouchDragInside);
    } else if (highlighted_) {
        setHighlighted(false);
        sendActionsForControlEvents(ControlEventTouchDragExit);
    } else {
        sendActionsForControlEvents(ControlEventTouchDragOutside);
    }
}

void ControlButton::onTouchEnded(Touch* touch) {
    finishTouch(false, touch);
}

void ControlButton::onTouchCancelled(Touch* touch) {
    finishTouch(true, touch);
}

void ControlButton::finishTouch(bool cancelled, Touch* touch) {
    // The press may already have ended through setEnabled or onExit, in which case no event is
    // sent.
    if (!pushed_) return;
    // Inside is judged before the press zoom is undone, at the size the player saw.
    bool inside = !cancelled && isTouchInside(touch);
    // Cleared before the event goes out, so a handler sees the button released and may disable or
    // remove it.
    pushed_ = false;
    setHighlighted(false);
    if (!enabled_) return;
    if (cancelled)
        sendActionsForControlEvents(ControlEventTouchCancel);
    else
        sendActionsForControlEvents(inside ? ControlEventTouchUpInside
                                           : ControlEventTouchUpOutside);
}

} // namespace sugar
