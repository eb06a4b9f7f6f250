/*
 * Records filled shapes and turns them into triangles only when the node is drawn. Adding or
 * clearing shapes changes the stored list and marks the drawing as changed, while draw() walks
 * that list in the order the shapes were added, so later shapes cover earlier ones. Fills keep the
 * colour they were given; the node's tint and opacity are applied afresh on each draw.
 */
#include "engine/scene/DrawNode.h"

#include "engine/backend/Renderer.h"

namespace sugar {

DrawNode* DrawNode::create() {
    return createAutoreleased<DrawNode>();
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, const Color4F& fill) {
    markDrawChanged();
    if (points.size() >= 3) shapes_.push_back({points, fill});
}

void DrawNode::drawSolidRect(const Vec2& origin, const Vec2& destination, const Color4F& fill) {
    markDrawChanged();
    drawPolygon({origin, Vec2(destination.x, origin.y), destination, Vec2(origin.x, destination.y)},
                fill);
}

// Only the fill's own alpha is tested, not the node's opacity. Sides are compared exactly, so a
// corner that is off by a rounding error makes the answer false, and out is written only on
// success.
bool DrawNode::isSingleRect(Rect& out, float minAlpha) const {
    if (shapes_.size() != 1 || shapes_[0].points.size() != 4) return false;
    const Shape& s = shapes_[0];
    if (s.fill.a < minAlpha) return false;
    const Vec2* p = s.points.data();
    // Corners in order around the rectangle, starting with a horizontal or a vertical side.
    bool horizontalFirst =
        p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y && p[3].x == p[0].x;
    bool verticalFirst =
        p[0].x == p[1].x && p[1].y == p[2].y && p[2].x == p[3].x && p[3].y == p[0].y;
    if (!horizontalFirst && !verticalFirst) return false;
    // Growing a zero-size rectangle over the corners gives the right bounds whichever corner comes
    // first.
    Rect r(p[0], Size());
    for (int i = 1; i < 4; ++i) r = r.unionWith(Rect(p[i], Size()));
    out = r;
    return true;
}

void DrawNode::draw(Renderer& renderer, const AffineTransform& world) {
    const Color3B& tint = getDisplayedColor();
    float opacity = getDisplayedOpacity() / 255.0f;
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    for (const Shape& s : shapes_) {
        Color4B color = Color4F{s.fill.r * tint.r / 255.0f, s.fill.g * tint.g / 255.0f,
                                s.fill.b * tint.b / 255.0f, s.fill.a * opacity}
                            .toBytes();
        vertices.clear();
        indices.clear();
        for (const Vec2& p : s.points) vertices.push_back({world.apply(p), color, Vec2()});
        // A fan around point 0: four points give triangles 0,1,2 and 0,2,3. This covers the shape
        // properly only when it is convex.
        for (int i = 1; i + 1 < int(s.points.size()); ++i)
            indices.insert(indices.end(), {0, i, i + 1});
        renderer.drawTriangles(nullptr, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
    }
}

} // namespace sugar
