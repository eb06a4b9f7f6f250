// Makes the node of one class for the layout reader.
//
// The reader looks a loader up by class name in a NodeLoaderLibrary: the built-in kinds are
// there by default ("Node", "Layer", "Sprite", ...), and each screen registers its own under its
// class name, so `<layer class="PauseLayer">` is built by PauseLayer's loader. The reader then
// sets the layout's properties on the node through the element's kind, so a custom class only
// needs to say how its object is made:
//
//     class PauseLayerLoader : public sugar::NodeLoaderFor<PauseLayer> {
//     public:
//         static PauseLayerLoader* loader() { return sugar::createAutoreleased<PauseLayerLoader>();
//         }
//     };
#pragma once

#include "engine/base/Ref.h"

#include <functional>

namespace sugar {

class Node;
struct LayoutNode;

class NodeLoader : public Ref {
public:
    bool init() { return true; }

    // A fresh node of this loader's class (autoreleased, as `create()` gives it), or null when
    // it could not be made.
    virtual Node* createNode() = 0;
    // The node for one element of a layout file: createNode() unless the loader builds from
    // the element's properties at once (the built-in label loaders do, to lay text out once).
    virtual Node* createNodeFor(const LayoutNode& desc) {
        (void)desc;
        return createNode();
    }

    // A loader whose nodes come from a function.
    static NodeLoader* fromFunction(std::function<Node*()> make);
};

// The loader of a class with a `static T* create()`.
template <class T>
class NodeLoaderFor : public NodeLoader {
public:
    // A new loader in the deferred-release pool.
    static NodeLoaderFor* loader() { return createAutoreleased<NodeLoaderFor>(); }
    Node* createNode() override { return T::create(); }
};

} // namespace sugar
