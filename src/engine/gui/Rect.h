#pragma once

#include <algorithm>

#include "engine/math/Math.h"

namespace eng {

// A GUI rectangle in pixels: (x, y) is the top left corner, y grows downwards.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr bool operator==(const Rect&) const = default;

    constexpr float Right() const { return x + width; }
    constexpr float Bottom() const { return y + height; }
    Vec2 Position() const { return {x, y}; }
    Vec2 Size() const { return {width, height}; }
    Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open: the left and top edges are inside, the right and bottom edges are not.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    // The overlap; zero-sized (at a's corner) when they do not overlap.
    static Rect Intersect(const Rect& a, const Rect& b) {
        const float l = std::max(a.x, b.x), t = std::max(a.y, b.y);
        const float r = std::min(a.Right(), b.Right()), bo = std::min(a.Bottom(), b.Bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, bo - t)};
    }
};

// Margins inside a rectangle, in pixels.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;

    Rect Shrink(const Rect& r) const {
        return {r.x + left, r.y + top, std::max(0.0f, r.width - left - right),
                std::max(0.0f, r.height - top - bottom)};
    }
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

}  // namespace eng
