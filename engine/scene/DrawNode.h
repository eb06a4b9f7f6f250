// Solid shapes drawn in code: filled convex polygons and rectangles, in the node's space.
// Used as stencils of clipping nodes and for simple highlights.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

#include <vector>

namespace sugar {

class DrawNode : public Node {
public:
    static DrawNode* create();
    bool init() { return true; }

    const char* kind() const override { return "DrawNode"; }

    // A filled convex polygon through the points in order (fewer than 3 draw nothing).
    void drawPolygon(const std::vector<Vec2>& points, const Color4F& fill);
    // A filled rectangle between two opposite corners.
    void drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& fill);
    // Forgets every shape.
    void clear() {
        shapes_.clear();
        markDrawChanged();
    }
    bool isEmpty() const { return shapes_.empty(); }
    // Whether the node holds just one shape, an upright rectangle of the least alpha; gives
    // it in the node's space.
    bool isSingleRect(Rect& out, float minAlpha) const;

    void draw(Renderer& renderer, const AffineTransform& world) override;

private:
    struct Shape {
        std::vector<Vec2> points;
        Color4F fill;
    };
    std::vector<Shape> shapes_;
};

} // namespace sugar
