/*
 * Builds a node from a picture and a label, adds it to a host and lets one action sequence run its
 * whole life, from the fade-in to its removal, so no caller has to close it. showOverParent() only
 * picks the host and leaves the rest to show().
 */
#include "Classes/Toast.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/Sequence.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"

#include <algorithm>

namespace {

constexpr const char* kBackgroundFrame = "images/bg_toast.png";
constexpr float kFontSize = 14;
// Longest line before the text wraps, and the room kept around the text.
constexpr float kMaxTextWidth = 260;
constexpr float kPaddingX = 16, kPaddingY = 10;

} // namespace

Toast* Toast::show(sugar::Node* host, const std::string& text, float seconds, int zOrder) {
    if (!host) return nullptr;
    Toast* toast = sugar::createAutoreleased<Toast>(text, seconds);
    if (toast) host->addChild(toast, zOrder);
    return toast;
}

Toast* Toast::showOverParent(sugar::Node* dialog, const std::string& text, float seconds) {
    return show(dialog ? dialog->getParent() : nullptr, text, seconds, kZOrder);
}

bool Toast::init(const std::string& text, float seconds) {
    text_ = text;
    setPosition(160, 100);

    auto* background = sugar::Sprite::create(kBackgroundFrame);
    auto* label = sugar::SystemLabel::create(text, "Helvetica", kFontSize);
    // Measured unwrapped first, so a short text keeps its own width and only a longer one is
    // wrapped.
    if (label->getContentSize().width > kMaxTextWidth)
        label->setDimensions(sugar::Size(kMaxTextWidth, 0));
    label->setHorizontalAlignment(sugar::TextHAlignment::Center);
    label->setAnchorPoint(sugar::Vec2(0.5f, 0.5f));
    label->setColor(sugar::Color3B::white());

    // The box grows to hold a long text; it never shrinks below its drawn size.
    const sugar::Size box = background->getContentSize();
    // Read after the wrapping, so that the height counts all the lines.
    const sugar::Size need = label->getContentSize();
    if (box.width > 0 && box.height > 0) {
        // A text 260 wide needs 260 + 2 * 16 = 292, so a picture 146 wide would be scaled by 2.
        background->setScaleX(std::max(1.0f, (need.width + 2 * kPaddingX) / box.width));
        background->setScaleY(std::max(1.0f, (need.height + 2 * kPaddingY) / box.height));
    }
    addChild(background);
    // A sibling of the background rather than its child, so the scaling does not stretch the text.
    addChild(label, 1);

    setOpacity(0);
    // The toast lasts `seconds` plus the two fades: 1 s in all with kShortSeconds.
    runAction(sugar::Sequence::create({
        sugar::FadeIn::create(kFadeSeconds),
        sugar::DelayTime::create(seconds),
        sugar::FadeOut::create(kFadeSeconds),
        sugar::CallFunc::create([this] { onToastDismiss(); }),
    }));
    return true;
}

void Toast::describe(sugar::ValueMap& out) const {
    sugar::Node::describe(out);
    out["text"] = sugar::Value(text_);
}

void Toast::onToastDismiss() {
    stopAllActions();
    removeFromParent(true);
}
