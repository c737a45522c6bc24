// The level driver and the other cars on the road: it goes round a car on its
// line where there is room and waits behind it where there is none, and a car
// left on its roof is asked back onto its wheels, as a player would.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "game/drivers/TrackAutopilot.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "tests/game/LevelWorld.h"

namespace {

using namespace Game;
using platform::Vector3;
using OtherCar = TrackAutopilot::OtherCar;

// A straight road 14 m wide with a jump at z 100 to 112.
TrackPlan Road() {
    TrackPlan plan;
    plan.roadHalfWidth = 7.0f;
    plan.line = {{-50.0f, 0.0f}, {500.0f, 0.0f}};
    plan.stretches.push_back({94.0f, 112.0f, 20.0f, true});
    return plan;
}

struct TrafficCase {
    const char* name;
    float ourZ, ourSpeed;
    Vector3 other;
    float otherSpeedZ;
    float waitedFor;
    enum Call { Nothing, GoRound, Wait } call;
};

const TrafficCase kTraffic[] = {
    {"a car parked on the line ahead, open road", 20.0f, 15.0f, {0.3f, 0, 40.0f}, 0.0f, 0.0f, TrafficCase::GoRound},
    {"a slower car ahead, open road", 20.0f, 20.0f, {-0.5f, 0, 32.0f}, 8.0f, 0.0f, TrafficCase::GoRound},
    {"a car parked on the line just before the jump", 70.0f, 15.0f, {0.0f, 0, 88.0f}, 0.0f, 0.0f, TrafficCase::Wait},
    {"a car crawling up the jump's run-up", 75.0f, 18.0f, {0.5f, 0, 90.0f}, 4.0f, 0.0f, TrafficCase::Wait},
    {"a car under way up the jump's run-up", 70.0f, 18.0f, {0.5f, 0, 90.0f}, 14.0f, 0.0f, TrafficCase::Nothing},
    {"a car that has not moved off the run-up for long", 70.0f, 0.0f, {0.0f, 0, 80.0f}, 0.0f, 12.0f, TrafficCase::GoRound},
    {"a car across the road, off our line", 20.0f, 15.0f, {5.5f, 0, 35.0f}, 0.0f, 0.0f, TrafficCase::Nothing},
    {"a car alongside as we go round it", 40.0f, 15.0f, {0.5f, 0, 37.0f}, 0.0f, 0.0f, TrafficCase::GoRound},
    {"a car behind us", 40.0f, 15.0f, {0.0f, 0, 30.0f}, 20.0f, 0.0f, TrafficCase::Nothing},
    {"a car far ahead", 20.0f, 10.0f, {0.0f, 0, 90.0f}, 0.0f, 0.0f, TrafficCase::Nothing},
};

TEST(AutopilotTraffic, GoesRoundWhereThereIsRoomAndWaitsWhereThereIsNone) {
    const TrackPlan plan = Road();
    for (const auto& c : kTraffic) {
        SCOPED_TRACE(c.name);
        const std::vector<OtherCar> cars = {{c.other, {0, 0, c.otherSpeedZ}}};
        const Vector3 us{0.0f, 0.0f, c.ourZ};
        const auto call = TrackAutopilot::AroundCars(plan, us, c.ourSpeed, cars, c.waitedFor);
        switch (c.call) {
        case TrafficCase::Nothing:
            EXPECT_FALSE(call.waiting);
            EXPECT_FALSE(call.passing);
            EXPECT_EQ(call.shift, 0.0f);
            EXPECT_GT(call.speedCap, 100.0f);
            break;
        case TrafficCase::GoRound:
            EXPECT_TRUE(call.passing);
            EXPECT_FALSE(call.waiting);
            // Clear of the other car by more than two half widths, and still on the road.
            EXPECT_GT(std::fabs(call.shift - c.other.x), 2.5f);
            EXPECT_LE(std::fabs(call.shift), plan.roadHalfWidth - 1.0f);
            break;
        case TrafficCase::Wait:
            EXPECT_TRUE(call.waiting);
            EXPECT_EQ(call.shift, 0.0f);
            // No faster than the car ahead plus what closes to the gap kept behind it.
            EXPECT_LT(call.speedCap, c.otherSpeedZ + (c.other.z - c.ourZ) * 0.7f);
            break;
        }
    }
    // Stood right behind a car that stands before the jump: a stop.
    const std::vector<OtherCar> parked = {{{0, 0, 88.0f}, {0, 0, 0}}};
    EXPECT_EQ(TrackAutopilot::AroundCars(plan, {0, 0, 80.0f}, 3.0f, parked).speedCap, 0.0f);
    // A wall of hard obstacles either side of the parked car: no room, so it waits.
    TrackPlan walled = Road();
    walled.footprints.push_back({-7.0f, -1.5f, 30.0f, 50.0f, true});
    walled.footprints.push_back({1.5f, 7.0f, 30.0f, 50.0f, true});
    const std::vector<OtherCar> inGap = {{{0, 0, 40.0f}, {0, 0, 0}}};
    EXPECT_TRUE(TrackAutopilot::AroundCars(walled, {0, 0, 20.0f}, 15.0f, inGap).waiting);
}

// Level 1-1 (no rivals) driven by the level driver, with something done to
// the run once the driver is on the road.
class AutopilotOnLevel : public testing_support::LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        quiet_.emplace();  // level runs log a great deal
    }
    void TearDown() override {
        quiet_.reset();
        LevelWorld::TearDown();
    }
    // Runs 1-1 for `seconds`; `each` sees the driver and the car after every frame.
    bool Run(float seconds, AutopilotReport& report,
             const std::function<void(TrackAutopilot&, UpgradableCarController&)>& each) {
        return RunLevel(*world_, 0, 1, seconds, kDt, report, [&] {
            Controller* run = Controller::Instance();
            UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
            auto* pilot = car ? car->GetComponent<TrackAutopilot>() : nullptr;
            if (pilot) each(*pilot, *car);
        });
    }
    // A stretch with nothing on it for 30 m and no ramp near: where to park a car.
    static std::optional<float> OpenStretch(const TrackPlan& plan) {
        for (float z = 40.0f; z < 400.0f; z += 5.0f) {
            bool clear = true;
            for (const auto& s : plan.stretches) clear = clear && (s.to < z - 30.0f || s.from > z + 25.0f);
            for (const auto& f : plan.footprints) clear = clear && (f.z1 < z - 30.0f || f.z0 > z + 15.0f);
            if (clear) return z;
        }
        return std::nullopt;
    }
    std::optional<platform::LogCapture> quiet_;
};

TEST_F(AutopilotOnLevel, GoesRoundACarParkedOnItsLine) {
    AutopilotReport report;
    platform::Ref<platform::Rigidbody> parked;
    Vector3 parkedAt;
    float closest = 1e9f;
    bool placed = false;
    std::optional<float> parkZ;
    ASSERT_TRUE(Run(120.0f, report, [&](TrackAutopilot& pilot, UpgradableCarController& car) {
        if (!placed) {
            placed = true;
            parkZ = OpenStretch(pilot.Plan);
            ASSERT_TRUE(parkZ) << "no open stretch on 1-1 to park a car on";
        }
        // 30 m before the spot, a car is parked right where ours is heading.
        const Vector3 at = car.GetTransform().Position();
        if (!parked && parkZ && at.z >= *parkZ - 30.0f) {
            auto make = UpgradableCarController::MakeTemplate("Velk86_Stock");
            ASSERT_TRUE(make);
            const Vector3 v = car.GetComponent<platform::Rigidbody>()->Velocity();
            const float ahead = *parkZ - at.z;
            parkedAt = {at.x + (v.z > 1.0f ? v.x / v.z : 0.0f) * ahead, 0.3f, *parkZ};
            platform::GameObject& other = platform::Instantiate(*make, parkedAt, platform::Quaternion::identity);
            parked = other.GetComponent<platform::Rigidbody>();
            ASSERT_TRUE(parked);
        }
        if (parked) {
            const Vector3 d = car.GetTransform().Position() - parked->GetTransform().Position();
            closest = std::min(closest, std::sqrt(d.x * d.x + d.z * d.z));
        }
    }));
    ASSERT_TRUE(parked);
    std::printf("parked at x %.2f z %.2f, now x %.2f z %.2f; closest %.2f m\n", parkedAt.x, parkedAt.z,
                parked->GetTransform().Position().x, parked->GetTransform().Position().z, closest);
    EXPECT_TRUE(report.completed) << report.ToJson().Dump();
    // Gone round, not through: the parked car is where it was left.
    const Vector3 moved = parked->GetTransform().Position() - parkedAt;
    EXPECT_LT(std::sqrt(moved.x * moved.x + moved.z * moved.z), 0.5f) << "the parked car was hit";
    EXPECT_GT(closest, 2.3f) << "passed it too close";
}

TEST_F(AutopilotOnLevel, ACarOnItsRoofIsPutBackOnItsWheels) {
    AutopilotReport report;
    int frames = 0;
    int rescues = 0;
    float upAfter = -1.0f;
    ASSERT_TRUE(Run(120.0f, report, [&](TrackAutopilot& pilot, UpgradableCarController& car) {
        ++frames;
        if (frames == 120) {
            // Two seconds in, on its roof where it is.
            auto* rb = car.GetComponent<platform::Rigidbody>();
            ASSERT_NE(rb, nullptr);
            rb->SetPosition(car.GetTransform().Position() + Vector3{0, 1.5f, 0});
            rb->SetRotation(platform::Quaternion::Euler({0, 0, 180}));
            rb->SetVelocity(Vector3::zero);
            rb->SetAngularVelocity(Vector3::zero);
        }
        if (frames == 120 + 10 * 60) upAfter = car.GetTransform().Up().y;
        rescues = pilot.Rescues();
    }));
    EXPECT_GT(upAfter, 0.8f) << "still over ten seconds after it was turned on its roof";
    EXPECT_GE(rescues, 1);
    EXPECT_TRUE(report.completed) << report.ToJson().Dump();
}

}  // namespace
