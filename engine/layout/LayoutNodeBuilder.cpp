#include "engine/layout/LayoutNodeBuilder.h"

#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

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
    default:
        return false; // kinds this build has no node class for
    }
}

bool LayoutNodeBuilder::setPicture(Sprite* sprite, const std::string& name) {
    if (sprite->setSpriteFrame(name)) return true;
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    if (!texture) return false;
    sprite->setTexture(texture);
    return true;
}

bool LayoutNodeBuilder::attachMenuHandler(Node* node, MenuHandler handler) {
    (void)node;
    (void)handler;
    return false;
}

bool LayoutNodeBuilder::attachControlHandler(Node* node, ControlHandler handler) {
    (void)node;
    (void)handler;
    return false;
}

void LayoutNodeBuilder::apply(const LayoutNode& desc, Node* node, const Size& parentSize,
                              const Report& report) {
    if (desc.kind == LayoutKind::Sprite) {
        auto* sprite = static_cast<Sprite*>(node);
        if (const LayoutValue* frame = desc.find("frame")) {
            if (!setPicture(sprite, frame->asText()))
                report(desc.line, "no sprite frame or image \"" + frame->asText() + "\"");
        }
        if (const LayoutValue* v = desc.find("flipX")) sprite->setFlipX(v->asBool());
        if (const LayoutValue* v = desc.find("flipY")) sprite->setFlipY(v->asBool());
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
