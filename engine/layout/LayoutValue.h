// One typed property value of a layout file, and the grammar its text is read with.
//
// Positions and sizes may depend on the parent: every coordinate is `fraction * parent + offset`,
// so "50%" is the middle, "top-40" is 40 points below the parent's top edge and "120" is 120
// points from the left or bottom. They are resolved when the node is built, against the size
// of the node's parent (the screen for the root).
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <array>
#include <string>
#include <string_view>
#include <variant>

namespace sugar {

// One coordinate that may depend on the parent's length along its axis.
struct LayoutCoord {
    float fraction = 0; // of the parent's length
    float offset = 0;   // points added after
    float resolve(float parentLength) const { return fraction * parentLength + offset; }
    bool operator==(const LayoutCoord&) const = default;
};

// A position or a size: one coordinate per axis.
struct LayoutCoords {
    LayoutCoord x, y;
    Vec2 resolve(Size parent) const { return {x.resolve(parent.width), y.resolve(parent.height)}; }
    bool operator==(const LayoutCoords&) const = default;
};

// Left, top, right and bottom margins (nine-slice cap insets).
using LayoutInsets = std::array<float, 4>;

enum class LayoutValueType {
    Bool,     // true | false
    Int,      // decimal integer
    Float,    // decimal number
    Opacity,  // integer 0..255
    Text,     // any text
    Path,     // a content file or sprite-frame name that stays inside the resource root
    Pair,     // "x,y" numbers (anchor, spread)
    Scale,    // "s" or "sx,sy"
    Position, // "x,y" coordinates, edges allowed
    Size,     // "w,h" coordinates, numbers and percentages only
    Color,    // "#rrggbb" or "r,g,b"
    Insets,   // "left,top,right,bottom"
    HAlign,   // left | center | right
    VAlign,   // top | center | bottom
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class LayoutValue {
public:
    using Data =
        std::variant<bool, int, float, std::string, Vec2, LayoutCoords, Color3B, LayoutInsets>;

    LayoutValue() = default;
    explicit LayoutValue(Data data) : data_(std::move(data)) {}

    // Reads `text` as the given type; on failure returns false and says why in `why`.
    static bool parse(LayoutValueType type, std::string_view text, LayoutValue& out,
                      std::string& why);

    // Typed views; a value of another type gives the fallback.
    bool asBool(bool fallback = false) const { return get<bool>(fallback); }
    int asInt(int fallback = 0) const { return get<int>(fallback); }
    float asFloat(float fallback = 0) const { return get<float>(fallback); }
    const std::string& asText() const;
    Vec2 asPair(Vec2 fallback = {}) const { return get<Vec2>(fallback); }
    LayoutCoords asCoords() const { return get<LayoutCoords>({}); }
    Color3B asColor() const { return get<Color3B>(Color3B::white()); }
    LayoutInsets asInsets() const { return get<LayoutInsets>({}); }

    const Data& data() const { return data_; }
    bool operator==(const LayoutValue&) const = default;

private:
    template <class T>
    T get(T fallback) const {
        const T* p = std::get_if<T>(&data_);
        return p ? *p : fallback;
    }
    Data data_;
};

} // namespace sugar
