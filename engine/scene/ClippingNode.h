// Shows its children only where its stencil node draws (or, inverted, only where it does
// not): spotlights, shaded screens with a hole, masked pictures. `DrawNode` gives solid
// polygons to draw a stencil with.
//
// The stencil is not a child; it is drawn in the clipping node's space and never shows
// itself. A stencil pixel counts when its alpha is above the alpha threshold (0..1) times
// 255; at a threshold of 1 every pixel the stencil does not leave fully transparent counts.
// Without a stencil nothing shows, or everything when inverted.
//
// The children and the stencil are drawn into two off-screen targets and combined pixel by
// pixel, so the edges follow the stencil exactly on the software and GL renderers alike. That
// reads pixels back each frame it is drawn, so a stencil that is one upright solid rectangle (a
// DrawNode, the tutorial's highlight) is cut with clip rectangles instead, with the same edges.
#pragma once

#include "engine/backend/Image.h"
#include "engine/scene/Node.h"

#include <functional>

namespace sugar {

class Texture2D;

class ClippingNode : public Node {
public:
    static ClippingNode* create(Node* stencil = nullptr);
    bool init(Node* stencil);
    ~ClippingNode() override;

    const char* kind() const override { return "ClippingNode"; }

    void setStencil(Node* stencil);
    Node* getStencil() const { return stencil_; }
    void setInverted(bool inverted) {
        inverted_ = inverted;
        markDrawChanged();
    }
    bool isInverted() const { return inverted_; }
    void setAlphaThreshold(float threshold) {
        alphaThreshold_ = threshold;
        markDrawChanged();
    }
    float getAlphaThreshold() const { return alphaThreshold_; }

    // The stencil enters and leaves the scene with the node (its actions run).
    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

private:
    // Draws for a stencil that is one upright solid rectangle; false for any other stencil.
    bool visitRectStencil(Renderer& renderer, const AffineTransform& parentWorld);
    bool drawOffscreen(Renderer& renderer, Texture2D* target, Image& out,
                       const std::function<void()>& draw);

    Node* stencil_ = nullptr; // retained
    bool inverted_ = false;
    float alphaThreshold_ = 1;
    RefPtr<Texture2D> contentTarget_, stencilTarget_;
    Image content_, mask_;
};

} // namespace sugar
