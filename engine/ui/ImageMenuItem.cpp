/*
 * Keeps up to three pictures as children of the item and shows at most one of them. The setters go
 * through replace() to swap a child, and they and the state changes end in updateImages(), which
 * picks the picture from the enabled and selected flags. The base class therefore has to store the
 * new flag first.
 */
#include "engine/ui/ImageMenuItem.h"

#include "engine/scene/Sprite.h"

namespace sugar {
namespace {

Node* spriteOrNull(const std::string& name) {
    if (name.empty()) return nullptr;
    Sprite* sprite = Sprite::create(name); // logs a missing name and stays empty
    return sprite ? sprite : Sprite::create();
}

} // namespace

ImageMenuItem* ImageMenuItem::create(Node* normal, Node* selected, Node* disabled,
                                     const MenuCallback& callback) {
    return createAutoreleased<ImageMenuItem>(normal, selected, disabled, callback);
}

ImageMenuItem* ImageMenuItem::create(const std::string& normal, const std::string& selected,
                                     const std::string& disabled, const MenuCallback& callback) {
    Node* n = spriteOrNull(normal);
    return create(n ? n : Sprite::create(), spriteOrNull(selected), spriteOrNull(disabled),
                  callback);
}

bool ImageMenuItem::init(Node* normal, Node* selected, Node* disabled,
                         const MenuCallback& callback) {
    if (!MenuItem::init(callback)) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// The old picture is removed from the children before the slot is overwritten, as the slot is a
// plain pointer. Null just empties the slot. Anchor and position put the picture's bottom-left
// corner on the item's.
void ImageMenuItem::replace(Node*& slot, Node* image) {
    if (image == slot) return;
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
}

void ImageMenuItem::setNormalImage(Node* image) {
    replace(normal_, image);
    // Only the normal picture sets the touchable size; clearing it leaves the last size in place.
    if (normal_) setContentSize(normal_->getContentSize());
    updateImages();
}

void ImageMenuItem::setSelectedImage(Node* image) {
    replace(selectedImage_, image);
    updateImages();
}

void ImageMenuItem::setDisabledImage(Node* image) {
    replace(disabled_, image);
    updateImages();
}

void ImageMenuItem::selected() {
    MenuItem::selected();
    updateImages();
}

void ImageMenuItem::unselected() {
    MenuItem::unselected();
    updateImages();
}

void ImageMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImages();
}

// Disabled wins over selected: a selected item that gets disabled shows the disabled picture, or
// the normal one if there is none, not the selected one.
void ImageMenuItem::updateImages() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_)
        shown = disabled_;
    else if (isEnabled() && isSelected() && selectedImage_)
        shown = selectedImage_;
    for (Node* image : {normal_, selectedImage_, disabled_})
        if (image) image->setVisible(image == shown);
}

} // namespace sugar
