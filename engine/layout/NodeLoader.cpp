/*
 * Adapts a plain function to the loader interface, so a class whose creation needs arguments can
 * be registered without a loader class of its own.
 */
#include "engine/layout/NodeLoader.h"

namespace sugar {
namespace {

class FunctionLoader : public NodeLoader {
public:
    // Fails for an empty function, which would throw when called.
    bool init(std::function<Node*()> make) {
        make_ = std::move(make);
        return static_cast<bool>(make_);
    }
    Node* createNode() override { return make_(); }

private:
    std::function<Node*()> make_;
};

} // namespace

NodeLoader* NodeLoader::fromFunction(std::function<Node*()> make) {
    return createAutoreleased<FunctionLoader>(std::move(make));
}

} // namespace sugar
