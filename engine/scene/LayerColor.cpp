/*
 * Fills its content rectangle with one colour, held as the node's own colour and opacity rather
 * than in fields of its own. Tints and fades from parents therefore reach the fill through the
 * displayed values that draw() reads.
 */
#include "engine/scene/LayerColor.h"

#include "engine/backend/Renderer.h"
#include "engine/scene/SceneContext.h"

namespace sugar {

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = SceneContext::current().view().visible;
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    return createAutoreleased<LayerColor>(color, width, height);
}

LayerColor* LayerColor::create() {
    return create(Color4B{0, 0, 0, 0});
}

bool LayerColor::init(const Color4B& color, float width, float height) {
    // Must come first: it sets the content size to the screen's, which the next line replaces with
    // the requested one.
    Layer::init();
    setContentSize(Size(width, height));
    setColor(Color3B{color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& world) {
    if (getDisplayedOpacity() == 0) return;
    const Color3B& c = getDisplayedColor();
    renderer.fillRect(world, Rect(Vec2(), getContentSize()),
                      {c.r, c.g, c.b, getDisplayedOpacity()});
}

} // namespace sugar
