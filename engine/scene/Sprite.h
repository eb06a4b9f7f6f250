// A node that shows a texture rectangle: a sprite frame or a whole image, flipped in x or y when
// asked.
//
// Its content size is the frame's untrimmed size in points (pixels / content scale factor);
// its anchor is the centre. A sprite asked for a frame or image that cannot be found logs it and
// stays empty (draws nothing), so the game goes on. A frame stored turned in its sheet is drawn
// as a fan of four triangles, since SDL's software renderer mirrors turned texture coordinates
// on a plain rectangle.
#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace sugar {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
public:
    // An empty sprite.
    static Sprite* create();
    // The sprite frame or image file of that name (see SpriteFrameCache::getSpriteFrameByName).
    static Sprite* create(const std::string& name);
    static Sprite* createWithSpriteFrameName(const std::string& name) { return create(name); }
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture.
    static Sprite* createWithTexture(Texture2D* texture);

    bool init();
    bool init(const std::string& name);
    bool init(SpriteFrame* frame);

    const char* kind() const override { return "Sprite"; }
    // Adds "frame": the frame or image name it shows.
    void describe(ValueMap& out) const override;

    // Shows the frame (its texture, rectangle, trimming).
    void setSpriteFrame(SpriteFrame* frame);
    // Shows the named frame; false (logged, nothing changed) when it cannot be found.
    bool setSpriteFrame(const std::string& name);
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    bool setDisplayFrame(const std::string& name) { return setSpriteFrame(name); }
    // The frame shown (null for an empty sprite or after setTexture).
    SpriteFrame* getSpriteFrame() const { return frame_; }
    SpriteFrame* getDisplayFrame() const { return frame_; }
    // Whether the frame is the one shown.
    bool isFrameDisplayed(const SpriteFrame* frame) const { return frame && frame == frame_; }
    // The name of the frame or image shown (empty when none).
    const std::string& getFrameName() const { return frameName_; }

    // Shows the whole texture.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // Shows a rectangle of the texture (points, origin top left); the content size becomes its
    // size.
    void setTextureRect(const Rect& rectInPoints);
    // The rectangle of the texture shown, in points.
    const Rect& getTextureRect() const { return rect_; }

    void setFlipX(bool flip);
    void setFlipY(bool flip);
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    void setTextureRect(const Rect& rectInPixels, bool rotated, const Vec2& offsetInPixels,
                        const Size& originalSizeInPixels);
    void updateQuad();

    // What draw() reads first, together.
    RefPtr<Texture2D> texture_;
    Vec2 quadMin_, quadMax_; // the drawn rectangle in node space
    Vec2 uv_[4];             // bottom-left, bottom-right, top-left, top-right
    bool rotated_ = false;
    bool wholeTexture_ = false; // uv_ spans the whole texture the right way round

    bool flipX_ = false, flipY_ = false;
    RefPtr<SpriteFrame> frame_;
    std::string frameName_;
    Rect rect_;       // points
    Rect rectPixels_; // texture pixels
    Vec2 offset_;     // points
};

} // namespace sugar
