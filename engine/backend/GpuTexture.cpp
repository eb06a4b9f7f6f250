#include "engine/backend/GpuTexture.h"

#include "engine/backend/Renderer.h"
#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace sugar {
namespace {

uint64_t gSerials = 0;

// ARGB8888 is what both renderers copy fastest.
SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        SUGAR_LOGE("Texture: cannot read image %s: %s", path.c_str(), IMG_GetError());
        return nullptr;
    }
    const Uint32 format = loaded->format->format;
    if (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888)
        return loaded; // ABGR (a PNG with alpha) is turned round in place when it is uploaded
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb) SUGAR_LOGE("Texture: cannot convert image %s: %s", path.c_str(), SDL_GetError());
    return argb;
}

// Red and blue change places: ABGR8888 pixels become ARGB8888 ones, in the same memory (a
// second copy of a large picture costs more in fresh pages than the swap).
void swapRedAndBlue(SDL_Surface* surface) {
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                              size_t(y) * size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x) {
            const Uint32 p = row[x];
            row[x] = (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
        }
    }
}

// The pixel size of a PNG file from its header, read without decoding it; false when the file
// is not a whole PNG as far as its first and last bytes tell (decoded at once then, so a file
// that is not an image or is cut short is refused when it is named, as before).
bool pngSize(const std::string& path, int& width, int& height) {
    static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    static const unsigned char kEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};
    constexpr Uint32 kMaxSide = 1u << 14;
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return false;
    unsigned char head[24], tail[sizeof kEnd];
    const bool read = SDL_RWread(file, head, sizeof head, 1) == 1 &&
                      SDL_RWseek(file, -Sint64(sizeof tail), RW_SEEK_END) >= Sint64(sizeof head) &&
                      SDL_RWread(file, tail, sizeof tail, 1) == 1;
    SDL_RWclose(file);
    if (!read || std::memcmp(head, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(tail, kEnd, sizeof kEnd) != 0)
        return false;
    auto big = [&](int at) {
        return Uint32(head[at]) << 24 | Uint32(head[at + 1]) << 16 | Uint32(head[at + 2]) << 8 |
               Uint32(head[at + 3]);
    };
    const Uint32 w = big(16), h = big(20);
    if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return false;
    width = int(w);
    height = int(h);
    return true;
}

} // namespace

bool GpuTexture::initWithFile(const std::string& path) {
    path_ = path;
    // Pixels are decoded when the texture is first drawn: a screen names many pictures it does
    // not show at once (pressed buttons, a dialog's other pages, glyph pages of the other
    // language), and its first frame waits for every one decoded.
    if (pngSize(path, width_, height_)) return true;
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

void GpuTexture::markContentChanged() {
    serial_ = ++gSerials;
}

void GpuTexture::changeCopyModulation(const Color4B& c) {
    if (!texture_) return;
    if (c.a != modulation_.a) SDL_SetTextureAlphaMod(texture_, c.a);
    if (c.r != modulation_.r || c.g != modulation_.g || c.b != modulation_.b)
        SDL_SetTextureColorMod(texture_, c.r, c.g, c.b);
    modulation_ = c;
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
    // A picture never drawn has nothing to make again: it is still made on first use.
    if (!texture_ && !pixels_ && !renderTarget_ && failedGeneration_ == 0) return true;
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
        if (!pixels_ && !path_.empty()) {
            pixels_ = loadArgb(path_);
            SUGAR_LOGD("Texture: decoded %s (%d x %d)", path_.c_str(), width_, height_);
        }
        if (!pixels_) {
            failedGeneration_ = r->generation();
            return false;
        }
        if (pixels_->format->format == SDL_PIXELFORMAT_ABGR8888) {
            swapRedAndBlue(pixels_);
            texture_ = SDL_CreateTexture(r->sdl(), SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STATIC, pixels_->w, pixels_->h);
            if (texture_ &&
                SDL_UpdateTexture(texture_, nullptr, pixels_->pixels, pixels_->pitch) != 0) {
                SDL_DestroyTexture(texture_);
                texture_ = nullptr;
            }
        } else {
            texture_ = SDL_CreateTextureFromSurface(r->sdl(), pixels_);
        }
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
    markContentChanged();
    modulation_ = {255, 255, 255, 255};
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    return true;
}

} // namespace sugar
