// The loaders the layout reader may use, by class name.
#pragma once

#include "engine/base/Ref.h"
#include "engine/layout/NodeLoader.h"

#include <map>
#include <string>

namespace sugar {

class NodeLoaderLibrary : public Ref {
public:
    // A library holding the loaders of the built-in kinds, each under its class name ("Node",
    // "Layer", "LayerColor", "Sprite", ...; docs/layout-format.md lists them), in the
    // deferred-release pool.
    static NodeLoaderLibrary* create();
    bool init();

    // Makes `loader` build the nodes of that class (replacing any loader it had); retained.
    void registerLoader(const std::string& className, NodeLoader* loader);
    // The loader of that class, or null.
    NodeLoader* loader(const std::string& className) const;

private:
    std::map<std::string, RefPtr<NodeLoader>> loaders_;
};

} // namespace sugar
