#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/scenes/LevelRivals.h"
#include "game/world/TrackPlan.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/ai/AITrigger.h"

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

LevelTrack ParseTrack(const std::string& zones, std::vector<std::string>* errors = nullptr) {
    auto json = platform::JsonValue::Parse(R"({"pieces": [{"type": "ramp", "z": 50}], "aiZones": )" + zones + "}");
    EXPECT_TRUE(json.has_value()) << zones;
    auto t = LevelTrack::FromJson(json.value_or(platform::JsonValue()), "content/levels/x.json", errors);
    return t.value_or(LevelTrack{});
}

TEST(LevelRivalsZones, ReadFromTheLevelFile) {
    std::vector<std::string> errors;
    const LevelTrack t = ParseTrack(R"([{"z": 120, "length": 30, "speedKmh": 54},
                                       {"z": 300, "x": 2, "width": 6, "boost": 0.5}])", &errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    ASSERT_EQ(t.aiZones.size(), 2u);
    EXPECT_FLOAT_EQ(t.aiZones[0].z, 120.0f);
    EXPECT_FLOAT_EQ(t.aiZones[0].length, 30.0f);
    EXPECT_FLOAT_EQ(t.aiZones[0].speedKmh, 54.0f);
    EXPECT_FLOAT_EQ(t.aiZones[0].boost, 0.0f);
    EXPECT_FLOAT_EQ(t.aiZones[1].length, 20.0f) << "default length";
    EXPECT_FLOAT_EQ(t.aiZones[1].width, 6.0f);
    EXPECT_FLOAT_EQ(t.aiZones[1].boost, 0.5f);
}

TEST(LevelRivalsZones, BadZonesAreRefusedByName) {
    struct Case {
        const char* zones;
        const char* field;
    };
    const Case cases[] = {
        {R"([{"length": 30, "speedKmh": 50}])", "aiZones[0].z"},
        {R"([{"z": 10, "speedKmh": -5}])", "aiZones[0].speedKmh"},
        {R"([{"z": 10, "boost": 1.5}])", "aiZones[0].boost"},
        {R"([{"z": 10, "speedKmh": 40, "length": 0}])", "aiZones[0].length"},
        {R"([{"z": 10}])", "aiZones[0]"},
        {R"([{"z": 10, "speedKmh": 40}, 7])", "aiZones[1]"},
        {R"({"z": 10})", "aiZones"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        ParseTrack(c.zones, &errors);
        ASSERT_FALSE(errors.empty()) << c.zones;
        const std::string expected = std::string("field \"") + c.field + "\"";
        EXPECT_NE(errors.front().find(expected), std::string::npos) << c.zones << " gave: " << errors.front();
    }
}

TEST(LevelRivalsZones, BuiltAsTriggerBoxesWithTheirSpeed) {
    platform::World world;
    world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    LevelTrack t = ParseTrack(R"([{"z": 120, "length": 30, "speedKmh": 54}, {"z": 300, "x": 2, "width": 6, "boost": 1}])");
    t.roadWidth = 16;
    EXPECT_EQ(LevelRivals::BuildZones(t, nullptr), 2);
    auto zones = platform::FindObjectsOfType<Velk::AITrigger>();
    ASSERT_EQ(zones.size(), 2u);
    std::sort(zones.begin(), zones.end(), [](auto* a, auto* b) { return a->GetTransform().Position().z < b->GetTransform().Position().z; });
    EXPECT_NEAR(zones[0]->SpeedLimit, 15.0f, 1e-4f) << "54 km/h in m/s";
    EXPECT_FALSE(zones[0]->Boost());
    EXPECT_NEAR(zones[0]->GetTransform().Position().z, 135.0f, 1e-4f);
    auto* box = zones[0]->GetComponent<platform::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_NEAR(box->Size().x, 16.0f, 1e-4f) << "the whole road";
    EXPECT_NEAR(box->Size().z, 30.0f, 1e-4f);
    EXPECT_FALSE(zones[1]->LimitsSpeed());
    EXPECT_TRUE(zones[1]->Boost());
    EXPECT_NEAR(zones[1]->GetTransform().Position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(zones[1]->GetComponent<platform::BoxCollider>()->Size().x, 6.0f, 1e-4f);
}

}  // namespace
