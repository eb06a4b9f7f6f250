/*
 * Routes the three ways of making a texture through make(), which runs the matching init call and
 * hands back either an autoreleased object or null.
 */
#include "engine/scene/Texture2D.h"

#include "engine/scene/SceneContext.h"

namespace sugar {
namespace {

// A new texture set up by `init`, autoreleased; null when init fails.
template <class Init>
Texture2D* make(Init init) {
    Texture2D* t = new Texture2D();
    if (!init(*t)) {
        // A texture whose init failed is released here, so callers never see a half-made one.
        t->release();
        return nullptr;
    }
    t->autorelease();
    return t;
}

} // namespace

Texture2D* Texture2D::createWithFile(const std::string& path) {
    return make([&](Texture2D& t) { return t.initWithFile(path); });
}

Texture2D* Texture2D::createWithPixels(const uint8_t* rgba, int width, int height) {
    return make([&](Texture2D& t) { return t.initWithPixels(rgba, width, height); });
}

Texture2D* Texture2D::createRenderTarget(int width, int height) {
    return make([&](Texture2D& t) { return t.initRenderTarget(width, height); });
}

Size Texture2D::getContentSize() const {
    // The scale is read on each call: 200 pixels at scale 2 are 100 points.
    float scale = SceneContext::current().view().contentScale;
    return Size(getPixelsWide() / scale, getPixelsHigh() / scale);
}

} // namespace sugar
