// An image on the graphics side, made from a PNG or JPEG file, from pixels, or as a render
// target (what it holds and how it is remade for a new renderer: GpuTexture). Its content size
// in points is its pixel size divided by the content scale factor.
#pragma once

#include "engine/backend/GpuTexture.h"

namespace sugar {

class Texture2D : public GpuTexture {
public:
    // Reads an image file (a real path); null and a logged error when it cannot.
    static Texture2D* createWithFile(const std::string& path);
    // From RGBA bytes (4 a pixel, rows from the top); the pixels are copied.
    static Texture2D* createWithPixels(const uint8_t* rgba, int width, int height);
    // A texture to draw into (see Renderer::pushTarget); needs a running backend.
    static Texture2D* createRenderTarget(int width, int height);

    Texture2D() = default;

    // The size in points (pixels / content scale factor).
    Size getContentSize() const;
};

} // namespace sugar
