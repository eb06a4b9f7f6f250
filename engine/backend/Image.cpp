/*
 * Moves pixels between one RGBA byte vector and image files by way of SDL surfaces. Loading
 * decodes a file, converts it to RGBA and copies it into the vector; saving lends the vector's own
 * memory to a surface, so nothing is copied before encoding.
 */
#include "engine/backend/Image.h"

#include "engine/base/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

namespace sugar {
namespace {

// A surface that borrows the image's bytes.
SDL_Surface* wrap(const Image& image) {
    // Valid only while the vector keeps its memory; freeing the surface leaves the borrowed bytes
    // alone.
    return SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.bytes().data()),
                                              image.width(), image.height(), 32, image.width() * 4,
                                              SDL_PIXELFORMAT_RGBA32);
}

} // namespace

void Image::resize(int width, int height) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    // Widened before multiplying: 30000 x 30000 x 4 would overflow an int. assign also clears old
    // pixels, which a vector resize would keep.
    bytes_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

Color4B Image::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // At width 10, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    const uint8_t* p = &bytes_[(static_cast<size_t>(y) * width_ + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

bool Image::savePng(const std::string& path) const {
    if (empty()) {
        SUGAR_LOGE("Image: nothing to save to %s", path.c_str());
        return false;
    }
    SDL_Surface* s = wrap(*this);
    bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) SUGAR_LOGE("Image: cannot write %s: %s", path.c_str(), SDL_GetError());
    // Accepts null, so a failed wrap also ends here.
    SDL_FreeSurface(s);
    return ok;
}

bool Image::saveJpeg(const std::string& path, int quality) const {
    if (empty()) {
        SUGAR_LOGE("Image: nothing to save to %s", path.c_str());
        return false;
    }
    SDL_Surface* s = wrap(*this);
    bool ok = s && IMG_SaveJPG(s, path.c_str(), quality) == 0;
    if (!ok) SUGAR_LOGE("Image: cannot write %s: %s", path.c_str(), SDL_GetError());
    SDL_FreeSurface(s);
    return ok;
}

bool Image::load(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        SUGAR_LOGE("Image: cannot read %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        SUGAR_LOGE("Image: cannot convert %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Nothing was changed before this point, so a failed load keeps the previous picture.
    resize(rgba->w, rgba->h);
    // Row by row, since a surface's pitch may include padding that the vector has not.
    for (int y = 0; y < height_; ++y)
        std::memcpy(&bytes_[static_cast<size_t>(y) * width_ * 4],
                    static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(width_) * 4);
    SDL_FreeSurface(rgba);
    return true;
}

} // namespace sugar
