#include "engine/backend/GpuTexture.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

namespace sugar {
namespace {

// ARGB8888 is what both renderers copy fastest.
SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        SUGAR_LOGE("Texture: cannot read image %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) SUGAR_LOGE("Texture: cannot convert image %s: %s", path.c_str(), SDL_GetError());
    return argb;
}

} // namespace

bool GpuTexture::initWithFile(const std::string& path) {
    path_ = path;
    pixels_ = loadArgb(path);
    if (!pixels_) return false;
    width_ = pixels_->w;
    height_ = pixels_->h;
    if (Renderer::current()) upload();
    return true;
}

bool GpuTexture::initWithPixels(const uint8_t* rgba, int width, int height) {
    if (!rgba || width <= 0 || height <= 0) {
        SUGAR_LOGE("Texture: no pixels (%d x %d)", width, height);
        return false;
    }
    SDL_Surface* wrapped = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    pixels_ = wrapped ? SDL_ConvertSurfaceFormat(wrapped, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(wrapped);
    if (!pixels_) {
        SUGAR_LOGE("Texture: cannot take pixels: %s", SDL_GetError());
        return false;
    }
    keepPixels_ = true;
    width_ = width;
    height_ = height;
    if (Renderer::current()) upload();
    return true;
}

bool GpuTexture::initRenderTarget(int width, int height) {
    if (!Renderer::current() || width <= 0 || height <= 0) {
        SUGAR_LOGE("Texture: a render target (%d x %d) needs a running backend", width, height);
        return false;
    }
    renderTarget_ = true;
    width_ = width;
    height_ = height;
    return upload();
}

GpuTexture::~GpuTexture() {
    dropGpuCopy();
    SDL_FreeSurface(pixels_);
}

void GpuTexture::dropGpuCopy() {
    // A copy made by a renderer that is gone went with it.
    Renderer* r = Renderer::current();
    if (texture_ && r && r->generation() == generation_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

bool GpuTexture::reload() {
    dropGpuCopy();
    return upload();
}

SDL_Texture* GpuTexture::sdlTexture() {
    Renderer* r = Renderer::current();
    if (!r) return nullptr;
    if (texture_ && generation_ == r->generation()) return texture_;
    texture_ = nullptr;
    if (failedGeneration_ == r->generation()) return nullptr; // logged once, not every frame
    return upload() ? texture_ : nullptr;
}

bool GpuTexture::upload() {
    Renderer* r = Renderer::current();
    if (!r) return false;
    if (renderTarget_) {
        texture_ = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     width_, height_);
    } else {
        if (!pixels_ && !path_.empty()) pixels_ = loadArgb(path_);
        if (!pixels_) {
            failedGeneration_ = r->generation();
            return false;
        }
        texture_ = SDL_CreateTextureFromSurface(r->sdl(), pixels_);
        if (!keepPixels_) {
            SDL_FreeSurface(pixels_);
            pixels_ = nullptr;
        }
    }
    if (!texture_) {
        failedGeneration_ = r->generation();
        SUGAR_LOGE("Texture: cannot make the texture %s: %s",
                   path_.empty() ? "(from memory)" : path_.c_str(), SDL_GetError());
        return false;
    }
    generation_ = r->generation();
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return true;
}

} // namespace sugar
