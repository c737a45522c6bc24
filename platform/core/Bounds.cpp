/*
 * Answers point, box and ray queries on an axis-aligned box, axis by axis from its Min and Max
 * corners. Comparisons include the boundary, so boxes that merely touch do intersect.
 */
#include "platform/core/Bounds.h"

#include <cmath>
#include <utility>

namespace platform {

bool Bounds::Contains(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    Vector3 alo = Min(), ahi = Max(), blo = b.Min(), bhi = b.Max();
    return alo.x <= bhi.x && ahi.x >= blo.x && alo.y <= bhi.y && ahi.y >= blo.y && alo.z <= bhi.z &&
           ahi.z >= blo.z;
}

Vector3 Bounds::ClosestPoint(Vector3 p) const {
    Vector3 lo = Min(), hi = Max();
    return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

float Bounds::SqrDistance(Vector3 p) const { return (ClosestPoint(p) - p).SqrMagnitude(); }

// Narrows [tmin, tmax] to the part of the ray inside all three slabs; starting at 0 drops what
// lies behind the origin. Distance counts in lengths of ray.direction and stays 0 on a miss.
bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    distance = 0.0f;
    Vector3 lo = Min(), hi = Max();
    float tmin = 0.0f;
    float tmax = Mathf::Infinity;
    for (int i = 0; i < 3; ++i) {
        float o = ray.origin[i], d = ray.direction[i];
        // Dividing by zero here could give 0 * infinity, a NaN, for an origin on the slab's face.
        if (d == 0.0f) {
            // Parallel to this slab: inside it or never.
            if (o < lo[i] || o > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / d;
        float t0 = (lo[i] - o) * inv, t1 = (hi[i] - o) * inv;
        // A negative direction meets the high side first.
        if (t0 > t1) std::swap(t0, t1);
        tmin = Mathf::Max(tmin, t0);
        tmax = Mathf::Min(tmax, t1);
        if (tmin > tmax) return false;
    }
    distance = tmin;
    return true;
}

}  // namespace platform
