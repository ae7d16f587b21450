/*
 * Small value types for points, colours, rectangles and vertices, with the affine maps that place
 * them. Maps compose by multiplication, the right-hand one acting first.
 */
#pragma once
#include <cstdint>

// Plain value types of the drawing layer, in screen pixels (x right, y down) unless a name says otherwise.
namespace engine::gfx {

struct Vec2 {
    float x = 0, y = 0;
    Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
    // Opaque white by default, which leaves a colour unchanged when multiplied in.
    float r = 1, g = 1, b = 1, a = 1;
    Rgba() = default;
    constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    Rgba operator*(const Rgba& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    bool operator==(const Rgba&) const = default;
    static Rgba FromBytes(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // `t` is not clamped, so values outside 0..1 extrapolate.
    static Rgba Lerp(const Rgba& x, const Rgba& y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
};

struct RectF {
    float x = 0, y = 0, w = 0, h = 0;
    // The right and bottom edges are outside, so touching rectangles never both claim a point and
    // an empty one contains none.
    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    bool operator==(const RectF&) const = default;
};

struct RectI {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const RectI&) const = default;
};

struct Vertex {
    Vec2 pos;
    Rgba color;
    Vec2 uv; // normalised texture coordinates
};

// Row-major 2x3 affine map: p' = (a*x + b*y + tx, c*x + d*y + ty).
struct Affine {
    // The defaults form the identity map.
    float a = 1, b = 0, tx = 0;
    float c = 0, d = 1, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
    // Applies `o` first: Translate(10, 0) * Scale(2, 2) takes (1, 0) to (12, 0).
    Affine operator*(const Affine& o) const {
        return {a * o.a + b * o.c, a * o.b + b * o.d, a * o.tx + b * o.ty + tx,
                c * o.a + d * o.c, c * o.b + d * o.d, c * o.tx + d * o.ty + ty};
    }
    static Affine Translate(float x, float y) { return {1, 0, x, 0, 1, y}; }
    static Affine Scale(float sx, float sy) { return {sx, 0, 0, 0, sy, 0}; }
    // With y down, a positive angle turns clockwise on screen.
    static Affine Rotate(float radians);
    static Affine Trs(Vec2 position, float radians, Vec2 scale);
};

} // namespace engine::gfx
