/*
 * Draws the children cut to the stencil, choosing between two routes on each visit: clip
 * rectangles when visitRectStencil() accepts the stencil, otherwise two off-screen pictures merged
 * on the CPU and drawn as one quad. The stencil is held by hand outside the child list, so
 * entering, leaving and cleanup are passed on to it here.
 */
#include "engine/scene/ClippingNode.h"

#include "engine/backend/Renderer.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Texture2D.h"

#include <algorithm>

namespace sugar {

ClippingNode* ClippingNode::create(Node* stencil) {
    return createAutoreleased<ClippingNode>(stencil);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

ClippingNode::~ClippingNode() {
    setStencil(nullptr);
}

void ClippingNode::setStencil(Node* stencil) {
    markDrawChanged();
    if (stencil == stencil_) return;
    // Retained before the old stencil is released, in case the old one holds the last reference to
    // it.
    if (stencil) stencil->retain();
    if (stencil_) {
        // A stencil has entered only if this node is running, so onExit() is called only then, to
        // keep the calls paired.
        if (isRunning()) stencil_->onExit();
        stencil_->release();
    }
    stencil_ = stencil;
    if (stencil_ && isRunning()) stencil_->onEnter();
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

bool ClippingNode::drawOffscreen(Renderer& renderer, Texture2D* target, Image& out,
                                 const std::function<void()>& draw) {
    renderer.pushTarget(target, renderer.getView());
    // The target is used again from frame to frame, so the last picture has to be wiped.
    renderer.clear({0, 0, 0, 0});
    draw();
    // Has to read before popTarget(), while the off-screen target is still current. A failed read
    // still pops, which keeps the target stack balanced.
    bool ok = renderer.readPixels(out);
    renderer.popTarget();
    return ok;
}

bool ClippingNode::visitRectStencil(Renderer& renderer, const AffineTransform& parentWorld) {
    // An upright solid rectangle (a tutorial's highlight) needs no pixels read back: clip
    // rectangles give the same edges.
    auto* shape = dynamic_cast<DrawNode*>(stencil_);
    Rect local;
    // The lowest alpha the pixel route would count: a threshold of 0.2 gives 52/255, just above
    // the 51 used there, and a threshold of 1 gives 1/255.
    float minAlpha = alphaThreshold_ >= 1 ? 1.0f / 255 : alphaThreshold_ + 1.0f / 255;
    if (!shape || !shape->getChildren().empty() || shape->getDisplayedOpacity() < 255 ||
        !shape->isSingleRect(local, minAlpha))
        return false;
    AffineTransform stencilWorld =
        shape->nodeToParentTransform().concat(nodeToParentTransform().concat(parentWorld));
    // Moves and scaling pass; even a quarter turn sets b and c and takes the pixel route.
    if (stencilWorld.b != 0 || stencilWorld.c != 0) return false; // turned: not upright
    Rect hole = stencilWorld.apply(local);
    if (!inverted_) {
        renderer.pushClip(hole);
        // Calls the base version, since this class's own visit() would come back here without end.
        Node::visit(renderer, parentWorld);
        renderer.popClip();
        return true;
    }
    // Around the hole: four bands that do not overlap, so each pixel is drawn once.
    Rect all = renderer.getView().inverted().apply(Rect(Vec2(), renderer.outputSize()));
    // With an output of 100 x 100 and a hole from (20, 30) to (60, 50), the bands are 100 x 50
    // above, 100 x 30 below, 20 x 20 to the left and 40 x 20 to the right.
    const Rect bands[4] = {
        Rect(all.minX(), hole.maxY(), all.size.width, all.maxY() - hole.maxY()),
        Rect(all.minX(), all.minY(), all.size.width, hole.minY() - all.minY()),
        Rect(all.minX(), hole.minY(), hole.minX() - all.minX(), hole.size.height),
        Rect(hole.maxX(), hole.minY(), all.maxX() - hole.maxX(), hole.size.height),
    };
    for (const Rect& band : bands) {
        // A hole that reaches or passes an edge of the output leaves no band on that side.
        if (band.size.width <= 0 || band.size.height <= 0) continue;
        renderer.pushClip(band);
        Node::visit(renderer, parentWorld);
        renderer.popClip();
    }
    return true;
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentWorld) {
    if (!isVisible()) return;
    // A hidden stencil counts as none.
    if (!stencil_ || !stencil_->isVisible()) {
        if (inverted_) Node::visit(renderer, parentWorld);
        return;
    }
    if (visitRectStencil(renderer, parentWorld)) return;
    Size size = renderer.outputSize();
    int w = int(size.width), h = int(size.height);
    if (w <= 0 || h <= 0) return;
    if (!contentTarget_ || contentTarget_->getPixelsWide() != w ||
        contentTarget_->getPixelsHigh() != h || !contentTarget_->sdlTexture()) {
        contentTarget_ = Texture2D::createRenderTarget(w, h);
        stencilTarget_ = Texture2D::createRenderTarget(w, h);
        if (!contentTarget_ || !stencilTarget_) return; // logged by the texture
    }
    AffineTransform world = nodeToParentTransform().concat(parentWorld);
    // The children get parentWorld because Node::visit() adds this node's transform itself; the
    // stencil gets world, which already includes it. If either read fails, nothing is drawn this
    // time.
    if (!drawOffscreen(renderer, contentTarget_, content_,
                       [&] { Node::visit(renderer, parentWorld); }) ||
        !drawOffscreen(renderer, stencilTarget_, mask_, [&] { stencil_->visit(renderer, world); }))
        return;

    // Keep the children's pixels where the stencil says, and undo the darkening that drawing
    // over a transparent target gave half-transparent pixels.
    int threshold = alphaThreshold_ >= 1 ? 0 : int(std::max(0.0f, alphaThreshold_) * 255);
    std::vector<uint8_t>& px = content_.bytes();
    const std::vector<uint8_t>& mask = mask_.bytes();
    for (size_t i = 0; i + 3 < px.size() && i + 3 < mask.size(); i += 4) {
        // A threshold of 0.5 becomes 127, so alpha 128 is in and 127 is out.
        bool inStencil = mask[i + 3] > threshold;
        uint8_t a = px[i + 3];
        // Equal flags mean a pixel to drop: outside a normal stencil, or inside an inverted one.
        if (inStencil == inverted_ || a == 0) {
            px[i] = px[i + 1] = px[i + 2] = px[i + 3] = 0;
        } else if (a < 255) {
            // White at alpha 128 was stored as 128, and 128 * 255 / 128 restores 255. A stored 129
            // would give 256, which without the limit would wrap to 0.
            for (int k = 0; k < 3; ++k) px[i + k] = uint8_t(std::min(255, px[i + k] * 255 / a));
        }
    }
    RefPtr<Texture2D> picture = Texture2D::createWithPixels(px.data(), w, h);
    if (!picture) return;
    // The picture covers the whole target: its corners in world points.
    AffineTransform toWorld = renderer.getView().inverted();
    Vertex q[4] = {
        {toWorld.apply(Vec2(0, float(h))), {255, 255, 255, 255}, Vec2(0, 1)},
        {toWorld.apply(Vec2(float(w), float(h))), {255, 255, 255, 255}, Vec2(1, 1)},
        {toWorld.apply(Vec2(0, 0)), {255, 255, 255, 255}, Vec2(0, 0)},
        {toWorld.apply(Vec2(float(w), 0)), {255, 255, 255, 255}, Vec2(1, 0)},
    };
    renderer.drawQuad(picture, q);
    renderer.flush(); // the picture must be drawn before it goes
}

} // namespace sugar
