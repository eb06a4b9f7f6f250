// An off-screen picture that node trees, or the whole running scene, are drawn into, then
// kept as pixels, shown through its texture or saved as a PNG file, or a JPEG one for a
// ".jpg"/".jpeg" name (the share picture, thumbnails).
//
// Sizes are points; the picture has content-scale pixels (2 a point). Nodes are drawn where
// they are in the world, so a scene-sized picture of a node looks as it does on screen.
// Drawing needs a running backend (window or headless); without one the calls log it and
// return false.
#pragma once

#include "engine/backend/Image.h"
#include "engine/base/Color.h"
#include "engine/base/Ref.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace sugar {

class Node;

enum class ImageFormat { Png, Jpeg };

class RenderImage : public Ref {
public:
    // A transparent picture of the size in points.
    static RenderImage* create(float widthPoints, float heightPoints);
    // A picture of the visible screen's size.
    static RenderImage* createScreenSized();
    bool init(float widthPoints, float heightPoints);

    // Fills the whole picture with the colour.
    bool clear(const Color4B& color);
    // Draws the node and its subtree over what the picture holds.
    bool draw(Node* node);
    // Draws the running scene over what the picture holds.
    bool drawScene();

    // The pixels drawn so far (rows from the top).
    const Image& getImage() const { return image_; }
    // The picture as a texture to show (null without a backend).
    Texture2D* getTexture() const { return target_; }
    Size getSize() const { return size_; }

    // Writes the picture; the format follows the extension (".jpg"/".jpeg" JPEG, else PNG)
    // unless given. False (logged) when it cannot be written.
    bool saveToFile(const std::string& path) const;
    bool saveToFile(const std::string& path, ImageFormat format, int jpegQuality = 90) const;

private:
    bool ensureTarget();
    template <class Fn>
    bool drawWith(Fn fn);

    Size size_;
    RefPtr<Texture2D> target_;
    Image image_;
};

} // namespace sugar
