/*
 * Puts a four-wheeled box car on flat or tilted ground and judges the wheel model by what can be
 * measured: spring sag, slip, grip, braking and spin. A typical test builds the ground, then the
 * car, lets it settle, applies torque, velocity or force, steps the world and reads a WheelHit or
 * the body's motion. Expected values are worked out from the constants below, so a change to mass,
 * spring, radius or travel also shifts the forces that the fixed thresholds are measured against.
 * Where cases are compared, they run in separate Worlds so that no motion carries over from one to
 * the next.
 */
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

namespace phystest {
namespace {

constexpr float kMass = 1500, kSpring = 35000, kRadius = 0.35f, kTravel = 0.3f;

// A 1500 kg box car with four wheels; wheels[0..1] front, [2..3] rear.
struct Car {
    // Plain pointers into objects made by GameObject::Create and AddComponent; Car frees nothing,
    // so it is only usable while those objects exist.
    GameObject* root;
    Rigidbody* body;
    std::vector<WheelCollider*> wheels;
};

Car MakeCar(Vector3 pos, Quaternion rot = Quaternion::identity) {
    Car car;
    car.root = &GameObject::Create("car");
    car.root->GetTransform().SetPositionAndRotation(pos, rot);
    car.root->AddComponent<BoxCollider>().SetSize({1.6f, 0.5f, 4.0f});
    car.body = &car.root->AddComponent<Rigidbody>();
    car.body->SetMass(kMass);
    // With the centre of mass at the origin and the wheels placed symmetrically at x = ±0.8 and z
    // = ±1.3, each wheel carries a quarter of the weight: 1500 * 9.81 / 4 = 3679 N. The load
    // checks depend on this.
    car.body->SetCenterOfMass({0, 0, 0});
    for (Vector3 p : {Vector3{-0.8f, 0, 1.3f}, Vector3{0.8f, 0, 1.3f}, Vector3{-0.8f, 0, -1.3f}, Vector3{0.8f, 0, -1.3f}}) {
        auto& w = GameObject::Create("wheel", &car.root->GetTransform());
        w.GetTransform().SetLocalPosition(p);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.SetRadius(kRadius);
        wc.SetSuspensionDistance(kTravel);
        wc.SetSuspensionSpring({kSpring, 4500, 0.5f});
        car.wheels.push_back(&wc);
    }
    car.wheels[0]->ConfigureVehicleSubsteps(40, 100, 20);
    return car;
}

// Zero means the spring is fully extended and kTravel fully compressed: a wheel 0.195 m from its
// attachment point reads 0.3 - 0.195 = 0.105. The result holds only for wheels whose suspension
// distance is kTravel, as MakeCar sets it.
float Compression(const WheelCollider& w) {
    Vector3 p;
    Quaternion q;
    w.GetWorldPose(p, q);
    Vector3 a = w.GetTransform().TransformPoint(w.Center());
    return kTravel - Vector3::Distance(a, p);
}

struct WheelFixture : PhysicsFixture {
    // The centre is half the box's thickness below the origin along the rotated up axis, so the
    // top face passes through the origin at whatever tilt is given.
    void Ground(Quaternion rot = Quaternion::identity) { StaticBox(rot * Vector3{0, -0.5f, 0}, {400, 1, 400}, rot); }
};

TEST_F(WheelFixture, StaticSagIsLoadOverSpringRateAndParkedCarReadsZero) {
    Ground();
    // At 0.7 m a fully extended wheel has its centre at 0.4 m and its tyre 0.05 m above the
    // ground, so the car drops a little and needs time to settle before anything is read.
    Car car = MakeCar({0, 0.7f, 0});
    Seconds(4.0f);
    // 3679 N / 35000 N/m = 0.105 m, about a third of the travel, so the spring is well away from
    // both of its ends.
    const float expected = kMass * 9.81f / 4 / kSpring;
    for (auto* w : car.wheels) {
        EXPECT_TRUE(w->IsGrounded());
        EXPECT_NEAR(Compression(*w), expected, 0.05f * expected);
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, kMass * 9.81f / 4, 0.05f * kMass * 9.81f / 4);
        // Exact zero is required here, since a resting wheel must be held and not merely creep
        // slowly.
        EXPECT_EQ(w->Rpm(), 0.0f);
        EXPECT_EQ(hit.forwardSlip, 0.0f);
        EXPECT_EQ(hit.sidewaysSlip, 0.0f);
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(WheelFixture, BrakedCarOnATenPercentSlopeHoldsStill) {
    // atan(0.1) is about 5.7 degrees. The pull along the slope is then about 1464 N for the whole
    // car, or 128 N·m per wheel at a radius of 0.35 m, far below the 15000 N·m of brake torque set
    // on each.
    Quaternion slope = Quaternion::Euler(-std::atan(0.1f) * Mathf::Rad2Deg, 0, 0);  // uphill forwards
    Ground(slope);
    Car car = MakeCar(slope * Vector3{0, 0.7f, 0}, slope);
    for (auto* w : car.wheels) w->SetBrakeTorque(10 * 1500);
    Seconds(3.0f);
    // The start is taken after three seconds, so settling on the springs doesn't count as sliding.
    Vector3 start = car.root->GetTransform().Position();
    Seconds(10.0f);
    EXPECT_LT(Vector3::Distance(start, car.root->GetTransform().Position()), 0.01f);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(w->Rpm(), 0.0f);
        EXPECT_EQ(hit.forwardSlip, 0.0f);
        EXPECT_EQ(hit.sidewaysSlip, 0.0f);
    }
}

// An engine through its gears: full torque at launch, then limited by power as the wheel speeds up.
float FullThrottle(const WheelCollider& w) {
    constexpr float kLaunchTorque = 2500, kPower = 30000;  // per driven wheel: N·m, W
    // The two limits meet at 12 rad/s, where 30000 / 12 = 2500; at 60 rad/s only 500 N·m is left.
    // The floor of 1 keeps a standing wheel from dividing by zero. At launch 2500 / 0.35 = 7143 N
    // is asked of a tyre that carries about 3679 N at rest, so it spins.
    return std::min(kLaunchTorque, kPower / std::max(1.0f, std::fabs(w.AngularVelocity())));
}

TEST_F(WheelFixture, FullThrottleSlipPeaksThenFallsBelowTheExtremum) {
    Ground();
    Car car = MakeCar({0, 0.7f, 0});
    Seconds(2.0f);
    float peak = 0, last = 0;
    for (int i = 0; i < 400; ++i) {
        // Torque is recomputed before each step because it depends on the wheel speed the previous
        // step left behind.
        for (int k = 2; k < 4; ++k) car.wheels[k]->SetMotorTorque(FullThrottle(*car.wheels[k]));
        Step();
        WheelHit hit;
        car.wheels[2]->GetGroundHit(hit);
        peak = std::max(peak, hit.forwardSlip);
        last = hit.forwardSlip;
    }
    const float ex = car.wheels[2]->ForwardFriction().extremumSlip;
    // Slip has to pass the curve's peak during launch and come back under it by the last step,
    // while staying positive because the wheels are still driving.
    EXPECT_GT(peak, ex);
    EXPECT_LT(last, ex);
    EXPECT_GT(last, 0.0f);
    EXPECT_GT(car.body->Velocity().z, 5.0f);
    EXPECT_GT(car.wheels[2]->Rpm(), 0.0f);
}

// The rest hold is static friction: it keeps a parked car in place against a push within
// rolling resistance (unbraked) or grip (braked) and lets go above it.
TEST_F(WheelFixture, RestHoldGivesWayOnlyToAPushBeyondItsGrip) {
    struct Case {
        float brake;   // N·m per wheel
        Vector3 push;  // N at the centre of mass
        bool moves;
    };
    const float weight = kMass * 9.81f;  // grip μ = 1: the whole weight; rolling resistance 1.5 %
    const Vector3 ahead = Vector3::forward * weight, aside = Vector3::right * weight;
    // The weight is 14715 N, so rolling resistance is about 221 N: a push of 0.005 (74 N) is held
    // and one of 0.1 (1472 N) is not. Sideways the tyre doesn't roll, so half the weight is held
    // even without brakes. With 15000 N·m of brake, grip sets the limit, and 1.3 times the weight
    // exceeds it.
    for (Case k : {Case{0, 0.005f * ahead, false}, Case{0, 0.1f * ahead, true}, Case{0, 0.5f * aside, false},
                   Case{15000, 0.5f * ahead, false}, Case{15000, 1.3f * ahead, true}, Case{15000, 1.3f * aside, true}}) {
        // GameObject::Create takes no world, and only w is ticked here, so w has to exist before
        // the ground and the car are made.
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        StaticBox({0, -0.5f, 0}, {400, 1, 400});
        Car car = MakeCar({0, 0.7f, 0});
        for (auto* wc : car.wheels) wc->SetBrakeTorque(k.brake);
        for (int i = 0; i < 150; ++i) w.Tick(Time::FixedDeltaTime());
        // The contact, not the body: a pushed body pitches on its springs over held tyres.
        WheelHit hit;
        car.wheels[0]->GetGroundHit(hit);
        Vector3 start = hit.point;
        for (int i = 0; i < 50; ++i) {
            car.body->AddForce(k.push);
            w.Tick(Time::FixedDeltaTime());
        }
        car.wheels[0]->GetGroundHit(hit);
        float moved = Vector3::Distance(start, hit.point);
        if (k.moves) {
            EXPECT_GT(moved, 0.05f) << k.brake << " " << k.push.x << " " << k.push.z;
        } else {
            // The gap between 2 mm and 5 cm keeps held and released cases clearly apart.
            EXPECT_LT(moved, 0.002f) << k.brake << " " << k.push.x << " " << k.push.z;
            EXPECT_EQ(car.wheels[0]->Rpm(), 0.0f) << k.brake << " " << k.push.x << " " << k.push.z;
        }
    }
}

TEST_F(WheelFixture, AnyMotorTorqueReleasesTheHold) {
    Ground();
    Car car = MakeCar({0, 0.7f, 0});
    Seconds(3.0f);
    ASSERT_EQ(car.wheels[2]->Rpm(), 0.0f);
    Vector3 start = car.root->GetTransform().Position();
    for (int i = 0; i < 50; ++i) {
        // 100 N·m at 0.35 m is 286 N per rear wheel, 571 N in total, which is more than the 221 N
        // of rolling resistance. The car must therefore move off rather than stay held.
        for (int k = 2; k < 4; ++k) car.wheels[k]->SetMotorTorque(100);
        Step();
    }
    EXPECT_GT(car.wheels[2]->Rpm(), 0.0f);
    EXPECT_GT(car.root->GetTransform().Position().z - start.z, 0.05f);
}

TEST_F(WheelFixture, RollingCarBrakesToAStopAndStaysPut) {
    Ground();
    Car car = MakeCar({0, 0.7f, 0});
    Seconds(2.0f);
    car.body->SetVelocity({0, 0, 5});
    // 800 / 0.35 = 2286 N per wheel slows the car at about 6 m/s², so from 5 m/s it stops in
    // roughly 2 m and under a second. That leaves ample room above the 1 m check and ample time
    // before the position is taken.
    for (auto* w : car.wheels) w->SetBrakeTorque(800);
    Seconds(5.0f);
    Vector3 stopped = car.root->GetTransform().Position();
    EXPECT_GT(stopped.z, 1.0f);
    Seconds(5.0f);
    EXPECT_LT(Vector3::Distance(stopped, car.root->GetTransform().Position()), 0.001f);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_EQ(w->Rpm(), 0.0f);
        EXPECT_EQ(hit.forwardSlip, 0.0f);
    }
}

TEST_F(WheelFixture, LockedWheelAtTwentyMetresPerSecondReadsFullSlip) {
    Ground();
    Car car = MakeCar({0, 0.7f, 0});
    Seconds(2.0f);
    car.body->SetVelocity({0, 0, 20});
    for (auto* w : car.wheels) w->SetBrakeTorque(1e6f);
    // Three steps let the brakes lock the wheels while the car is still moving fast. A tyre
    // standing still over moving ground has a slip of (0 - 20) / 20 = -1.
    Step(3);
    for (auto* w : car.wheels) {
        WheelHit hit;
        ASSERT_TRUE(w->GetGroundHit(hit));
        EXPECT_NEAR(hit.forwardSlip, -1.0f, 1e-3f);
        EXPECT_EQ(w->Rpm(), 0.0f);
    }
}

TEST(WheelFrictionCurve, PassesThroughItsPointsAndHoldsTheAsymptote) {
    WheelFrictionCurve c{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct P {
        float slip, value;
    };
    // The curve rises to 1.0 at slip 0.4, falls to 0.5 at 0.8 and stays flat from there; slip 100
    // checks that the tail isn't extrapolated.
    for (P p : {P{0, 0}, P{0.4f, 1.0f}, P{0.8f, 0.5f}, P{2.0f, 0.5f}, P{100.0f, 0.5f}})
        EXPECT_NEAR(c.Evaluate(p.slip), p.value, 1e-5f) << p.slip;
    float prev = 0;
    for (float s = 0.01f; s < 0.4f; s += 0.01f) {
        EXPECT_GT(c.Evaluate(s), prev);
        prev = c.Evaluate(s);
    }
    // A NaN slip must give no grip, as a NaN result would spread into the forces.
    EXPECT_EQ(c.Evaluate(std::nanf("")), 0.0f);
}

TEST_F(WheelFixture, SidewaysSlideSaturatesAtTheAsymptoteAndZeroStiffnessHasNoGrip) {
    for (float stiffness : {1.0f, 0.0f}) {
        World w;
        w.AddSystem(std::make_unique<PhysicsWorld>());
        StaticBox({0, -0.5f, 0}, {400, 1, 400});
        // The lookup relies on StaticBox having named its object "ground", so it has to follow
        // that call.
        auto& groundCollider = *GameObject::Find("ground")->GetComponent<BoxCollider>();
        groundCollider.SetMaterial({0, 0, 0});
        Car car = MakeCar({0, 0.7f, 0});
        car.root->GetComponent<BoxCollider>()->SetMaterial({0, 0, 0});
        for (int i = 0; i < 150; ++i) w.Tick(Time::FixedDeltaTime());
        for (auto* wc : car.wheels) {
            auto c = wc->SidewaysFriction();
            c.stiffness = stiffness;
            wc->SetSidewaysFriction(c);
        }
        car.body->SetVelocity({10, 0, 0});
        w.Tick(Time::FixedDeltaTime());
        // Read after one tick, which leaves the onset of the slide out of the average.
        float v0 = car.body->Velocity().x;
        for (int i = 0; i < 10; ++i) w.Tick(Time::FixedDeltaTime());
        float decel = (v0 - car.body->Velocity().x) / (10 * Time::FixedDeltaTime());
        float asymptote = car.wheels[0]->SidewaysFriction().asymptoteValue;
        // Mass cancels out, so a full slide slows the car at asymptote * g: a value of 0.75 would
        // give 7.36 m/s². The tolerance uses the asymptote without the stiffness, so it stays
        // usable when the expected deceleration is zero.
        EXPECT_NEAR(decel, stiffness * asymptote * 9.81f, 0.1f * asymptote * 9.81f + 0.05f) << stiffness;
        WheelHit hit;
        car.wheels[0]->GetGroundHit(hit);
        // Confirms that the slide lies on the flat tail of the curve, which the expected
        // deceleration assumes.
        EXPECT_GT(hit.sidewaysSlip, car.wheels[0]->SidewaysFriction().asymptoteSlip);
    }
}

TEST_F(WheelFixture, AirborneWheelHangsFullyExtendedAndSpinsByMotorOnly) {
    Car car = MakeCar({0, 50, 0});
    // Without gravity the body should stay at rest, so any velocity found below would have to come
    // from the motor torque leaking into the body.
    car.body->SetUseGravity(false);
    car.wheels[2]->SetMotorTorque(10);
    Step(10);
    EXPECT_FALSE(car.wheels[2]->IsGrounded());
    EXPECT_NEAR(Compression(*car.wheels[2]), 0.0f, 1e-4f);
    EXPECT_GT(car.wheels[2]->Rpm(), 0.0f);
    EXPECT_NEAR(car.body->Velocity().Magnitude(), 0.0f, 1e-4f);
    WheelHit hit;
    EXPECT_FALSE(car.wheels[2]->GetGroundHit(hit));
}

float SteadySpeed(int substeps) {
    World w;
    w.AddSystem(std::make_unique<PhysicsWorld>());
    auto& g = GameObject::Create("ground");
    g.GetTransform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().SetSize({2000, 1, 2000});
    Car car = MakeCar({0, 0.7f, -500});
    // Both counts are equal, so the same number applies on either side of the threshold of 40.
    car.wheels[0]->ConfigureVehicleSubsteps(40, substeps, substeps);
    // Drag lets the speed level off. Starting at z = -500 on ground that reaches from -1000 to
    // 1000 leaves the car room for 1500 ticks.
    car.body->SetDrag(0.3f);
    for (int i = 0; i < 1500; ++i) {
        for (auto* wc : car.wheels) wc->SetMotorTorque(300);
        w.Tick(Time::FixedDeltaTime());
    }
    return car.body->Velocity().z;
}

TEST(WheelSubsteps, HundredAndTwentySubstepsReachTheSameSteadySpeed) {
    // The counts compared are 100 and 20, the same pair MakeCar uses. The check for more than 3
    // m/s keeps two cars that never moved from passing as equal.
    float a = SteadySpeed(100), b = SteadySpeed(20);
    EXPECT_GT(a, 3.0f);
    EXPECT_NEAR(b, a, 0.02f * a);
}

}  // namespace
}  // namespace phystest
