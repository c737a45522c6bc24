#pragma once
// A route for computer-driven cars: waypoints in driving order, each with a
// speed limit and the room either side a driver may use to overtake. The
// route is a Catmull-Rom curve through them, parameterised by distance.
//
// Queries write the scratch of the last lookup, so they are not re-entrant;
// everything runs on the game thread.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Velk {

struct BaseAIConfigAsset;

struct WaypointData {
    // World position of the waypoint, read once when the route is built.
    platform::Vector3 Point = platform::Vector3::zero;
    float OvertakeZoneLeft = 0.0f;   // metres of room left of the route
    float OvertakeZoneRight = 0.0f;  // metres right of it
    float SpeedLimit = 0.0f;         // m/s

    WaypointData() = default;
    WaypointData(platform::Vector3 point, float left, float right, float speedLimit)
        : Point(point), OvertakeZoneLeft(left), OvertakeZoneRight(right), SpeedLimit(speedLimit) {}
    platform::Vector3 position() const { return Point; }
};

struct RoutePoint {
    platform::Vector3 Position = platform::Vector3::zero;
    platform::Vector3 Direction = platform::Vector3::zero;  // unit, or zero where the route has no heading
    float OvertakeZoneLeft = 0.0f;
    float OvertakeZoneRight = 0.0f;
    float SpeedLimit = 0.0f;

    RoutePoint() = default;
    RoutePoint(platform::Vector3 position, platform::Vector3 direction, float left, float right, float speedLimit)
        : Position(position), Direction(direction), OvertakeZoneLeft(left), OvertakeZoneRight(right),
          SpeedLimit(speedLimit) {}
};

class AIPath : public platform::Behaviour {
public:
    bool LoopedPath = true;
    float MaxSpeedLimit = 150.0f;
    std::shared_ptr<const BaseAIConfigAsset> AIConfigAsset;
    std::vector<WaypointData> Waypoints;

    // Registers the path and caches its points; a path whose waypoints are
    // set after it was added calls Build() again.
    void Awake() override;
    void Build();

    float Length() const { return Distances.empty() ? 0.0f : Distances.back(); }
    int PointsCount() const { return pointsCount_; }
    // Fewer than two waypoints: the route has no shape and drivers must not use it.
    bool IsUsable() const { return Points.size() >= 2 && Distances.size() >= 2; }

    float GetDistanceFromWorldPosition(platform::Vector3 worldPos);
    platform::Vector3 GetRoutePosition(float dist, float& overtakeZoneLeft, float& overtakeZoneRight,
                                       float& speedLimit);
    RoutePoint GetRoutePoint(float dist);
    // The last waypoint's position; the origin for an empty path.
    platform::Vector3 GetLastPoint() const;

    // Every live path in registration order, and the one that registered
    // into an empty list.
    static std::vector<AIPath*> AIPaths();
    static AIPath* FirstPath();

    std::vector<platform::Vector3> Points;
    std::vector<float> Distances;

    // Scratch of the last position query.
    int P0n = 0, P1n = 0, P2n = 0, P3n = 0;
    float I = 0.0f;
    platform::Vector3 P0, P1, P2, P3;

private:
    int pointsCount_ = 0;
    bool warned_ = false;
};

}  // namespace Velk
