#pragma once
// Axis-aligned box as centre and half-size (extents). Boundaries are inside.
#include "platform/core/Ray.h"
#include "platform/core/Vector3.h"

namespace platform {

struct Bounds {
    Vector3 center;
    Vector3 extents;

    Bounds() = default;
    Bounds(Vector3 c, Vector3 size) : center(c), extents(size * 0.5f) {}

    Vector3 Size() const { return extents * 2.0f; }
    void SetSize(Vector3 s) { extents = s * 0.5f; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    void SetMin(Vector3 v) { SetMinMax(v, Max()); }
    void SetMax(Vector3 v) { SetMinMax(Min(), v); }
    void SetMinMax(Vector3 min, Vector3 max) {
        extents = (max - min) * 0.5f;
        center = min + extents;
    }

    // Grows to include the point / the other box.
    void Encapsulate(Vector3 point) { SetMinMax(Vector3::Min(Min(), point), Vector3::Max(Max(), point)); }
    void Encapsulate(const Bounds& b) {
        Encapsulate(b.center - b.extents);
        Encapsulate(b.center + b.extents);
    }
    // Grows the size (not the extents) by amount on every axis.
    void Expand(float amount) { extents += Vector3{amount, amount, amount} * 0.5f; }
    void Expand(Vector3 amount) { extents += amount * 0.5f; }

    bool Contains(Vector3 p) const;
    bool Intersects(const Bounds& b) const;
    // The point itself when inside, else the nearest point on the surface.
    Vector3 ClosestPoint(Vector3 p) const;
    // 0 inside.
    float SqrDistance(Vector3 p) const;
    // Distance along the ray to where it first touches the box: 0 when the
    // origin is inside. A zero direction only hits when the origin is inside.
    bool IntersectRay(const Ray& ray) const {
        float d;
        return IntersectRay(ray, d);
    }
    bool IntersectRay(const Ray& ray, float& distance) const;

    bool operator==(const Bounds& b) const { return center == b.center && extents == b.extents; }
    bool operator!=(const Bounds& b) const { return !(*this == b); }
};

}  // namespace platform
