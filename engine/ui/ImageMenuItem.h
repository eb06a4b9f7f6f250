// A menu item shown by pictures: the normal one, and optionally one while selected and one
// while disabled (the normal picture stands in for a missing one). The item's content size is
// the normal picture's.
#pragma once

#include "engine/ui/MenuItem.h"

#include <string>

namespace sugar {

class ImageMenuItem : public MenuItem {
public:
    // Pictures given as nodes (usually sprites); any of selected/disabled may be null.
    static ImageMenuItem* create(Node* normal, Node* selected, Node* disabled,
                                 const MenuCallback& callback);
    // Pictures given as sprite-frame or image names; empty names are left out. A name that
    // cannot be found logs it and leaves an empty sprite.
    static ImageMenuItem* create(const std::string& normal, const std::string& selected,
                                 const std::string& disabled, const MenuCallback& callback);
    bool init(Node* normal, Node* selected, Node* disabled, const MenuCallback& callback);

    const char* kind() const override { return "ImageMenuItem"; }

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selectedImage_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replace(Node*& slot, Node* image);
    void updateImages();

    Node* normal_ = nullptr; // children of the item
    Node* selectedImage_ = nullptr;
    Node* disabled_ = nullptr;
};

} // namespace sugar
