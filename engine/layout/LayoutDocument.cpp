#include "engine/layout/LayoutDocument.h"

namespace sugar {

const LayoutValue* LayoutNode::find(const std::string& name) const {
    auto it = properties.find(name);
    return it == properties.end() ? nullptr : &it->second;
}

const LayoutTimeline* LayoutDocument::timeline(const std::string& name) const {
    for (const auto& t : timelines)
        if (t.name == name) return &t;
    return nullptr;
}

const LayoutTimeline* LayoutDocument::autoplayTimeline() const {
    for (const auto& t : timelines)
        if (t.autoplay) return &t;
    return nullptr;
}

const char* layoutKindElement(LayoutKind kind) {
    switch (kind) {
    case LayoutKind::Node:
        return "node";
    case LayoutKind::Layer:
        return "layer";
    case LayoutKind::ColorLayer:
        return "colorLayer";
    case LayoutKind::Sprite:
        return "sprite";
    case LayoutKind::NineSlice:
        return "nineSlice";
    case LayoutKind::SystemLabel:
        return "systemLabel";
    case LayoutKind::BitmapLabel:
        return "bitmapLabel";
    case LayoutKind::Menu:
        return "menu";
    case LayoutKind::ImageItem:
        return "imageItem";
    case LayoutKind::Button:
        return "button";
    case LayoutKind::Particles:
        return "particles";
    case LayoutKind::Include:
        return "include";
    }
    return "?";
}

const char* layoutKindClass(LayoutKind kind) {
    switch (kind) {
    case LayoutKind::Node:
        return "Node";
    case LayoutKind::Layer:
        return "Layer";
    case LayoutKind::ColorLayer:
        return "LayerColor";
    case LayoutKind::Sprite:
        return "Sprite";
    case LayoutKind::NineSlice:
        return "NineSliceSprite";
    case LayoutKind::SystemLabel:
        return "SystemLabel";
    case LayoutKind::BitmapLabel:
        return "BitmapLabel";
    case LayoutKind::Menu:
        return "Menu";
    case LayoutKind::ImageItem:
        return "ImageMenuItem";
    case LayoutKind::Button:
        return "ControlButton";
    case LayoutKind::Particles:
        return "ParticleSystem";
    case LayoutKind::Include:
        return "";
    }
    return "";
}

} // namespace sugar
