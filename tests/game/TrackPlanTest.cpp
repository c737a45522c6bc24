// The line the level driver takes: round what it can pass, through what it
// cannot, straight and at a carrying speed over jumps.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/TrackPlan.h"

using namespace Game;
using Type = TrackPiece::Type;

namespace {

TrackPiece Piece(Type type, float z, float x, float width) {
    TrackPiece p;
    p.type = type;
    p.z = z;
    p.x = x;
    p.width = width;
    return p;
}

LevelTrack Track(std::vector<TrackPiece> pieces, float roadWidth = 14.0f) {
    LevelTrack t;
    t.roadWidth = roadWidth;
    t.pieces = std::move(pieces);
    return t;
}

// Whether the car's centre at x passes clear of every hard footprint near z.
bool ClearOfHard(const TrackPlan& plan, float z, float x) {
    for (const auto& f : plan.footprints)
        if (f.hard && z >= f.z0 - 1 && z <= f.z1 + 1 && x > f.x0 - 1.0f && x < f.x1 + 1.0f) return false;
    return true;
}

}  // namespace

TEST(TrackPlanTest, PassesObstaclesWhereTheRoadLeavesRoom) {
    struct Case {
        const char* what;
        std::vector<TrackPiece> pieces;
        float z;  // where to look
    };
    TrackPiece left = Piece(Type::Containers, 100, -5.6f, 0), right = Piece(Type::Containers, 100, 5.6f, 0);
    left.columns = right.columns = 1;
    TrackPiece offCentreWall = Piece(Type::Wall, 100, -2.0f, 8);
    Case cases[] = {
        {"between two stacks", {left, right}, 103},
        {"beside a wall that leaves a lane", {offCentreWall}, 100},
        {"between a crossbar's posts", {Piece(Type::Crossbar, 100, 0, 10)}, 100},
        {"beside one stack", {right}, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrackPlan plan = TrackPlan::Make(Track(c.pieces), 300);
        const float x = plan.XAt(c.z);
        EXPECT_TRUE(ClearOfHard(plan, c.z, x)) << x;
        EXPECT_LT(std::fabs(x), plan.roadHalfWidth - 1.0f);
        // On its line before it gets there, and it slows for the squeeze.
        EXPECT_NEAR(plan.XAt(c.z - 10), x, 0.01f);
        EXPECT_LT(plan.SpeedAt(c.z), plan.cruiseSpeed);
    }
}

TEST(TrackPlanTest, NoWayRoundSlowsDownToPushThrough) {
    TrackPlan plan = TrackPlan::Make(Track({Piece(Type::Wall, 100, 0, 14)}), 300);
    EXPECT_LT(plan.SpeedAt(100), 10.0f);
    // Braking for it starts well before, not at the wall.
    EXPECT_GT(plan.SpeedAt(40), plan.SpeedAt(95));
    // Loose boxes across the road are driven through a little faster than a wall.
    TrackPlan boxes = TrackPlan::Make(Track({Piece(Type::Boxes, 100, 0, 14)}), 300);
    EXPECT_GT(boxes.SpeedAt(100), plan.SpeedAt(100));
}

TEST(TrackPlanTest, JumpsAreTakenStraightAtACarryingSpeed) {
    TrackPiece jump = Piece(Type::Jump, 100, 1.0f, 10);
    jump.height = 2.0f;
    jump.length = 14;
    jump.gap = 12;
    TrackPlan plan = TrackPlan::Make(Track({jump}), 400);
    EXPECT_NEAR(plan.XAt(jump.z), 1.0f, 0.01f);
    EXPECT_TRUE(plan.StraightAt(jump.z + 5));
    EXPECT_TRUE(plan.StraightAt(jump.LandingZ() + 5));
    EXPECT_FALSE(plan.StraightAt(jump.z - 40));
    EXPECT_NEAR(plan.SpeedAt(jump.z + 1), TrackPlan::JumpSpeed(2.0f, 14, 12), 0.01f);
    // A wider gap wants more speed; a steeper climb throws further and wants less.
    EXPECT_GT(TrackPlan::JumpSpeed(2.0f, 14, 20), TrackPlan::JumpSpeed(2.0f, 14, 12));
    EXPECT_LT(TrackPlan::JumpSpeed(3.0f, 14, 12), TrackPlan::JumpSpeed(2.0f, 14, 12));
    EXPECT_TRUE(std::isfinite(TrackPlan::JumpSpeed(0.1f, 0.0f, 0.0f)));
}

TEST(TrackPlanTest, FinishRampIsClimbedCentredAndSlowly) {
    TrackPlan plan = TrackPlan::Make(Track({Piece(Type::Barrels, 100, 4, 4)}), 300);
    EXPECT_NEAR(plan.XAt(290), 0.0f, 0.01f);
    EXPECT_TRUE(plan.StraightAt(290));
    EXPECT_LT(plan.SpeedAt(290), plan.cruiseSpeed);
}
