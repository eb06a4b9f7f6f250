// Points, sizes, rectangles and 2D affine transforms, in design points unless said otherwise.
#pragma once

#include <cmath>

namespace sugar {

struct Vec2 {
    float x = 0, y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // s must not be 0: the components would become infinite or NaN.
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison, so values reached by different arithmetic can differ in the last bit;
    // fuzzyEquals allows for that.
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    float distance(Vec2 o) const { return (*this - o).length(); }
    // Component-wise equality within a tolerance.
    bool fuzzyEquals(Vec2 o, float eps = 1e-4f) const {
        // Each axis is tested by itself, so points off by eps on both still match although their
        // distance is about 1.41 eps. A NaN component never matches.
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

using Point = Vec2;

struct Size {
    float width = 0, height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size&) const = default;
};

// The origin is the corner with the smallest x and y as long as the size is not negative. With a
// negative width maxX() falls below minX() and containsPoint is false for every point.
struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr bool operator==(const Rect&) const = default;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    float midX() const { return origin.x + size.width / 2; }
    float midY() const { return origin.y + size.height / 2; }
    Vec2 center() const { return {midX(), midY()}; }

    // Edges count as inside.
    bool containsPoint(Vec2 p) const {
        // A point on the edge shared by two adjoining rectangles is therefore in both, and a
        // rectangle of size zero still contains its origin.
        return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY();
    }
    bool intersects(const Rect& o) const {
        // True unless a gap separates the two along x or y. Touching is enough: {0, 0, 10, 10} and
        // {10, 0, 5, 5} intersect, since 10 < 10 is false.
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    // The smallest rectangle holding both.
    Rect unionWith(const Rect& o) const;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct AffineTransform {
    // (a, b) is where the x axis's unit vector goes, (c, d) the y axis's, and (tx, ty) where the
    // origin lands. The factories fill the fields by position, so their order matters; the
    // defaults make identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by radians (y up).
    static AffineTransform rotation(float radians);

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Applies the four corners and returns their bounding box.
    Rect apply(const Rect& r) const;
    // this first, then `then`: result(p) = then(this(p)).
    AffineTransform concat(const AffineTransform& t) const {
        // The order matters: scaling(2, 2).concat(translation(10, 0)) takes x = 1 to 12, while the
        // other way round the offset is scaled too and it goes to 22.
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    // Undoes this transform up to rounding; the result is identity when there is no inverse, so
    // identity alone does not prove success.
    AffineTransform inverted() const;
    bool operator==(const AffineTransform&) const = default;
};

} // namespace sugar
