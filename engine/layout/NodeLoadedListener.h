// Tells a layout file's root that its whole file has been built and bound.
#pragma once

namespace sugar {

class Node;
class NodeLoader;

class NodeLoadedListener {
public:
    virtual ~NodeLoadedListener() = default;

    // Called on the root once every node is built, every member assigned and every selector
    // bound; `node` is the root itself and `loader` the loader that made it. Texts are
    // localized and dynamic nodes added here. The autoplay timeline starts after it returns.
    virtual void onNodeLoaded(Node* node, NodeLoader* loader) = 0;
};

} // namespace sugar
