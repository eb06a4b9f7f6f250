/*
 * Applies the properties found in a LayoutNode to a node that already exists. apply switches on
 * the kind, casts the node without a check and sets the kind's own properties; applyCommon then
 * sets those that any node takes. matchesKind is the test for that cast and has to succeed first.
 * The order matters, since a picture can set the node's size and a size given in the layout must
 * win. A property the layout leaves out is not touched, so the node keeps the value it had.
 * Missing pictures go to the Report callback and the rest is still applied.
 */
#include "engine/layout/LayoutNodeBuilder.h"

#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ImageMenuItem.h"
#include "engine/ui/Menu.h"

#include <algorithm>

namespace sugar {

// Accepts subclasses too, since dynamic_cast succeeds for a type derived from the wanted one, so a
// custom class can stand in for its kind. Null gives false throughout: a cast of null is null, and
// the two kinds that take any node test for it.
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
    case LayoutKind::NineSlice:
        return dynamic_cast<NineSliceSprite*>(node) != nullptr;
    case LayoutKind::Button:
        return dynamic_cast<ControlButton*>(node) != nullptr;
    case LayoutKind::Particles:
        return dynamic_cast<ParticleSystem*>(node) != nullptr;
    }
    // Reached only with a value outside the enum, as each kind has its case above.
    return false;
}

bool LayoutNodeBuilder::setPicture(Sprite* sprite, const std::string& name) {
    return sprite->setSpriteFrame(name); // a loaded frame, else the image of that name
}

// Takes any MenuItem, not just the ImageMenuItem that matchesKind asks for. A null node or one of
// another type gives false and is left unchanged.
bool LayoutNodeBuilder::attachMenuHandler(Node* node, MenuHandler handler) {
    auto* item = dynamic_cast<MenuItem*>(node);
    if (!item) return false;
    item->setCallback(std::move(handler));
    return true;
}

// The handler is tied to the touch-up-inside event, so no other control event reaches it through
// this call.
bool LayoutNodeBuilder::attachControlHandler(Node* node, ControlHandler handler) {
    auto* button = dynamic_cast<ControlButton*>(node);
    if (!button) return false;
    button->addHandler(ControlEventTouchUpInside, handler);
    return true;
}

namespace {

// A sprite of the picture, or null (reported) when there is none of that name.
Sprite* pictureSprite(const LayoutNode& desc, const char* property,
                      const LayoutNodeBuilder::Report& report) {
    const LayoutValue* name = desc.find(property);
    // An attribute that is not set is no error, so this null comes without a report. The caller
    // treats both nulls alike and leaves the item's image as it is.
    if (!name) return nullptr;
    Sprite* sprite = Sprite::create();
    if (LayoutNodeBuilder::setPicture(sprite, name->asText())) return sprite;
    report(desc.line, std::string("no sprite frame or image \"") + name->asText() + "\" for '" +
                          property + "'");
    return nullptr;
}

// A missing picture is reported but does not end the function, so the flips still apply.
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
    // Either one is enough, and the other is passed as 0: a width of 200 alone gives Size(200, 0).
    if (desc.find("width") || desc.find("height")) {
        const LayoutValue* w = desc.find("width");
        const LayoutValue* h = desc.find("height");
        label->setDimensions(Size(w ? w->asFloat() : 0, h ? h->asFloat() : 0));
    }
    // The stored int is cast without a range check, so it must already be one of the enum's
    // values; the same goes for valign.
    if (const LayoutValue* v = desc.find("align"))
        label->setHorizontalAlignment(static_cast<TextHAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("valign"))
        label->setVerticalAlignment(static_cast<TextVAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("text")) label->setString(v->asText());
}

// Unlike in a system label, the font is a font file here, and of the dimensions only the width is
// taken.
void applyBitmapLabel(const LayoutNode& desc, BitmapLabel* label) {
    if (const LayoutValue* v = desc.find("font")) label->setFntFile(v->asText());
    if (const LayoutValue* v = desc.find("width")) label->setWidth(v->asFloat());
    if (const LayoutValue* v = desc.find("align"))
        label->setAlignment(static_cast<TextHAlignment>(v->asInt()));
    if (const LayoutValue* v = desc.find("text")) label->setString(v->asText());
}

// Each image is set only if its picture was found. A bad name keeps the image the item had and
// does not stop the other two.
void applyImageItem(const LayoutNode& desc, ImageMenuItem* item,
                    const LayoutNodeBuilder::Report& report) {
    if (Sprite* normal = pictureSprite(desc, "normal", report)) item->setNormalImage(normal);
    if (Sprite* selected = pictureSprite(desc, "selected", report))
        item->setSelectedImage(selected);
    if (Sprite* disabled = pictureSprite(desc, "disabled", report))
        item->setDisabledImage(disabled);
    if (const LayoutValue* v = desc.find("enabled")) item->setEnabled(v->asBool());
}

// The layout's "left,top,right,bottom" margins as the centre part of a picture of that size.
Rect centreOf(const LayoutInsets& m, const Size& picture) {
    // Margins 10,20,30,40 on a 100 by 100 picture give x 10, y 20, width 60 and height 40. Margins
    // that together exceed the picture give 0 and not a negative size: left 70 and right 50 on a
    // width of 100 would be -20.
    return Rect(m[0], m[1], std::max(0.0f, picture.width - m[0] - m[2]),
                std::max(0.0f, picture.height - m[1] - m[3]));
}

void applyNineSlice(const LayoutNode& desc, NineSliceSprite* slice,
                    const LayoutNodeBuilder::Report& report) {
    if (const LayoutValue* frame = desc.find("frame")) {
        // Skipped when the slice already shows this frame, so its content size is not reset for
        // nothing.
        if (frame->asText() != slice->getFrameName()) {
            SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame->asText());
            if (f) {
                slice->setSpriteFrame(f);
                slice->setContentSize(slice->getOriginalSize());
            }
        }
        if (slice->getFrameName().empty())
            report(desc.line, "no sprite frame or image \"" + frame->asText() + "\"");
    }
    // Comes after the frame, because the margins are turned into a centre part by the original
    // size of the picture shown now.
    if (const LayoutValue* v = desc.find("insets"))
        slice->setInsets(centreOf(v->asInsets(), slice->getOriginalSize()));
}

// The states in the order of the attribute suffixes: "", "Highlighted", "Disabled", "Selected".
constexpr std::pair<const char*, ControlState> kStates[] = {
    {"", ControlState::Normal},
    {"Highlighted", ControlState::Highlighted},
    {"Disabled", ControlState::Disabled},
    {"Selected", ControlState::Selected},
};

// Looks up each attribute once per state by adding the state's suffix to the base name: for
// Highlighted these are titleHighlighted, titleColorHighlighted, titleFontHighlighted and
// backgroundHighlighted. The names have to match the parser's kButton table, which lets no others
// through.
void applyButton(const LayoutNode& desc, ControlButton* button,
                 const LayoutNodeBuilder::Report& report) {
    if (const LayoutValue* v = desc.find("font")) button->setTitleTTF(v->asText());
    if (const LayoutValue* v = desc.find("fontSize")) button->setTitleTTFSize(v->asFloat());
    // One set of margins serves all the backgrounds, but the centre is worked out for each frame
    // by itself, since the pictures can differ in size.
    const LayoutValue* insets = desc.find("insets");
    for (const auto& [suffix, state] : kStates) {
        const std::string s = suffix;
        if (const LayoutValue* v = desc.find("title" + s))
            button->setTitleForState(v->asText(), state);
        if (const LayoutValue* v = desc.find("titleColor" + s))
            button->setTitleColorForState(v->asColor(), state);
        if (const LayoutValue* v = desc.find("titleFont" + s))
            button->setTitleBitmapFontForState(v->asText(), state);
        if (const LayoutValue* v = desc.find("background" + s)) {
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(v->asText());
            if (!frame) {
                report(desc.line, "no sprite frame or image \"" + v->asText() +
                                      "\" for 'background" + s + "'");
                // The background is the last step of the loop body, so this skips nothing else of
                // the state.
                continue;
            }
            Rect centre = insets ? centreOf(insets->asInsets(), frame->getOriginalSize()) : Rect();
            button->setBackgroundSpriteFrameForState(frame, state, centre);
        }
    }
    if (const LayoutValue* v = desc.find("enabled")) button->setEnabled(v->asBool());
}

} // namespace

// The static casts rely on desc.kind agreeing with the node's real type; with a node of another
// type they are undefined behaviour. The report callback must not be empty, as calling an empty
// std::function throws.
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
    case LayoutKind::NineSlice:
        applyNineSlice(desc, static_cast<NineSliceSprite*>(node), report);
        break;
    case LayoutKind::Button:
        applyButton(desc, static_cast<ControlButton*>(node), report);
        break;
    case LayoutKind::Particles: {
        // The element's file is not applied here; only the spread and the removal flag are.
        auto* particles = static_cast<ParticleSystem*>(node);
        if (const LayoutValue* v = desc.find("spread")) particles->setPositionSpread(v->asPair());
        if (const LayoutValue* v = desc.find("autoRemove"))
            particles->setAutoRemoveOnFinish(v->asBool());
        break;
    }
    // Node, Layer, ColorLayer and Include have nothing of their own to set here.
    default:
        break;
    }
    applyCommon(desc, node, parentSize);
}

// Size and position are resolved against parentSize, so the caller has to know the parent's size
// before it applies the children.
void LayoutNodeBuilder::applyCommon(const LayoutNode& desc, Node* node, const Size& parentSize) {
    if (const LayoutValue* v = desc.find("size")) {
        Vec2 s = v->asCoords().resolve(parentSize);
        // A negative result is clamped on each axis by itself: (-20, 50) becomes Size(0, 50).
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
    // The cast keeps only the low eight bits, so the value must already be within 0 to 255; 256
    // would become 0.
    if (const LayoutValue* v = desc.find("opacity"))
        node->setOpacity(static_cast<uint8_t>(v->asInt()));
    if (const LayoutValue* v = desc.find("color")) node->setColor(v->asColor());
    if (const LayoutValue* v = desc.find("tag")) node->setTag(v->asInt());
    if (const LayoutValue* v = desc.find("name")) node->setName(v->asText());
}

} // namespace sugar
