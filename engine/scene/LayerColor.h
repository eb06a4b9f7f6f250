// A layer filled with one colour; its opacity is the colour's alpha and cascades like any
// node's.
#pragma once

#include "engine/scene/Layer.h"

namespace sugar {

class LayerColor : public Layer {
public:
    // A layer of the colour the size of the screen.
    static LayerColor* create(const Color4B& color);
    // A layer of the colour and size (points).
    static LayerColor* create(const Color4B& color, float width, float height);
    // A transparent black layer the size of the screen.
    static LayerColor* create();
    bool init(const Color4B& color, float width, float height);

    const char* kind() const override { return "LayerColor"; }
    void draw(Renderer& renderer, const AffineTransform& world) override;
};

} // namespace sugar
