#include "engine/layout/LayoutNodeBuilder.h"

#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/ImageMenuItem.h"
#include "engine/ui/Menu.h"

#include <algorithm>

namespace sugar {

bool LayoutNodeBuilder::matchesKind(LayoutKind kind, Node* node) {
    switch (kind) {
    case LayoutKind::Node:
    case LayoutKind::Include:
        return node != nullptr;
    case LayoutKind::Layer:
        return dynamic_cast<Layer*>(node) != nullptr;
    case LayoutKind::ColorLayer:
        return dynamic_cast<LayerColor*>(node) != nullptr;
    case LayoutKind::Sprite:
        return dynamic_cast<Sprite*>(node) != nullptr;
    case LayoutKind::SystemLabel:
        return dynamic_cast<SystemLabel*>(node) != nullptr;
    case LayoutKind::BitmapLabel:
        return dynamic_cast<BitmapLabel*>(node) != nullptr;
    case LayoutKind::Menu:
        return dynamic_cast<Menu*>(node) != nullptr;
    case LayoutKind::ImageItem:
        return dynamic_cast<ImageMenuItem*>(node) != nullptr;
    default:
        return false; // kinds this build has no node class for
    }
}

bool LayoutNodeBuilder::setPicture(Sprite* sprite, const std::string& name) {
    return sprite->setSpriteFrame(name); // a loaded frame, else the image of that name
}

bool LayoutNodeBuilder::attachMenuHandler(Node* node, MenuHandler handler) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item) return false;
    item->setCallback(std::move(handler));
    return true;
}

bool LayoutNodeBuilder::attachControlHandler(Node* node, ControlHandler handler) {
    (void)node;
    (void)handler;
    return false;
}

namespace {

// A sprite of the picture, or null (reported) when there is none of that name.
Sprite* pictureSprite(const LayoutNode& desc, const char* property,
                      const LayoutNodeBuilder::Report& report) {
    const LayoutValue* name = desc.find(property);
    if (!name) return nullptr;
    Sprite* sprite = Sprite::create();
    if (LayoutNodeBuilder::setPicture(sprite, name->asText())) return sprite;
    report(desc.line, std::string("no sprite frame or image \"") + name->asText() + "\" for '" +
                          property + "'");
    return nullptr;
}

void applySprite(const LayoutNode& desc, Sprite* sprite, const LayoutNodeBuilder::Report& report) {
    if (const LayoutValue* frame = desc.find("frame")) {
        if (!LayoutNodeBuilder::setPicture(sprite, frame->asText()))
            report(desc.line, "no sprite frame or image \"" + frame->asText() + "\"");
    }
    if (const LayoutValue* v = desc.find("flipX")) sprite->setFlipX(v->asBool());
    if (const LayoutValue* v = desc.find("flipY")) sprite->setFlipY(v->asBool());
}

// The loader may have made the label from these already; setting them again costs nothing.
void applySystemLabel(const LayoutNode& desc, SystemLabel* label) {
    if (const LayoutValue* v = desc.find("font")) label->setFontName(v->asText());
    if (const LayoutValue* v = desc.find("fontSize")) label->setFontSize(v->asFloat());
    if (desc.find("width") || desc.find("height")) {
        const LayoutValue* w = desc.find("width");
        const LayoutValue* h = desc.find("height");
        label->setDimensions(Size(w ? w->asFloat() : 0, h ? h->asFloat() : 0));
    }
    if (const LayoutValue* v = desc.find("align"))
        label->setHorizontalAlignment(static_cast<TextHAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("valign"))
        label->setVerticalAlignment(static_cast<TextVAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("text")) label->setString(v->asText());
}

void applyBitmapLabel(const LayoutNode& desc, BitmapLabel* label) {
    if (const LayoutValue* v = desc.find("font")) label->setFntFile(v->asText());
    if (const LayoutValue* v = desc.find("width")) label->setWidth(v->asFloat());
    if (const LayoutValue* v = desc.find("align"))
        label->setAlignment(static_cast<TextHAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("text")) label->setString(v->asText());
}

void applyImageItem(const LayoutNode& desc, ImageMenuItem* item,
                    const LayoutNodeBuilder::Report& report) {
    if (Sprite* normal = pictureSprite(desc, "normal", report)) item->setNormalImage(normal);
    if (Sprite* selected = pictureSprite(desc, "selected", report))
        item->setSelectedImage(selected);
    if (Sprite* disabled = pictureSprite(desc, "disabled", report))
        item->setDisabledImage(disabled);
    if (const LayoutValue* v = desc.find("enabled")) item->setEnabled(v->asBool());
}

} // namespace

void LayoutNodeBuilder::apply(const LayoutNode& desc, Node* node, const Size& parentSize,
                              const Report& report) {
    switch (desc.kind) {
    case LayoutKind::Sprite:
        applySprite(desc, static_cast<Sprite*>(node), report);
        break;
    case LayoutKind::SystemLabel:
        applySystemLabel(desc, static_cast<SystemLabel*>(node));
        break;
    case LayoutKind::BitmapLabel:
        applyBitmapLabel(desc, static_cast<BitmapLabel*>(node));
        break;
    case LayoutKind::Menu:
        if (const LayoutValue* v = desc.find("enabled"))
            static_cast<Menu*>(node)->setEnabled(v->asBool());
        break;
    case LayoutKind::ImageItem:
        applyImageItem(desc, static_cast<ImageMenuItem*>(node), report);
        break;
    default:
        break;
    }
    applyCommon(desc, node, parentSize);
}

void LayoutNodeBuilder::applyCommon(const LayoutNode& desc, Node* node, const Size& parentSize) {
    if (const LayoutValue* v = desc.find("size")) {
        Vec2 s = v->asCoords().resolve(parentSize);
        node->setContentSize(Size(std::max(0.0f, s.x), std::max(0.0f, s.y)));
    }
    if (const LayoutValue* v = desc.find("anchor")) {
        node->setAnchorPoint(v->asPair());
        // A layer places its lower-left corner unless the layout gives it an anchor.
        node->setIgnoreAnchorPointForPosition(false);
    }
    if (const LayoutValue* v = desc.find("position"))
        node->setPosition(v->asCoords().resolve(parentSize));
    if (const LayoutValue* v = desc.find("scale")) {
        node->setScaleX(v->asPair().x);
        node->setScaleY(v->asPair().y);
    }
    if (const LayoutValue* v = desc.find("rotation")) node->setRotation(v->asFloat());
    if (const LayoutValue* v = desc.find("visible")) node->setVisible(v->asBool());
    if (const LayoutValue* v = desc.find("opacity"))
        node->setOpacity(static_cast<uint8_t>(v->asInt()));
    if (const LayoutValue* v = desc.find("color")) node->setColor(v->asColor());
    if (const LayoutValue* v = desc.find("tag")) node->setTag(v->asInt());
    if (const LayoutValue* v = desc.find("name")) node->setName(v->asText());
}

} // namespace sugar
