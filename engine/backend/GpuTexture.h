// An image on the renderer's side, made from a PNG or JPEG file, from pixels, or as a render
// target: what the renderer draws with. Texture2D (engine/scene/) is the one nodes hold.
//
// The renderer's copy is made on first use and made again when the renderer changed (a lost
// surface, a new backend): a texture from a file reads the file again, one from pixels keeps
// them for that. A whole PNG file is only measured when the texture is made (its header gives
// the size, its last chunk tells it is not cut short); its pixels are decoded on first use, so
// what a screen names but does not show yet costs nothing. A file whose pixels then turn out
// broken is logged and draws nothing.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <cstdint>
#include <string>

struct SDL_Surface;
struct SDL_Texture;

namespace sugar {

class GpuTexture : public Ref {
public:
    // Takes an image file (a real path): a PNG is measured, other files decoded at once; false
    // and a logged error when it is no image.
    bool initWithFile(const std::string& path);
    // From RGBA bytes (4 a pixel, rows from the top); the pixels are copied.
    bool initWithPixels(const uint8_t* rgba, int width, int height);
    // A texture to draw into (see Renderer::pushTarget); needs a running backend.
    bool initRenderTarget(int width, int height);

    ~GpuTexture() override;

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // The file it was read from (empty for other kinds).
    const std::string& getPath() const { return path_; }
    bool isRenderTarget() const { return renderTarget_; }

    // Whether the pixels have been decoded and handed to a renderer (false until first use).
    bool isDecoded() const { return texture_ != nullptr || pixels_ != nullptr; }
    // Makes the renderer's copy again from the source, if it had one; false (logged) when that
    // fails. A picture never used stays waiting for its first use.
    bool reload();
    // The renderer's copy, made when missing; null without a renderer or when it fails.
    SDL_Texture* sdlTexture();
    // The same when the current renderer is of that generation: the copy it made at once.
    SDL_Texture* sdlTextureOf(uint64_t currentGeneration) {
        return texture_ && generation_ == currentGeneration ? texture_ : sdlTexture();
    }
    // Changes whenever the pixels may have changed (a new copy on the renderer, a draw into the
    // render target), and is never the same for two textures: kept frames compare it.
    uint64_t contentSerial() const { return serial_; }
    void markContentChanged();
    // Sets the colour and opacity a copy of the renderer's copy (sdlTexture(), made) is
    // multiplied by. SDL is told only when they differ from the last ones: a screen of sprites
    // in their own colours draws them all with the same, so most copies need no call.
    void setCopyModulation(const Color4B& color) {
        if (!(color == modulation_)) changeCopyModulation(color);
    }

protected:
    GpuTexture() = default;

private:
    bool upload();
    void dropGpuCopy();
    void changeCopyModulation(const Color4B& color);

    std::string path_;
    SDL_Surface* pixels_ = nullptr; // kept pixels, or a file image waiting for a renderer
    bool keepPixels_ = false;
    SDL_Texture* texture_ = nullptr;
    uint64_t generation_ = 0;       // of the renderer that made texture_
    uint64_t failedGeneration_ = 0; // of a renderer this texture could not be made for
    int width_ = 0, height_ = 0;
    bool renderTarget_ = false;
    uint64_t serial_ = 0;
    Color4B modulation_{255, 255, 255, 255}; // what the renderer's copy has (SDL starts it so)
};

} // namespace sugar
