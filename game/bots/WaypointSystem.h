#pragma once
// A small navigation graph placed in a level: nodes with one-way connections,
// the nearest node to a position, the shortest chain between two nodes, and
// the level-editing helpers that tidy a hand-placed graph.
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace Game {

class Waypoint : public platform::Behaviour {
public:
    // Nodes reachable from this one; entries may be missing.
    std::vector<platform::Ref<Waypoint>> connections;
    platform::Vector3 Position() const;
};

class WaypointSystem : public platform::Behaviour {
public:
    std::vector<platform::Ref<Waypoint>> waypoints;
    float distanceBetweenWaypoints = 10.0f;  // target spacing for inserted nodes
    bool editMode = false;
    float handleSize = 5.0f;                 // pick radius of the editing tools

    // The smallest squared distance between two nodes (+infinity with fewer than two).
    void Awake() override;
    void Measure();
    float SqrMinDistanceBetweenWaypoints() const { return sqrMin_; }

    // Sticks to `previous` (the first node when none) while the position stays within a
    // quarter of the smallest spacing of it; else the nearest node, the first close enough winning.
    Waypoint* GetNearestWaypoint(platform::Vector3 position, Waypoint* previous = nullptr) const;
    // start ... goal by the cheapest chain of connections (straight-line lengths); empty when none.
    std::vector<Waypoint*> GetShortestPath(Waypoint* start, Waypoint* goal) const;
    // The first node nearer than handleSize, or null.
    Waypoint* GetWaypointAtPosition(platform::Vector3 position) const;

    // Each node dropped onto what is below it (up to 1000 m).
    void AlignWaypointsToGround();
    // "Waypoint 0", "Waypoint 1", ... in list order.
    void RenameWaypoints();
    // Splits every connection longer than distanceBetweenWaypoints into a chain of new nodes.
    void AddIntermediateWaypoints();

private:
    float sqrMin_ = 0.0f;
};

}  // namespace Game
