/*
 * Maps class names to the loaders that make their nodes, and starts out filled with the built-in
 * kinds. Classes that need no arguments use the common template, while labels, nine-slice sprites
 * and particle systems have loaders that read their construction values from the element's
 * properties. Small helpers supply a default for a property the element lacks. Registering a name
 * again replaces its loader, so a built-in kind can be overridden too.
 */
#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/base/Log.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/scene/BitmapLabel.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SystemLabel.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ImageMenuItem.h"
#include "engine/ui/Menu.h"

namespace sugar {
namespace {

// A missing property and one that does not hold text both come out as an empty string. The
// reference points into `desc` or at the static, so it must not outlive `desc`.
const std::string& textOf(const LayoutNode& desc, const char* name) {
    static const std::string none;
    const LayoutValue* v = desc.find(name);
    return v ? v->asText() : none;
}

// The fallback also covers a value of another type: a property stored as an int is not converted.
float numberOf(const LayoutNode& desc, const char* name, float fallback) {
    const LayoutValue* v = desc.find(name);
    return v ? v->asFloat(fallback) : fallback;
}

// The 0 for a missing alignment is the number of HAlign::Left and VAlign::Top.
int intOf(const LayoutNode& desc, const char* name) {
    const LayoutValue* v = desc.find(name);
    return v ? v->asInt() : 0;
}

// Labels are made with their font and text at once, so the text is laid out a single time.
class SystemLabelLoader : public NodeLoader {
public:
    Node* createNode() override { return SystemLabel::create("", "Helvetica", 12); }
    Node* createNodeFor(const LayoutNode& desc) override {
        const std::string& font = textOf(desc, "font");
        // The defaults match createNode: Helvetica at size 12, with a zero width and height when
        // none are given. The alignment numbers come from HAlign and VAlign, so the casts rely on
        // the text enums keeping the same order.
        return SystemLabel::create(textOf(desc, "text"), font.empty() ? "Helvetica" : font,
                                   numberOf(desc, "fontSize", 12),
                                   Size(numberOf(desc, "width", 0), numberOf(desc, "height", 0)),
                                   static_cast<TextHAlignment>(intOf(desc, "align")),
                                   static_cast<TextVAlignment>(intOf(desc, "valign")));
    }
};

class BitmapLabelLoader : public NodeLoader {
public:
    Node* createNode() override { return BitmapLabel::create("", ""); }
    // Only a width is read here; this label is given no height or vertical alignment.
    Node* createNodeFor(const LayoutNode& desc) override {
        return BitmapLabel::create(textOf(desc, "text"), textOf(desc, "font"),
                                   numberOf(desc, "width", 0),
                                   static_cast<TextHAlignment>(intOf(desc, "align")));
    }
};

class ImageItemLoader : public NodeLoader {
public:
    // The item starts with an empty sprite and null for the other arguments. With no createNodeFor
    // of its own, the element's properties play no part in making it.
    Node* createNode() override {
        return ImageMenuItem::create(Sprite::create(), nullptr, nullptr, nullptr);
    }
};

class NineSliceLoader : public NodeLoader {
public:
    Node* createNode() override { return NineSliceSprite::createWithSpriteFrame(nullptr); }
    Node* createNodeFor(const LayoutNode& desc) override {
        const std::string& frame = textOf(desc, "frame");
        // Without a frame name the sprite starts with no frame, rather than looking one up under
        // an empty name.
        return frame.empty() ? createNode() : NineSliceSprite::create(frame);
    }
};

// A particle system is read from its file when it is made; null (the file logged) without one.
class ParticlesLoader : public NodeLoader {
public:
    // Used only when a system is made without an element; it starts from a default configuration
    // and reads no file.
    Node* createNode() override { return ParticleSystem::create(ParticleConfig()); }
    Node* createNodeFor(const LayoutNode& desc) override {
        return ParticleSystem::create(textOf(desc, "file"));
    }
};

} // namespace

NodeLoaderLibrary* NodeLoaderLibrary::create() {
    return createAutoreleased<NodeLoaderLibrary>();
}

bool NodeLoaderLibrary::init() {
    registerLoader("Node", NodeLoaderFor<Node>::loader());
    registerLoader("Layer", NodeLoaderFor<Layer>::loader());
    // Opaque white, so that a layout's `color` alone gives the fill and `opacity` thins it.
    registerLoader("LayerColor", NodeLoader::fromFunction([] {
                       return LayerColor::create(Color4B{255, 255, 255, 255});
                   }));
    registerLoader("Sprite", NodeLoaderFor<Sprite>::loader());
    registerLoader("SystemLabel", createAutoreleased<SystemLabelLoader>());
    registerLoader("BitmapLabel", createAutoreleased<BitmapLabelLoader>());
    registerLoader("Menu", NodeLoaderFor<Menu>::loader());
    registerLoader("ImageMenuItem", createAutoreleased<ImageItemLoader>());
    registerLoader("NineSliceSprite", createAutoreleased<NineSliceLoader>());
    registerLoader("ControlButton", NodeLoaderFor<ControlButton>::loader());
    registerLoader("ParticleSystem", createAutoreleased<ParticlesLoader>());
    return true;
}

void NodeLoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader) {
    // Refusing null keeps any loader already registered for the name, and lets a null from
    // loader() mean that the name is unknown.
    if (!loader) {
        SUGAR_LOGE("layout: no loader given for class \"%s\"", className.c_str());
        return;
    }
    // Replacing an entry drops the library's reference on the former loader, so a raw pointer
    // taken earlier from loader() may no longer be valid.
    loaders_[className] = loader;
}

// Uses find because operator[] would add an empty entry for an unknown name. The pointer is
// borrowed; the library keeps its own reference.
NodeLoader* NodeLoaderLibrary::loader(const std::string& className) const {
    auto it = loaders_.find(className);
    return it == loaders_.end() ? nullptr : it->second.get();
}

} // namespace sugar
