// A picture cut into nine parts by an inset rectangle, so it stretches to any size: the
// corners keep their size, the edges stretch along one axis and the centre along both. Panels,
// dialog boxes and button backgrounds are drawn this way.
//
// The insets are the centre part, in points within the (untrimmed) picture, origin at its top
// left (as art tools show it); a sheet frame's trimmed-away margins stay transparent. Without
// insets the centre is the middle third each way. Made smaller than its corners, the corners shrink
// to fit. A frame that cannot be found is logged; the node then draws nothing but keeps its size
// and place.
#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/TexturePicture.h"

#include <string>

namespace sugar {

class SpriteFrame;

class NineSliceSprite : public Node {
public:
    // The sprite frame or image of that name (see SpriteFrameCache::getSpriteFrameByName).
    static NineSliceSprite* create(const std::string& frameName, const Rect& insets = Rect());
    static NineSliceSprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& insets = Rect());
    bool init(const std::string& frameName, const Rect& insets);
    bool init(SpriteFrame* frame, const Rect& insets);

    const char* kind() const override { return "NineSliceSprite"; }
    // Adds "frame".
    void describe(ValueMap& out) const override;

    // Shows another frame, keeping the size and insets.
    void setSpriteFrame(SpriteFrame* frame);
    const std::string& getFrameName() const { return frameName_; }
    // The picture's own (untrimmed) size in points.
    Size getOriginalSize() const { return original_; }
    void setInsets(const Rect& insets) {
        insets_ = insets;
        markDrawChanged();
    }
    const Rect& getInsets() const { return insets_; }
    // The size it is stretched to (the content size).
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return getContentSize(); }

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    TexturePicture picture_;
    Size original_; // the untrimmed picture, points
    Rect trim_;     // where the stored (trimmed) part lies in it, points from the top left
    std::string frameName_;
    Rect insets_;
};

} // namespace sugar
