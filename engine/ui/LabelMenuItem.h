// A menu item shown by a label (any of the label kinds). Selected, it grows a little; disabled,
// it is drawn in the disabled colour.
#pragma once

#include "engine/ui/MenuItem.h"

namespace sugar {

class Label;

class LabelMenuItem : public MenuItem {
public:
    static LabelMenuItem* create(Label* label, const MenuCallback& callback);
    bool init(Label* label, const MenuCallback& callback);

    const char* kind() const override { return "LabelMenuItem"; }

    // The shown label; the item's size follows it.
    void setLabel(Label* label);
    Label* getLabel() const { return label_; }
    void setString(const std::string& text);
    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    // How much a selected item grows.
    static constexpr float kSelectedScale = 1.2f;

private:
    void updateLook();

    Label* label_ = nullptr; // a child
    Color3B labelColor_;
    Color3B disabledColor_{126, 126, 126};
};

} // namespace sugar
