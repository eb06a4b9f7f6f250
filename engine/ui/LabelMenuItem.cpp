/*
 * Wraps one label as a menu item and derives its colour, scale and position from the enabled and
 * selected flags. State changes store the flag in the base class, then call updateLook(), which
 * works everything out afresh from the item's size and the remembered label colour.
 */
#include "engine/ui/LabelMenuItem.h"

#include "engine/scene/Label.h"

namespace sugar {

LabelMenuItem* LabelMenuItem::create(Label* label, const MenuCallback& callback) {
    return createAutoreleased<LabelMenuItem>(label, callback);
}

bool LabelMenuItem::init(Label* label, const MenuCallback& callback) {
    if (!MenuItem::init(callback)) return false;
    setLabel(label);
    return true;
}

void LabelMenuItem::setLabel(Label* label) {
    if (label == label_) return;
    if (label_) removeChild(label_, true);
    label_ = label;
    if (label_) {
        // Read before updateLook() can tint the label, so that enabling the item later brings back
        // the label's own colour.
        labelColor_ = label_->getColor();
        label_->setAnchorPoint(Vec2(0, 0));
        label_->setPosition(0, 0);
        addChild(label_);
        setContentSize(label_->getContentSize());
    }
    updateLook();
}

void LabelMenuItem::setString(const std::string& text) {
    if (!label_) return;
    label_->setString(text);
    setContentSize(label_->getContentSize());
}

void LabelMenuItem::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    updateLook();
}

void LabelMenuItem::selected() {
    MenuItem::selected();
    updateLook();
}

void LabelMenuItem::unselected() {
    MenuItem::unselected();
    updateLook();
}

void LabelMenuItem::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    MenuItem::setEnabled(enabled);
    updateLook();
}

void LabelMenuItem::updateLook() {
    if (!label_) return;
    label_->setColor(isEnabled() ? labelColor_ : disabledColor_);
    // The label grows around the item's centre, so the touchable rectangle stays put.
    float scale = isSelected() && isEnabled() ? kSelectedScale : 1.0f;
    // At width 100 and scale 1.2, x is 100 * -0.2 / 2 = -10, so the label spans -10 to 110, still
    // centred on 50.
    Size size = getContentSize();
    label_->setScale(scale);
    label_->setPosition(size.width * (1 - scale) / 2, size.height * (1 - scale) / 2);
}

} // namespace sugar
