#pragma once
// Axis-aligned 2D rectangle: (x, y) is the minimum corner. Setting a min or max
// edge moves that edge only, so the opposite edge stays put.
#include "platform/core/Vector2.h"

namespace platform {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}

    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }
    static const Rect zero;

    constexpr float XMin() const { return x; }
    constexpr float YMin() const { return y; }
    constexpr float XMax() const { return x + width; }
    constexpr float YMax() const { return y + height; }
    constexpr Vector2 Min() const { return {XMin(), YMin()}; }
    constexpr Vector2 Max() const { return {XMax(), YMax()}; }
    constexpr Vector2 Position() const { return {x, y}; }
    constexpr Vector2 Size() const { return {width, height}; }
    constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }

    void SetXMin(float v) { float mx = XMax(); x = v; width = mx - v; }
    void SetYMin(float v) { float my = YMax(); y = v; height = my - v; }
    void SetXMax(float v) { width = v - x; }
    void SetYMax(float v) { height = v - y; }
    void SetMin(Vector2 v) { SetXMin(v.x); SetYMin(v.y); }
    void SetMax(Vector2 v) { SetXMax(v.x); SetYMax(v.y); }
    void SetPosition(Vector2 v) { x = v.x; y = v.y; }
    void SetSize(Vector2 v) { width = v.x; height = v.y; }
    // Moves the rectangle; the size is kept.
    void SetCenter(Vector2 c) { x = c.x - width * 0.5f; y = c.y - height * 0.5f; }

    // Half-open: the min edges are inside, the max edges outside. A rectangle
    // with a negative size contains nothing unless allowInverse.
    bool Contains(Vector2 p, bool allowInverse = false) const {
        Rect r = allowInverse ? Normalized() : *this;
        return p.x >= r.XMin() && p.x < r.XMax() && p.y >= r.YMin() && p.y < r.YMax();
    }
    // Interiors overlap; touching edges do not count.
    bool Overlaps(const Rect& o, bool allowInverse = false) const {
        Rect a = allowInverse ? Normalized() : *this;
        Rect b = allowInverse ? o.Normalized() : o;
        return b.XMax() > a.XMin() && b.XMin() < a.XMax() && b.YMax() > a.YMin() && b.YMin() < a.YMax();
    }
    // Same area with non-negative width and height.
    constexpr Rect Normalized() const {
        float x0 = width < 0 ? x + width : x, y0 = height < 0 ? y + height : y;
        return {x0, y0, width < 0 ? -width : width, height < 0 ? -height : height};
    }

    // (0,0) is the min corner, (1,1) the max; coordinates are clamped to [0, 1].
    static Vector2 NormalizedToPoint(const Rect& r, Vector2 n) {
        return {Mathf::Lerp(r.XMin(), r.XMax(), n.x), Mathf::Lerp(r.YMin(), r.YMax(), n.y)};
    }
    // Clamped to [0, 1]; an empty side gives 0.
    static Vector2 PointToNormalized(const Rect& r, Vector2 p) {
        return {Mathf::InverseLerp(r.XMin(), r.XMax(), p.x), Mathf::InverseLerp(r.YMin(), r.YMax(), p.y)};
    }

    constexpr bool operator==(const Rect&) const = default;
};

inline constexpr Rect Rect::zero{};

}  // namespace platform
