#include "engine/layout/NodeLoaderLibrary.h"

#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace sugar {

NodeLoaderLibrary* NodeLoaderLibrary::create() {
    return createAutoreleased<NodeLoaderLibrary>(true);
}

NodeLoaderLibrary* NodeLoaderLibrary::createEmpty() {
    return createAutoreleased<NodeLoaderLibrary>(false);
}

bool NodeLoaderLibrary::init(bool withDefaults) {
    if (!withDefaults) return true;
    registerLoader("Node", NodeLoaderFor<Node>::loader());
    registerLoader("Layer", NodeLoaderFor<Layer>::loader());
    // Opaque white, so that a layout's `color` alone gives the fill and `opacity` thins it.
    registerLoader("LayerColor", NodeLoader::fromFunction([] {
                       return LayerColor::create(Color4B{255, 255, 255, 255});
                   }));
    registerLoader("Sprite", NodeLoaderFor<Sprite>::loader());
    return true;
}

void NodeLoaderLibrary::registerLoader(const std::string& className, NodeLoader* loader) {
    if (!loader) {
        SUGAR_LOGE("layout: no loader given for class \"%s\"", className.c_str());
        return;
    }
    loaders_[className] = loader;
}

void NodeLoaderLibrary::unregisterLoader(const std::string& className) {
    loaders_.erase(className);
}

NodeLoader* NodeLoaderLibrary::loader(const std::string& className) const {
    auto it = loaders_.find(className);
    return it == loaders_.end() ? nullptr : it->second.get();
}

} // namespace sugar
