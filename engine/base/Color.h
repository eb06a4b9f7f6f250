// Colours: bytes for nodes and labels, floats for particles. The constructors let both
// Color3B(r, g, b) and Color3B{r, g, b} build one on every compiler we use (clang 14 has no
// parenthesised aggregate initialisation).
#pragma once

#include <cstdint>

namespace sugar {

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r, uint8_t g, uint8_t b) : r(r), g(g), b(b) {}
    constexpr bool operator==(const Color3B&) const = default;

    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
    // The four bytes as one word: every copy a frame compares its colour with the last. (The
    // builtin, as the web build's library has no std::bit_cast.)
    constexpr bool operator==(const Color4B& o) const {
        return __builtin_bit_cast(uint32_t, *this) == __builtin_bit_cast(uint32_t, o);
    }
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color4F() = default;
    constexpr Color4F(float r, float g, float b, float a = 1) : r(r), g(g), b(b), a(a) {}
    constexpr bool operator==(const Color4F&) const = default;
    Color4B toBytes() const {
        auto clamp = [](float v) {
            return static_cast<uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f);
        };
        return {clamp(r), clamp(g), clamp(b), clamp(a)};
    }
};

} // namespace sugar
