#include "vehicle/ai/AIPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"

namespace Velk {

using platform::Vector3;

namespace {

std::vector<platform::Ref<AIPath>>& Registry() {
    static std::vector<platform::Ref<AIPath>> paths;
    return paths;
}
platform::Ref<AIPath>& First() {
    static platform::Ref<AIPath> first;
    return first;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Wraps a distance into [0, length] for a looped route.
float Wrap(float dist, float length) {
    if (!(length > 0.0f) || !std::isfinite(dist)) return 0.0f;
    return Clamp(dist - length * std::floor(dist / length), 0.0f, length);
}

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
    return 0.5f * (2.0f * p1 + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t * t +
                   (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t * t);
}

}  // namespace

void AIPath::Awake() {
    auto& paths = Registry();
    paths.erase(std::remove_if(paths.begin(), paths.end(), [](const platform::Ref<AIPath>& p) { return !p; }),
                paths.end());
    if (paths.empty()) First() = platform::Ref<AIPath>(this);
    paths.emplace_back(this);
    Build();
}

void AIPath::Build() {
    Points.clear();
    Distances.clear();
    const std::size_t n = Waypoints.size();
    if (n > 1) {
        float sum = 0.0f;
        for (std::size_t a = 0; a < n; ++a) {
            const Vector3 p = Waypoints[a].position();
            const Vector3 q = Waypoints[(a + 1) % n].position();
            Points.push_back(p);
            Distances.push_back(sum);
            sum += (q - p).Magnitude();
        }
        if (LoopedPath) {
            Distances.push_back(sum);
            Points.push_back(Waypoints[0].position());
        }
    }
    pointsCount_ = static_cast<int>(n);
    const float top = std::isfinite(MaxSpeedLimit) ? std::max(0.0f, MaxSpeedLimit) : 0.0f;
    for (auto& w : Waypoints) w.SpeedLimit = std::isfinite(w.SpeedLimit) ? Clamp(w.SpeedLimit, 0.0f, top) : 0.0f;
    warned_ = false;
}

float AIPath::GetDistanceFromWorldPosition(Vector3 w) {
    if (!IsUsable()) {
        // Once per path: a driver asks every step.
        if (!warned_) platform::Log::Warning("Path data not initialized.");
        warned_ = true;
        return 0.0f;
    }
    float best = std::numeric_limits<float>::max();
    float result = 0.0f;
    for (std::size_t i = 0; i + 1 < Points.size(); ++i) {
        const Vector3 a = Points[i], b = Points[i + 1];
        const Vector3 ab = b - a;
        const float len2 = ab.SqrMagnitude();
        const float t = len2 > 0.0f ? Clamp(Vector3::Dot(w - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const Vector3 c = a + ab * t;
        const float u = (w - c).SqrMagnitude();
        if (u < best) {
            best = u;
            const float L = std::sqrt(len2);
            float s = 0.0f;
            if (L > 1e-5f) s = Clamp(Vector3::Dot(c - a, ab / L) / L, 0.0f, 1.0f);
            result = Distances[i] + L * s;
        }
    }
    const float length = Length();
    if (LoopedPath) return Wrap(result, length);
    return Clamp(result, 0.0f, length);
}

Vector3 AIPath::GetRoutePosition(float dist, float& left, float& right, float& limit) {
    if (!IsUsable()) {
        // No shape to follow: the lone waypoint (or the origin), no room, no speed.
        const WaypointData lone = Waypoints.empty() ? WaypointData{} : Waypoints.front();
        left = lone.OvertakeZoneLeft;
        right = lone.OvertakeZoneRight;
        limit = lone.SpeedLimit;
        return lone.position();
    }
    const float length = Length();
    if (!std::isfinite(dist)) dist = 0.0f;
    if (LoopedPath)
        dist = Wrap(dist, length);
    else
        dist = std::min(dist, length);

    const int entries = static_cast<int>(Distances.size());
    const int n = pointsCount_;
    const int k = static_cast<int>(std::upper_bound(Distances.begin(), Distances.end(), dist) - Distances.begin());
    P2n = k % n;
    P1n = (k + n - 1) % n;
    const float d1 = Distances[static_cast<std::size_t>(P1n)];
    const float d2 = Distances[static_cast<std::size_t>(k % entries)];
    I = d1 == d2 ? 0.0f : Clamp((dist - d1) / (d2 - d1), 0.0f, 1.0f);

    const WaypointData& w1 = Waypoints[static_cast<std::size_t>(P1n)];
    const WaypointData& w2 = Waypoints[static_cast<std::size_t>(P2n)];
    left = w1.OvertakeZoneLeft + (w2.OvertakeZoneLeft - w1.OvertakeZoneLeft) * I;
    right = w1.OvertakeZoneRight + (w2.OvertakeZoneRight - w1.OvertakeZoneRight) * I;
    limit = w1.SpeedLimit + (w2.SpeedLimit - w1.SpeedLimit) * I;

    if (LoopedPath) {
        P0n = (k + n - 2) % n;
        P3n = (k + 1) % n;
    } else {
        // The end segments reuse their end points as the outer control points.
        P0n = (std::max(k, 2) + n - 2) % n;
        P3n = std::min(k + 1, static_cast<int>(Points.size()) - 1);
    }
    P0 = Points[static_cast<std::size_t>(P0n)];
    P1 = Points[static_cast<std::size_t>(P1n)];
    P2 = Points[static_cast<std::size_t>(P2n)];
    P3 = Points[static_cast<std::size_t>(P3n)];
    return {CatmullRom(P0.x, P1.x, P2.x, P3.x, I), CatmullRom(P0.y, P1.y, P2.y, P3.y, I),
            CatmullRom(P0.z, P1.z, P2.z, P3.z, I)};
}

RoutePoint AIPath::GetRoutePoint(float dist) {
    RoutePoint r;
    r.Position = GetRoutePosition(dist, r.OvertakeZoneLeft, r.OvertakeZoneRight, r.SpeedLimit);
    float l = 0, rt = 0, s = 0;
    const Vector3 next = GetRoutePosition(dist + 0.1f, l, rt, s);
    const Vector3 d = next - r.Position;
    const float m = d.Magnitude();
    r.Direction = m > 1e-5f ? d / m : Vector3::zero;
    return r;
}

Vector3 AIPath::GetLastPoint() const { return Waypoints.empty() ? Vector3::zero : Waypoints.back().position(); }

std::vector<AIPath*> AIPath::AIPaths() {
    std::vector<AIPath*> out;
    for (const auto& p : Registry())
        if (p) out.push_back(p.Get());
    return out;
}

AIPath* AIPath::FirstPath() { return First().Get(); }

}  // namespace Velk
