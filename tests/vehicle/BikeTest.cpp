#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "progress/SaveController.h"
#include "game/tools/TestDriver.h"
#include "platform/core/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/bike/BikeController.h"
#include "vehicle/bike/BikeTemplates.h"
#include "vehicle/bike/BikeWheel.h"

using namespace Velk;
using platform::Quaternion;
using platform::Vector3;

namespace {

constexpr float kStep = 0.02f;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kBike = "V600_Moto";

class BikeRiding : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        for (int x = -2; x <= 2; ++x)
            for (int z = -1; z <= 2; ++z) {
                auto& g = platform::GameObject::Create("Ground");
                g.GetTransform().SetPosition({200.0f * x, -0.5f, 200.0f * z});
                g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 200});
            }
    }

    BikeController& Spawn(bool running = true, Vector3 at = {0, 0.02f, 0}, Quaternion rotation = Quaternion::identity) {
        auto t = BikeTemplates::Make(kBike, {running, false});
        EXPECT_TRUE(t.has_value());
        auto& root = platform::Instantiate(*t, at, rotation);
        driver = &root.AddComponent<Game::TestDriver>();
        auto* bike = root.GetComponent<BikeController>();
        bike->CarControl = driver;
        return *bike;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Tick(kStep);
    }

    // Throttle held to a speed (m/s), a simple cruise control.
    void Cruise(BikeController& bike, float speed, float seconds, float steer = 0.0f) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            driver->throttle = platform::Mathf::Clamp01((speed - bike.CurrentSpeed()) * 0.5f + 0.1f);
            driver->steer = steer;
            world.Tick(kStep);
        }
    }

    // Heading in degrees, from the transform (not the body's own yaw rate).
    static float Heading(const BikeController& bike) {
        Vector3 f = bike.GetTransform().Forward();
        return std::atan2(f.x, f.z) * platform::Mathf::Rad2Deg;
    }

    void ShowInCamera(BikeController& bike) {
        for (auto* r : bike.GetComponentsInChildren<platform::MeshRenderer>()) r->ForceVisibility(true);
    }

    platform::World world;
    Game::TestDriver* driver = nullptr;
};

}  // namespace

TEST_F(BikeRiding, StandsStillOnItsWheelsWithoutTwitchingOrDrifting) {
    for (bool running : {false, true}) {
        SCOPED_TRACE(running ? "engine running" : "engine off");
        auto& bike = Spawn(running, {running ? 10.0f : 0.0f, 0.02f, 0});
        Run(1.0f);
        Vector3 start = bike.GetTransform().Position();
        float worstLean = 0.0f, worstRoll = 0.0f;
        for (int i = 0; i < 500; ++i) {
            world.Tick(kStep);
            worstLean = std::fmax(worstLean, std::fabs(bike.Bike.Lean()));
            worstRoll = std::fmax(worstRoll, std::fabs(Vector3::Dot(bike.RB()->AngularVelocity(), bike.GetTransform().Forward())));
        }
        EXPECT_LT(worstLean, 0.5f);
        EXPECT_LT(worstRoll, 0.02f);
        EXPECT_LT((bike.GetTransform().Position() - start).Magnitude(), 0.03f);
        EXPECT_FALSE(bike.InCrash());
        EXPECT_GT(bike.GetTransform().Up().y, 0.999f);
    }
}


TEST_F(BikeRiding, RunsStraightAndUprightAtSpeed) {
    auto& bike = Spawn();
    Cruise(bike, 25.0f, 12.0f);
    ASSERT_GT(bike.CurrentSpeed(), 22.0f) << "crashed " << bike.InCrash() << " up " << bike.GetTransform().Up().y;
    float worstLean = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Cruise(bike, 20.0f, kStep, i > 400 ? -0.8f : 0.0f);
        worstLean = std::fmax(worstLean, std::fabs(bike.Bike.Lean()));
    }
    EXPECT_LT(worstLean, 1.0f);
    EXPECT_LT(std::fabs(bike.GetTransform().Position().x), 0.5f);
    EXPECT_GT(bike.GetTransform().Up().y, 0.999f);
    EXPECT_FALSE(bike.InCrash());
}

// In a steady turn the bike leans as far as its cornering asks: tan θ = v² / (g r),
// with r measured from the heading change along the path, within a fifth.
TEST_F(BikeRiding, LeansIntoASteadyTurnAsSpeedAndRadiusAsk) {
    struct Case {
        float speed, steer, x;  // x: start far enough apart that the circles never meet
    } cases[] = {{10.0f, -0.6f, -250.0f}, {15.0f, -0.5f, -50.0f}, {15.0f, 0.5f, 150.0f}, {20.0f, -0.8f, 400.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Format("{0} m/s, steer {1}", c.speed, c.steer));
        auto& bike = Spawn(true, {c.x, 0.02f, 0});
        Cruise(bike, c.speed, 8.0f);
        Cruise(bike, c.speed, 4.0f, c.steer);
        float h0 = Heading(bike);
        float lean = 0.0f, speed = 0.0f;
        const int n = 50;
        for (int i = 0; i < n; ++i) {
            Cruise(bike, c.speed, kStep, c.steer);
            lean += bike.Bike.Lean() / n;
            speed += bike.CurrentSpeed() / n;
        }
        float turn = platform::Mathf::DeltaAngle(h0, Heading(bike)) * platform::Mathf::Deg2Rad;  // rad per second
        ASSERT_GT(std::fabs(turn), 0.05f) << "speed " << speed << " lean " << lean << " crash " << bike.InCrash();
        float radius = speed / std::fabs(turn);
        float expected = std::atan(speed * speed / (9.81f * radius)) * platform::Mathf::Rad2Deg;
        // Into the turn: to the left (+) when the heading falls.
        EXPECT_GT(lean * -turn, 0.0f);
        // The bike leans for the turn its fork steers; the tyres' slip widens the
        // path by up to about an eighth, so the lean may run that much over.
        EXPECT_NEAR(std::fabs(lean), expected, 1.0f + 0.2f * expected) << "radius " << radius;
        EXPECT_GT(std::fabs(lean), 10.0f);
        EXPECT_FALSE(bike.InCrash());
    }
}

// Steering the other way out of a turn lifts the bike through upright into the new lean.
TEST_F(BikeRiding, SteeringAcrossTakesItThroughUprightIntoTheOtherLean) {
    auto& bike = Spawn();
    Cruise(bike, 15.0f, 8.0f);
    Cruise(bike, 15.0f, 3.0f, -0.5f);
    ASSERT_GT(bike.Bike.Lean(), 15.0f);
    bool wasUpright = false;
    for (int i = 0; i < 100; ++i) {
        Cruise(bike, 15.0f, kStep, 0.5f);
        if (std::fabs(bike.Bike.Lean()) < 3.0f) wasUpright = true;
    }
    EXPECT_TRUE(wasUpright);
    EXPECT_LT(bike.Bike.Lean(), -15.0f);
    EXPECT_GT(Vector3::Dot(bike.RB()->AngularVelocity(), Vector3::up), 0.1f);  // now turning right
    EXPECT_FALSE(bike.InCrash());
}

// In the air the rider's pitch input tips the bike: + lowers the nose.
TEST_F(BikeRiding, PitchInputTipsTheBikeInTheAir) {
    struct Case {
        float pitch;
        float sign;  // of the change of nose height
    } cases[] = {{1.0f, -1.0f}, {-1.0f, 1.0f}, {0.0f, 0.0f}};
    float x = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(platform::Format("pitch {0}", c.pitch));
        auto& bike = Spawn(true, {x, 40.0f, 0});
        x += 10.0f;
        world.Tick(kStep);
        ASSERT_FALSE(bike.VehicleIsGrounded());
        float before = bike.GetTransform().Forward().y;
        driver->pitch = c.pitch;
        Run(0.5f);
        float change = bike.GetTransform().Forward().y - before;
        if (c.sign == 0.0f)
            EXPECT_NEAR(change, 0.0f, 0.01f);
        else
            EXPECT_GT(change * c.sign, 0.1f);
        EXPECT_FALSE(bike.InCrash());
    }
}

TEST_F(BikeRiding, WeightShiftMovesTheCentreOfMassOnTheGround) {
    auto& bike = Spawn();
    Run(0.5f);
    const Vector3 rest = bike.COM->LocalPosition();
    // The wheels' centres differ in height by the 1 cm of their radii: the shift is 99 % of the way.
    driver->pitch = 1.0f;
    Run(0.1f);
    EXPECT_LT((bike.RB()->CenterOfMass() - bike.Bike.FrontComPosition->LocalPosition()).Magnitude(), 0.012f);
    driver->pitch = -1.0f;
    Run(0.1f);
    EXPECT_LT((bike.RB()->CenterOfMass() - bike.Bike.RearComPosition->LocalPosition()).Magnitude(), 0.012f);
    driver->pitch = 0.0f;
    Run(0.1f);
    EXPECT_LT((bike.RB()->CenterOfMass() - rest).Magnitude(), 1e-3f);
}

TEST(BikeBalanceRules, ComShiftFadesWithTheHeightOfTheWheels) {
    BikeConfig c;
    struct Case {
        float pitch, frontMinusRear, fade;
    } cases[] = {{1, 0, 0},     {1, -0.5f, 0.5f}, {1, -1, 1},  {1, -3, 1}, {1, 0.5f, 0},
                 {-1, 0, 0},    {-1, 1, 1},       {-1, -1, 0}, {0, 0, 1},  {kNaN, 0, 1},
                 {1, kNaN, 0}};
    for (const auto& k : cases)
        EXPECT_FLOAT_EQ(BikeBalance::ComShiftFade(c, k.pitch, k.frontMinusRear), k.fade)
            << "pitch " << k.pitch << " height " << k.frontMinusRear;
    c.MaxHeightDiffWheelsForChangeCom = 0.0f;
    EXPECT_FLOAT_EQ(BikeBalance::ComShiftFade(c, 1.0f, -0.5f), 1.0f);
}

TEST(BikeBalanceRules, CrashTests) {
    BikeConfig c;
    struct Case {
        const char* what;
        Vector3 change;
        float forward;
        bool grounded;
        float lean;
        bool crash;
    } cases[] = {
        {"10 m/s in one step", {0, 0, 10}, 10, true, 0, false},
        {"10.1 m/s in one step", {0, 0, 10.1f}, 10, true, 0, true},
        {"sideways blow", {8, 7, 0}, 10, true, 0, true},
        {"rolling back at 5.5 m/s", {}, -5.5f, true, 0, true},
        {"rolling back in the air", {}, -5.5f, false, 0, false},
        {"rolling back at 4.9 m/s", {}, -4.9f, true, 0, false},
        {"lean at the limit", {}, 10, true, 75, false},
        {"lean past the limit", {}, 10, true, -76, true},
        {"broken velocity change", {kNaN, 0, 0}, 10, true, 0, false},
        {"broken lean", {}, 10, true, kNaN, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(BikeBalance::IsCrash(c, k.change, k.forward, k.grounded, k.lean), k.crash) << k.what;
}

TEST(BikeBalanceRules, TurnsTighterThanTheTyresHoldAreALowside) {
    BikeConfig c;  // 6° of margin above 6 m/s
    struct Case {
        const char* what;
        float asked, maxLean, speed;
        bool frontGrounded, lowside;
    } cases[] = {
        {"within the lean allowed", 40, 45, 20, true, false},
        {"just inside the margin", -50.9f, 45, 20, true, false},
        {"past the margin", 51.5f, 45, 20, true, true},
        {"past it to the right", -51.5f, 45, 20, true, true},
        {"slow tight turn", 60, 30, 5, true, false},
        {"front wheel in the air", 60, 30, 20, false, false},
        {"broken speed", 60, 30, kNaN, true, false},
        {"broken lean asked", kNaN, 30, 20, true, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(BikeBalance::IsLowside(c, k.asked, k.maxLean, k.speed, k.frontGrounded), k.lowside) << k.what;
}

TEST(BikeBalanceRules, LeanAndTargetsStayFinite) {
    const Vector3 f = Vector3::forward;
    const Vector3 left = Quaternion::AngleAxis(30.0f, f) * Vector3::up;
    EXPECT_NEAR(BikeBalance::LeanAngle(Vector3::up, left, f), 30.0f, 1e-3f);
    EXPECT_NEAR(BikeBalance::LeanAngle(Vector3::up, Quaternion::AngleAxis(-20.0f, f) * Vector3::up, f), -20.0f, 1e-3f);
    // A pitched bike is not leaning.
    Quaternion nose = Quaternion::AngleAxis(-35.0f, Vector3::right);
    EXPECT_NEAR(BikeBalance::LeanAngle(Vector3::up, nose * Vector3::up, nose * f), 0.0f, 1e-3f);
    // On a banked road the lean counts from the road.
    Vector3 bank = Quaternion::AngleAxis(10.0f, f) * Vector3::up;
    EXPECT_NEAR(BikeBalance::LeanAngle(bank, left, f), 20.0f, 1e-3f);
    for (Vector3 n : {Vector3::zero, Vector3{kNaN, 1, 0}})
        EXPECT_NEAR(BikeBalance::LeanAngle(n, left, f), 30.0f, 1e-3f);
    EXPECT_EQ(BikeBalance::LeanAngle(Vector3::up, Vector3::up, Vector3::up), 0.0f);

    // tan θ = v² / (g r): 10 m/s on a left turn of 10.19 m is 45°.
    EXPECT_EQ(BikeBalance::TurnLean(0.0f, 0.5f, 45.0f), 0.0f);
    EXPECT_NEAR(BikeBalance::TurnLean(10.0f, -0.0981f, 60.0f), 45.0f, 1e-3f);
    EXPECT_NEAR(BikeBalance::TurnLean(10.0f, 0.0981f, 30.0f), -30.0f, 1e-3f);
    EXPECT_NEAR(BikeBalance::TurnLean(-10.0f, 0.0981f, 60.0f), -45.0f, 1e-3f);
    for (float bad : {kNaN, std::numeric_limits<float>::infinity()}) {
        EXPECT_TRUE(std::isfinite(BikeBalance::TurnLean(bad, 0.5f, 45.0f)));
        EXPECT_TRUE(std::isfinite(BikeBalance::TurnLean(10.0f, bad, 45.0f)));
        EXPECT_TRUE(std::isfinite(BikeBalance::TurnLean(10.0f, 0.5f, bad)));
    }
    BikeConfig c;
    EXPECT_EQ(BikeBalance::RollRate(c, 0.0f), 0.0f);
    EXPECT_EQ(BikeBalance::RollRate(c, kNaN), 0.0f);
    EXPECT_GT(BikeBalance::RollRate(c, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(BikeBalance::RollRate(c, -10.0f), -BikeBalance::RollRate(c, 10.0f));
    EXPECT_FLOAT_EQ(BikeBalance::WheelOffset(c, 90.0f), -c.WheelOffsetInMaxRoll);
    EXPECT_FLOAT_EQ(BikeBalance::WheelOffset(c, -120.0f), c.WheelOffsetInMaxRoll);
    EXPECT_FLOAT_EQ(BikeBalance::WheelOffset(c, kNaN), 0.0f);
    // Slow reverse: 5 m/s² towards 3 m/s backwards, or towards standstill without the pedal.
    EXPECT_FLOAT_EQ(BikeBalance::ReverseSpeed(c, 0.0f, 1.0f, 0.02f), -0.1f);
    EXPECT_FLOAT_EQ(BikeBalance::ReverseSpeed(c, -2.95f, 1.0f, 0.02f), -3.0f);
    EXPECT_FLOAT_EQ(BikeBalance::ReverseSpeed(c, -1.0f, 0.0f, 0.02f), -0.9f);
}

TEST_F(BikeRiding, LeanPastTheLimitIsACrashUntilReset) {
    auto& bike = Spawn(true, {0, 0.3f, 0}, Quaternion::AngleAxis(80.0f, Vector3::forward));
    int crashes = 0;
    bike.OnCrashAction().Subscribe([&] { ++crashes; });
    Run(0.1f);
    EXPECT_TRUE(bike.InCrash());
    EXPECT_TRUE(bike.BlockControl);
    Run(2.0f);
    EXPECT_EQ(crashes, 1);
    // Left to fall: no lean control brings it back up.
    EXPECT_LT(bike.GetTransform().Up().y, 0.5f);
    bike.ResetVehicle();
    EXPECT_FALSE(bike.InCrash());
    EXPECT_FALSE(bike.BlockControl);
    Run(2.0f);
    EXPECT_FALSE(bike.InCrash());
    EXPECT_GT(bike.GetTransform().Up().y, 0.999f);
}

TEST_F(BikeRiding, CrashedBikeStandsUpAgainOnceItLiesStill) {
    auto& bike = Spawn(true, {0, 0.3f, 0}, Quaternion::AngleAxis(80.0f, Vector3::forward));
    const float wait = bike.Bike.Bike.RecoverAfterCrashSeconds;
    ASSERT_GT(wait, 0.0f);
    Run(0.1f);
    ASSERT_TRUE(bike.InCrash());
    Run(wait * 0.5f);
    EXPECT_TRUE(bike.InCrash());
    Run(wait + 1.0f);
    EXPECT_FALSE(bike.InCrash());
    EXPECT_FALSE(bike.BlockControl);
    Run(2.0f);
    EXPECT_GT(bike.GetTransform().Up().y, 0.999f);
}

TEST_F(BikeRiding, HardHitIsACrash) {
    auto& bike = Spawn();
    Cruise(bike, 15.0f, 6.0f);
    ASSERT_FALSE(bike.InCrash());
    // A wall stops it dead within one step.
    bike.RB()->SetVelocity(bike.RB()->Velocity() * 0.2f);
    Run(0.04f);
    EXPECT_TRUE(bike.InCrash());
}

TEST_F(BikeRiding, HandlebarForkAndSwingArmFollowTheirWheels) {
    auto& bike = Spawn(true);
    ShowInCamera(bike);
    Run(1.0f);
    const float restForkY = bike.Bike.FrontFork->LocalPosition().y;
    const float restArm = bike.Bike.RearFork->LocalEulerAngles().x;
    const Quaternion straight = bike.Bike.Handlebar->LocalRotation();
    EXPECT_NEAR(platform::Mathf::DeltaAngle(0.0f, restArm), 0.0f, 1.0f);
    // Steering turns the bars by the steering angle, about the raked steering axis.
    driver->steer = 1.0f;
    Run(0.5f);
    const float steer = bike.CurrentSteerAngle();
    ASSERT_GT(std::fabs(steer), 10.0f);
    const Quaternion turned = bike.Bike.Handlebar->LocalRotation();
    EXPECT_NEAR(Quaternion::Angle(straight, turned), std::fabs(steer), 1.0f);
    const Vector3 axis = straight * Vector3::up;
    EXPECT_NEAR(Vector3::Angle(turned * Vector3::up, axis), 0.0f, 0.5f);
    driver->steer = 0.0f;
    Run(1.0f);
    EXPECT_LT(Quaternion::Angle(straight, bike.Bike.Handlebar->LocalRotation()), 1.0f);
    // Lifted off the ground both wheels drop to full travel: the fork slides out, the swing arm swings down.
    bike.GetTransform().SetPosition(bike.GetTransform().Position() + Vector3{0, 30.0f, 0});
    bike.RB()->SetVelocity(Vector3::zero);
    Run(0.5f);
    ASSERT_FALSE(bike.VehicleIsGrounded());
    EXPECT_LT(bike.Bike.FrontFork->LocalPosition().y, restForkY - 0.02f);
    float armDrop = platform::Mathf::DeltaAngle(restArm, bike.Bike.RearFork->LocalEulerAngles().x);
    EXPECT_LT(armDrop, -1.5f);  // the rear end goes down: nose-up about the pivot
}

TEST_F(BikeRiding, BikeWheelSpinsWithItsRpm) {
    auto& bike = Spawn();
    ShowInCamera(bike);
    auto* front = dynamic_cast<BikeWheel*>(bike.FrontWheel());
    ASSERT_NE(front, nullptr);
    Vector3 start = front->StartLocalPos;
    Cruise(bike, 10.0f, 3.0f);
    float a = front->RotateAngle();
    Cruise(bike, 10.0f, 0.1f);
    EXPECT_NE(front->RotateAngle(), a);
    front->MoveObject({0, 0.05f, 0});
    EXPECT_NEAR(front->WheelView->LocalPosition().y, start.y + 0.05f, 0.06f);
    front->RestoreObject();
    EXPECT_LT((front->WheelView->LocalPosition() - start).Magnitude(), 1e-5f);
}

// Full brakes from 100 km/h stop a 600 cc sport bike in 35 to 40 m, whether the
// rider comes off a steady cruise or straight off full throttle, and the bike
// stays upright and on its line: the rear wheel may go light, never over the nose.
TEST_F(BikeRiding, StopsFrom100KmhWithinTheBandWithoutFlipping) {
    constexpr float v100 = 100.0f / 3.6f;
    for (bool fromThrottle : {false, true}) {
        SCOPED_TRACE(fromThrottle ? "off full throttle" : "off a steady cruise");
        auto& bike = Spawn(true, {fromThrottle ? 100.0f : -100.0f, 0.02f, -150.0f});
        if (fromThrottle) {
            driver->throttle = 1.0f;
            for (int i = 0; i < 1000 && bike.CurrentSpeed() < v100; ++i) world.Tick(kStep);
        } else {
            Cruise(bike, v100 - 0.5f, 10.0f);
            for (int i = 0; i < 200 && bike.CurrentSpeed() < v100; ++i) Cruise(bike, v100 + 2.0f, kStep);
        }
        const float v0 = bike.CurrentSpeed();
        ASSERT_GE(v0, v100);
        ASSERT_LT(v0, v100 + 1.0f);
        const Vector3 from = bike.GetTransform().Position();
        const float heading = Heading(bike);
        driver->throttle = 0.0f;
        driver->brake = 1.0f;
        float noseDown = 0.0f, worstLean = 0.0f, worstHeading = 0.0f;
        for (int i = 0; i < 500 && bike.CurrentSpeed() > 0.3f; ++i) {
            world.Tick(kStep);
            noseDown = std::fmax(noseDown, std::asin(platform::Mathf::Clamp(-bike.GetTransform().Forward().y, -1.0f, 1.0f)));
            worstLean = std::fmax(worstLean, std::fabs(bike.Bike.Lean()));
            worstHeading = std::fmax(worstHeading, std::fabs(platform::Mathf::DeltaAngle(heading, Heading(bike))));
        }
        driver->brake = 0.0f;
        const float ratio = v100 / v0;
        const float distance = (bike.GetTransform().Position() - from).Magnitude() * ratio * ratio;
        EXPECT_LT(bike.CurrentSpeed(), 0.3f);
        SCOPED_TRACE(platform::Format("stopped in {0} m, nose down {1}°, lean {2}°, heading off by {3}°", distance,
                                      noseDown * platform::Mathf::Rad2Deg, worstLean, worstHeading));
        EXPECT_GE(distance, 35.0f);
        EXPECT_LE(distance, 40.0f);
        EXPECT_FALSE(bike.InCrash());
        // The nose dips on the fork; a stoppie would tip it down by far more.
        EXPECT_LT(noseDown * platform::Mathf::Rad2Deg, 6.0f);
        EXPECT_LT(worstLean, 5.0f);
        EXPECT_LT(worstHeading, 5.0f);
        EXPECT_GT(bike.GetTransform().Up().y, 0.99f);
    }
}
