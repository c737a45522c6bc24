#include <gtest/gtest.h>

#include <cmath>

#include "game/scenes/LevelRivals.h"
#include "game/world/TrackPlan.h"

using Game::LevelRivals;
using Game::LevelTrack;
using Game::TrackPiece;
using Game::TrackPlan;

namespace {

// A 14 m road with walls off-centre at 150 and 360 and a jump at 300, finish at 500.
LevelTrack Track() {
    LevelTrack t;
    t.roadWidth = 14;
    TrackPiece wall;
    wall.type = TrackPiece::Type::Wall;
    wall.z = 150;
    wall.x = 3;
    wall.width = 6;
    TrackPiece jump;
    jump.type = TrackPiece::Type::Jump;
    jump.z = 300;
    jump.height = 2;
    jump.length = 9;
    jump.gap = 10;
    // A second wall soon after the landing: the plan heads for its gap already over the jump.
    TrackPiece after = wall;
    after.z = 360;
    after.x = -3;
    t.pieces = {wall, jump, after};
    return t;
}

TEST(LevelRivalsRoute, FollowsThePlanAndClearsTheJump) {
    const LevelTrack track = Track();
    const TrackPlan plan = TrackPlan::Make(track, 500);
    for (int slot = 0; slot < LevelRivals::kMaxBots; ++slot) {
        const auto at = LevelRivals::GridSlot(slot);
        const auto route = LevelRivals::Route(plan, at.z, at.x, 500, 520);
        ASSERT_GT(route.size(), 10u);
        EXPECT_NEAR(route.front().Point.z, at.z, 1e-4f);
        EXPECT_NEAR(route.front().Point.x, at.x, 1e-4f) << "starts on its grid slot";
        EXPECT_NEAR(route.back().Point.z, 520.0f, 1e-4f);
        for (const auto& w : route) {
            const float z = w.Point.z;
            // On the road, with its room inside the road.
            EXPECT_LE(std::fabs(w.Point.x), 7.0f - 1.6f + 1e-4f) << "z " << z;
            EXPECT_LE(w.Point.x + w.OvertakeZoneRight, 7.0f - 1.6f + 1e-3f) << "z " << z;
            EXPECT_GE(w.Point.x - w.OvertakeZoneLeft, -(7.0f - 1.6f) - 1e-3f) << "z " << z;
            // Past the wall on the plan's line, single file.
            if (z > 140 && z < 152) {
                EXPECT_NEAR(w.Point.x, plan.XAt(z), 1e-3f) << "z " << z;
                EXPECT_EQ(w.OvertakeZoneLeft + w.OvertakeZoneRight, 0.0f) << "z " << z;
            }
            // Up the take-off straight and at the speed that clears the gap.
            if (z >= 294 && z <= 309) {
                EXPECT_NEAR(w.Point.x, plan.XAt(294), 1e-3f) << "z " << z;
                EXPECT_NEAR(w.SpeedLimit, TrackPlan::JumpSpeed(2, 9, 10), 0.05f) << "z " << z;
            }
        }
    }
}

TEST(LevelRivalsRoute, DegenerateInputsGiveAShortFiniteRoute) {
    const TrackPlan plan = TrackPlan::Make(LevelTrack{}, 100);
    for (float end : {100.0f, -20.0f, NAN}) {
        const auto route = LevelRivals::Route(plan, 2, 0, 100, end);
        ASSERT_FALSE(route.empty());
        ASSERT_LT(route.size(), 100u);
        for (const auto& w : route) EXPECT_TRUE(std::isfinite(w.Point.x) && std::isfinite(w.SpeedLimit));
    }
}

}  // namespace
