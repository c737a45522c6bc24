#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/ai/AIPath.h"

using platform::GameObject;
using platform::Vector3;
using Velk::AIPath;
using Velk::WaypointData;

namespace {

// A 10 m square driven anticlockwise seen from above, limits 10, 20, 30, 40 m/s,
// room to the left 2, 6, 2, 6 m.
std::vector<WaypointData> Square() {
    return {{{0, 0, 0}, 2, 1, 10}, {{10, 0, 0}, 6, 1, 20}, {{10, 0, 10}, 2, 1, 30}, {{0, 0, 10}, 6, 1, 40}};
}

class AIPathTest : public ::testing::Test {
protected:
    AIPath& Make(std::vector<WaypointData> points, bool looped, float maxLimit = 150.0f) {
        auto& path = GameObject::Create("Route").AddComponent<AIPath>();
        path.LoopedPath = looped;
        path.MaxSpeedLimit = maxLimit;
        path.Waypoints = std::move(points);
        path.Build();
        return path;
    }
    platform::World world;
};

void ExpectNear(Vector3 got, Vector3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

TEST_F(AIPathTest, LengthOfLoopedAndOpenRoutes) {
    EXPECT_FLOAT_EQ(Make(Square(), true).Length(), 40.0f);
    EXPECT_FLOAT_EQ(Make(Square(), false).Length(), 30.0f);
}

TEST_F(AIPathTest, PositionAtDistanceAgainstHandComputedPoints) {
    struct Case {
        bool looped;
        float dist;
        Vector3 want;
        float limit, left;
    };
    // Mid-segment points of the Catmull-Rom curve bulge outward at the corners:
    // the looped square's first segment at t = 0.5 is at z = -1.25; the open
    // route reuses its first point as the outer control point, so only -0.625.
    const std::vector<Case> cases = {
        {true, 0, {0, 0, 0}, 10, 2},        {true, 10, {10, 0, 0}, 20, 6},     // on a waypoint: that waypoint
        {true, 5, {5, 0, -1.25f}, 15, 4},   {true, 15, {11.25f, 0, 5}, 25, 4},
        {true, 35, {-1.25f, 0, 5}, 25, 4},  {true, 45, {5, 0, -1.25f}, 15, 4},  // wraps round
        {true, -5, {-1.25f, 0, 5}, 25, 4},  {true, 40, {0, 0, 0}, 10, 2},
        {false, 5, {5, 0, -0.625f}, 15, 4}, {false, 30, {0, 0, 10}, 40, 6},
        {false, 35, {0, 0, 10}, 40, 6},     {false, 20, {10, 0, 10}, 30, 2},
    };
    for (const auto& c : cases) {
        AIPath& path = Make(Square(), c.looped);
        float left = -1, right = -1, limit = -1;
        const Vector3 p = path.GetRoutePosition(c.dist, left, right, limit);
        const std::string what = (c.looped ? "looped at " : "open at ") + std::to_string(c.dist);
        ExpectNear(p, c.want, what.c_str());
        EXPECT_NEAR(limit, c.limit, 1e-4f) << what;
        EXPECT_NEAR(left, c.left, 1e-4f) << what;
        EXPECT_NEAR(right, 1.0f, 1e-4f) << what;
    }
}

TEST_F(AIPathTest, DistanceOfWorldPositions) {
    struct Case {
        bool looped;
        Vector3 at;
        float want;
    };
    const std::vector<Case> cases = {
        {true, {5, 0, -1}, 5},  {true, {11, 0, 5}, 15}, {true, {5, 3, 11}, 25}, {true, {-1, 0, 5}, 35},
        {true, {0, 0, 0}, 0},   {false, {5, 0, -1}, 5}, {false, {-3, 0, 12}, 30},
        // Equally near the ends of the first and last segments: the first segment wins.
        {false, {-1, 0, 5}, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Make(Square(), c.looped).GetDistanceFromWorldPosition(c.at), c.want, 1e-4f)
            << (c.looped ? "looped " : "open ") << c.at.x << "," << c.at.z;
}

TEST_F(AIPathTest, StraightRouteEdgeCases) {
    const std::vector<WaypointData> line = {{{0, 0, 0}, 0, 0, 10}, {{0, 0, 10}, 0, 0, 10}, {{0, 0, 20}, 0, 0, 10}};
    AIPath& open = Make(line, false);
    EXPECT_FLOAT_EQ(open.Length(), 20.0f);
    const auto end = open.GetRoutePoint(25);
    ExpectNear(end.Position, {0, 0, 20}, "past the end");
    ExpectNear(end.Direction, Vector3::zero, "no heading past the end");
    ExpectNear(open.GetRoutePoint(5).Direction, {0, 0, 1}, "heading on the straight");
    EXPECT_NEAR(open.GetDistanceFromWorldPosition({2, 0, 5}), 5.0f, 1e-4f);

    AIPath& looped = Make(line, true);
    EXPECT_FLOAT_EQ(looped.Length(), 40.0f);
    ExpectNear(looped.GetRoutePoint(45).Position, looped.GetRoutePoint(5).Position, "one lap on");
}

TEST_F(AIPathTest, SpeedLimitsAreClampedAtCreation) {
    AIPath& path = Make({{{0, 0, 0}, 0, 0, 200}, {{0, 0, 10}, 0, 0, -5}, {{0, 0, 20}, 0, 0, NAN}}, false);
    EXPECT_FLOAT_EQ(path.GetRoutePoint(0).SpeedLimit, 150.0f);
    EXPECT_FLOAT_EQ(path.GetRoutePoint(10).SpeedLimit, 0.0f);
    EXPECT_FLOAT_EQ(path.GetRoutePoint(20).SpeedLimit, 0.0f);
    EXPECT_FLOAT_EQ(path.GetRoutePoint(5).SpeedLimit, 75.0f);
}

// Routes without a shape answer with finite values and return at once.
TEST_F(AIPathTest, DegenerateRoutesNeverCrashOrHang) {
    const std::vector<std::vector<WaypointData>> routes = {
        {},
        {{{3, 0, 4}, 1, 1, 9}},
        {{{0, 0, 0}, 1, 1, 9}, {{0, 0, 0}, 1, 1, 9}},
        {{{0, 0, 0}, 1, 1, 9}, {{0, 0, 0}, 1, 1, 9}, {{0, 0, 10}, 1, 1, 9}, {{0, 0, 10}, 1, 1, 9}},
    };
    for (bool looped : {true, false})
        for (std::size_t r = 0; r < routes.size(); ++r) {
            AIPath& path = Make(routes[r], looped);
            for (float d : {-50.0f, 0.0f, 0.05f, 5.0f, 10.0f, 1e9f, NAN, INFINITY}) {
                const auto p = path.GetRoutePoint(d);
                for (float v : {p.Position.x, p.Position.y, p.Position.z, p.Direction.x, p.Direction.z, p.SpeedLimit})
                    EXPECT_TRUE(std::isfinite(v)) << "route " << r << " at " << d;
                EXPECT_TRUE(p.Direction.SqrMagnitude() < 1.0001f);
            }
            const float at = path.GetDistanceFromWorldPosition({1, 0, 5});
            EXPECT_TRUE(std::isfinite(at) && at >= 0.0f && at <= path.Length()) << "route " << r;
        }
    EXPECT_FALSE(Make({{{3, 0, 4}, 1, 1, 9}}, false).IsUsable());
    ExpectNear(Make({{{3, 0, 4}, 1, 1, 9}}, false).GetRoutePoint(2).Position, {3, 0, 4}, "a lone waypoint");
}

// Each test has its own world: the paths of earlier tests are gone with it.
TEST_F(AIPathTest, FirstPathIsTheOneRegisteredIntoAnEmptyList) {
    auto& a = GameObject::Create("Route A").AddComponent<AIPath>();
    auto& b = GameObject::Create("Route B").AddComponent<AIPath>();
    EXPECT_EQ(AIPath::FirstPath(), &a);
    ASSERT_EQ(AIPath::AIPaths().size(), 2u);
    EXPECT_EQ(AIPath::AIPaths()[1], &b);
    // A scene change destroys both; the next path to register comes first.
    platform::Object::DestroyImmediate(&a.GetGameObject());
    platform::Object::DestroyImmediate(&b.GetGameObject());
    EXPECT_TRUE(AIPath::AIPaths().empty());
    auto& c = GameObject::Create("Route C").AddComponent<AIPath>();
    GameObject::Create("Route D").AddComponent<AIPath>();
    EXPECT_EQ(AIPath::FirstPath(), &c);
}

}  // namespace
