// Pixels in memory: RGBA bytes, rows from the top. What screenshots and render-to-image give.
#pragma once

#include "engine/base/Color.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sugar {

class Image {
public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Sets the size; the pixels become transparent black.
    void resize(int width, int height);
    // RGBA bytes, 4 a pixel, rows from the top.
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    // The pixel at x from the left and y from the top; transparent black outside.
    Color4B pixel(int x, int y) const;

    // Writes a PNG; false (logged) on failure.
    bool savePng(const std::string& path) const;
    // Writes a JPEG of the quality (1..100); false (logged) on failure.
    bool saveJpeg(const std::string& path, int quality = 90) const;
    // Reads a PNG or JPEG file; false (logged) when it cannot.
    bool load(const std::string& path);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

} // namespace sugar
