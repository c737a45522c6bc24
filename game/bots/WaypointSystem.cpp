#include "game/bots/WaypointSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/core/Format.h"
#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace Game {

using platform::Vector3;

Vector3 Waypoint::Position() const { return GetTransform().Position(); }

void WaypointSystem::Awake() { Measure(); }

void WaypointSystem::Measure() {
    sqrMin_ = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < waypoints.size(); ++i)
        for (std::size_t j = i + 1; j < waypoints.size(); ++j)
            if (waypoints[i] && waypoints[j])
                sqrMin_ = std::min(sqrMin_, (waypoints[i]->Position() - waypoints[j]->Position()).SqrMagnitude());
}

Waypoint* WaypointSystem::GetNearestWaypoint(Vector3 position, Waypoint* previous) const {
    if (!previous && !waypoints.empty()) previous = waypoints.front().Get();
    if (previous && (previous->Position() - position).SqrMagnitude() <= sqrMin_ * 0.25f) return previous;
    Waypoint* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& w : waypoints) {
        if (!w) continue;
        const float d = (w->Position() - position).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = w.Get();
            if (d <= sqrMin_) return best;
        }
    }
    return best;
}

std::vector<Waypoint*> WaypointSystem::GetShortestPath(Waypoint* start, Waypoint* goal) const {
    if (!start || !goal) return {};
    std::unordered_map<Waypoint*, float> cost;
    std::unordered_map<Waypoint*, Waypoint*> from;
    for (const auto& w : waypoints)
        if (w) cost[w.Get()] = std::numeric_limits<float>::infinity();
    if (!cost.count(start)) return {};
    cost[start] = 0.0f;
    std::vector<Waypoint*> open{start};
    while (!open.empty()) {
        std::stable_sort(open.begin(), open.end(), [&](Waypoint* a, Waypoint* b) { return cost[a] < cost[b]; });
        Waypoint* current = open.front();
        if (current == goal) {
            std::vector<Waypoint*> path{goal};
            // Bounded by the node count: predecessor links never loop, but a guard costs nothing.
            while (path.back() != start && path.size() <= cost.size()) path.push_back(from[path.back()]);
            std::reverse(path.begin(), path.end());
            return path;
        }
        open.erase(open.begin());
        for (const auto& c : current->connections) {
            Waypoint* next = c.Get();
            // Only listed nodes have a cost.
            if (!next || !cost.count(next)) continue;
            const float through = cost[current] + (next->Position() - current->Position()).Magnitude();
            if (through < cost[next]) {
                cost[next] = through;
                from[next] = current;
                if (std::find(open.begin(), open.end(), next) == open.end()) open.push_back(next);
            }
        }
    }
    return {};
}

Waypoint* WaypointSystem::GetWaypointAtPosition(Vector3 position) const {
    for (const auto& w : waypoints)
        if (w && (w->Position() - position).Magnitude() < handleSize) return w.Get();
    return nullptr;
}

void WaypointSystem::AlignWaypointsToGround() {
    for (const auto& w : waypoints) {
        if (!w) continue;
        platform::RaycastHit hit;
        if (platform::Physics::Raycast(w->Position(), Vector3::down, hit, 1000.0f, platform::Physics::AllLayers))
            w->GetTransform().SetPosition(hit.point);
    }
}

void WaypointSystem::RenameWaypoints() {
    for (std::size_t i = 0; i < waypoints.size(); ++i)
        if (waypoints[i]) waypoints[i]->GetGameObject().SetName(platform::Format("Waypoint {0}", i));
}

void WaypointSystem::AddIntermediateWaypoints() {
    if (!(distanceBetweenWaypoints > 0.0f)) return;
    std::unordered_set<Waypoint*> created;
    std::vector<platform::Ref<Waypoint>> added;
    const std::size_t original = waypoints.size();
    for (std::size_t wi = 0; wi < original; ++wi) {
        Waypoint* w = waypoints[wi].Get();
        if (!w) continue;
        for (std::size_t ci = 0; ci < w->connections.size(); ++ci) {
            Waypoint* c = w->connections[ci].Get();
            if (!c || created.count(c)) continue;
            // c's link back to w comes out; the chain puts its own in.
            auto& back = c->connections;
            const auto backAt = std::find_if(back.begin(), back.end(), [w](const auto& r) { return r.Get() == w; });
            const bool hadBack = backAt != back.end();
            if (hadBack) back.erase(backAt);
            const float length = (c->Position() - w->Position()).Magnitude();
            const int n = static_cast<int>(std::floor(length / distanceBetweenWaypoints));
            if (n <= 0) {
                if (hadBack) back.emplace_back(w);
                continue;
            }
            Waypoint* previous = w;
            for (int k = 1; k <= n; ++k) {
                auto& o = platform::GameObject::Create(platform::Format("Waypoint_{0}", created.size()), &GetTransform());
                o.GetTransform().SetPosition(Vector3::Lerp(w->Position(), c->Position(), static_cast<float>(k) / (n + 1)));
                auto& node = o.AddComponent<Waypoint>();
                created.insert(&node);
                added.emplace_back(&node);
                node.connections.emplace_back(previous);
                if (previous == w)
                    w->connections[ci] = &node;
                else
                    previous->connections.emplace_back(&node);
                previous = &node;
            }
            previous->connections.emplace_back(c);
            c->connections.emplace_back(previous);
        }
    }
    waypoints.insert(waypoints.end(), added.begin(), added.end());
}

}  // namespace Game
