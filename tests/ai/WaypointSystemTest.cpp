#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/bots/WaypointSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

using Game::Waypoint;
using Game::WaypointSystem;
using platform::GameObject;
using platform::Vector3;

namespace {

class Graph : public ::testing::Test {
protected:
    Waypoint& Node(Vector3 at) {
        auto& o = GameObject::Create("Node");
        o.GetTransform().SetPosition(at);
        auto& w = o.AddComponent<Waypoint>();
        system().waypoints.emplace_back(&w);
        return w;
    }
    WaypointSystem& system() {
        if (!system_) system_ = &GameObject::Create("Waypoints").AddComponent<WaypointSystem>();
        return *system_;
    }
    static void Link(Waypoint& a, Waypoint& b) { a.connections.emplace_back(&b); }

    platform::World world;
    WaypointSystem* system_ = nullptr;
};

TEST_F(Graph, NearestNodeSticksWhileTheCarStaysNearIt) {
    Waypoint& a = Node({0, 0, 0});
    Waypoint& b = Node({10, 0, 0});
    Waypoint& c = Node({30, 0, 0});
    system().Measure();
    EXPECT_FLOAT_EQ(system().SqrMinDistanceBetweenWaypoints(), 100.0f);
    EXPECT_EQ(system().GetNearestWaypoint({4, 0, 0}), &a) << "within 5 m of the first node";
    EXPECT_EQ(system().GetNearestWaypoint({6, 0, 0}), &a) << "first node within the spacing wins at once";
    EXPECT_EQ(system().GetNearestWaypoint({12, 0, 0}, &b), &b);
    EXPECT_EQ(system().GetNearestWaypoint({26, 0, 0}, &b), &c);
    EXPECT_EQ(system().GetNearestWaypoint({100, 0, 0}, &a), &c);
}

TEST_F(Graph, ShortestPathTakesTheCheapestChain) {
    Waypoint& a = Node({0, 0, 0});
    Waypoint& b = Node({10, 0, 0});
    Waypoint& c = Node({10, 0, 10});
    Waypoint& d = Node({5, 0, 1});
    Waypoint& lone = Node({50, 0, 50});
    Link(a, b);
    Link(b, c);
    Link(a, d);
    Link(d, c);
    a.connections.emplace_back(nullptr);  // a missing entry is skipped
    const auto path = system().GetShortestPath(&a, &c);
    ASSERT_EQ(path.size(), 3u);
    EXPECT_EQ(path[0], &a);
    EXPECT_EQ(path[1], &d);
    EXPECT_EQ(path[2], &c);
    EXPECT_TRUE(system().GetShortestPath(&a, &lone).empty()) << "no connecting chain";
    EXPECT_TRUE(system().GetShortestPath(&c, &a).empty()) << "connections run one way";
    const auto self = system().GetShortestPath(&b, &b);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0], &b);
    EXPECT_EQ(system().GetWaypointAtPosition({9, 0, 1}), &b);
    EXPECT_EQ(system().GetWaypointAtPosition({30, 0, 30}), nullptr);
}

TEST_F(Graph, IntermediateNodesSplitLongConnections) {
    Waypoint& a = Node({0, 0, 0});
    Waypoint& b = Node({35, 0, 0});
    Waypoint& c = Node({40, 0, 0});
    Link(a, b);
    Link(b, a);
    Link(b, c);
    system().AddIntermediateWaypoints();
    // 35 m at 10 m spacing: three new nodes at 8.75, 17.5, 26.25; 5 m needs none.
    ASSERT_EQ(system().waypoints.size(), 6u);
    Waypoint* at = &a;
    std::vector<float> xs;
    while (at != &b && xs.size() < 10) {
        // Forward: the connection further along (the others lead back).
        Waypoint* next = nullptr;
        for (const auto& c : at->connections)
            if (c && c->Position().x > at->Position().x && (!next || c->Position().x < next->Position().x)) next = c.Get();
        ASSERT_NE(next, nullptr);
        at = next;
        xs.push_back(at->Position().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{8.75f, 17.5f, 26.25f, 35.0f}));
    // The chain links back too, and b still reaches c directly.
    const auto back = system().GetShortestPath(&b, &a);
    EXPECT_EQ(back.size(), 5u);
    EXPECT_EQ(system().GetShortestPath(&b, &c).size(), 2u);
    system().RenameWaypoints();
    EXPECT_EQ(system().waypoints[4]->GetGameObject().Name(), "Waypoint 4");
}

TEST_F(Graph, AlignsNodesToTheGround) {
    world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    auto& ground = GameObject::Create("Ground");
    ground.GetTransform().SetPosition({0, -1, 0});
    ground.AddComponent<platform::BoxCollider>().SetSize({100, 2, 100});
    Waypoint& high = Node({3, 20, 4});
    Waypoint& off = Node({500, 5, 0});
    world.Tick(0.02f);
    system().AlignWaypointsToGround();
    EXPECT_NEAR(high.Position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(off.Position().y, 5.0f, 1e-3f) << "nothing below: left where it was";
}

}  // namespace
