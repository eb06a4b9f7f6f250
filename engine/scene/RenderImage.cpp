/*
 * Keeps one picture in two forms, a render target on the backend and an image in memory. init only
 * fixes the size; ensureTarget makes the target at the first clear or draw, and drawWith then does
 * each drawing and copies the pixels back, so the two forms match after a call that succeeds.
 * Saving uses the image alone and needs no renderer.
 */
#include "engine/scene/RenderImage.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace sugar {

RenderImage* RenderImage::create(float widthPoints, float heightPoints) {
    return createAutoreleased<RenderImage>(widthPoints, heightPoints);
}

RenderImage* RenderImage::createScreenSized() {
    Size visible = SceneContext::current().view().visible;
    return create(visible.width, visible.height);
}

// Negative sizes become 0, and pixels are rounded to the nearest: 10.3 points at a scale of 2 is
// 20.6, so 21 pixels.
bool RenderImage::init(float widthPoints, float heightPoints) {
    size_ = Size(std::max(0.0f, widthPoints), std::max(0.0f, heightPoints));
    float scale = SceneContext::current().view().contentScale;
    image_.resize(int(std::lround(size_.width * scale)), int(std::lround(size_.height * scale)));
    return true;
}

bool RenderImage::ensureTarget() {
    if (image_.empty()) {
        SUGAR_LOGE("RenderImage: a picture of %g x %g points has no pixels to draw into",
                   size_.width, size_.height);
        return false;
    }
    // Checked before the existing target is accepted, so a picture drawn earlier still reports
    // failure once no renderer is running.
    Renderer* renderer = Renderer::current();
    if (!renderer) {
        SUGAR_LOGE("RenderImage: no backend is running to draw the picture with");
        return false;
    }
    if (target_) return true;
    target_ = Texture2D::createRenderTarget(image_.width(), image_.height());
    if (!target_) return false; // logged by the texture
    // A new target starts transparent, and going through drawWith brings image_ in step with it.
    return drawWith([](Renderer& r) { r.clear({0, 0, 0, 0}); });
}

template <class Fn>
bool RenderImage::drawWith(Fn fn) {
    Renderer* renderer = Renderer::current();
    if (!renderer || !target_) return false;
    // World points to the picture's pixels: y flips, the top row first.
    float scale = float(image_.width()) / std::max(size_.width, 1e-6f);
    // The scales come from the rounded pixel counts, not from contentScale, so the picture's edges
    // meet the target's: 21 pixels for 10.3 points is about 2.04 a point.
    float scaleY = float(image_.height()) / std::max(size_.height, 1e-6f);
    AffineTransform view{scale, 0, 0, -scaleY, 0, float(image_.height())};
    renderer->pushTarget(target_, view);
    fn(*renderer);
    Image out;
    // The pixels are read while the target is still pushed; if reading fails, image_ keeps its
    // former pixels.
    bool ok = renderer->readPixels(out);
    renderer->popTarget();
    if (ok) image_ = std::move(out);
    return ok;
}

bool RenderImage::clear(const Color4B& color) {
    if (!ensureTarget()) return false;
    return drawWith([&](Renderer& r) { r.clear(color); });
}

bool RenderImage::draw(Node* node) {
    if (!node) return false;
    if (!ensureTarget()) return false;
    // visit takes the transform of the parent, so a node drawn on its own still lands at its place
    // in the world.
    Node* parent = node->getParent();
    AffineTransform parentWorld =
        parent ? parent->nodeToWorldTransform() : AffineTransform::identity();
    return drawWith([&](Renderer& r) { node->visit(r, parentWorld); });
}

bool RenderImage::drawScene() {
    Scene* scene = SceneContext::current().runningScene();
    if (!scene) {
        SUGAR_LOGE("RenderImage: no scene is running to draw");
        return false;
    }
    return draw(scene);
}

bool RenderImage::saveToFile(const std::string& path) const {
    // Only this copy is lowercased, for the extension test: "Share.JPG" is written as a JPEG under
    // its own spelling.
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    auto endsWith = [&](const char* ext) {
        std::string e(ext);
        return lower.size() >= e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0;
    };
    return saveToFile(path,
                      endsWith(".jpg") || endsWith(".jpeg") ? ImageFormat::Jpeg : ImageFormat::Png);
}

bool RenderImage::saveToFile(const std::string& path, ImageFormat format, int jpegQuality) const {
    return format == ImageFormat::Jpeg ? image_.saveJpeg(path, jpegQuality) : image_.savePng(path);
}

} // namespace sugar
