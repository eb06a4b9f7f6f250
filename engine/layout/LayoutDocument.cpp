/*
 * Answers lookups on a parsed layout: a node's property by name, a timeline by name or by its
 * autoplay flag, and a kind's two names from one table. The pointers returned for properties and
 * timelines point into the document's own containers, so they hold only while those stay
 * unchanged.
 */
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

namespace {

struct KindNames {
    LayoutKind kind;
    const char* element;
    const char* className;
};

// Each kind needs a row: without one its element name becomes "?" and the parser cannot match the
// element. An include has no class of its own, hence the empty name.
const KindNames kKindNames[] = {
    {LayoutKind::Node, "node", "Node"},
    {LayoutKind::Layer, "layer", "Layer"},
    {LayoutKind::ColorLayer, "colorLayer", "LayerColor"},
    {LayoutKind::Sprite, "sprite", "Sprite"},
    {LayoutKind::NineSlice, "nineSlice", "NineSliceSprite"},
    {LayoutKind::SystemLabel, "systemLabel", "SystemLabel"},
    {LayoutKind::BitmapLabel, "bitmapLabel", "BitmapLabel"},
    {LayoutKind::Menu, "menu", "Menu"},
    {LayoutKind::ImageItem, "imageItem", "ImageMenuItem"},
    {LayoutKind::Button, "button", "ControlButton"},
    {LayoutKind::Particles, "particles", "ParticleSystem"},
    {LayoutKind::Include, "include", ""},
};

} // namespace

const char* layoutKindElement(LayoutKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.element;
    return "?";
}

const char* layoutKindClass(LayoutKind kind) {
    for (const auto& k : kKindNames)
        if (k.kind == kind) return k.className;
    return "";
}

} // namespace sugar
