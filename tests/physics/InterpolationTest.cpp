// Bodies drawn between physics steps: frames at other rates than the 50 Hz step
// must show the pose at the frame's time, while game code in the step sees the
// simulated pose and a teleport is never pulled back.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "PhysicsFixture.h"
#include "platform/core/Routine.h"

using namespace platform;
using phystest::PhysicsFixture;

namespace {

constexpr float kSpeed = 10.0f;  // m/s along +X
constexpr float kSpin = 2.0f;    // rad/s about +Y

float YawRadians(Quaternion q) {
    Vector3 f = q * Vector3::forward;
    return std::atan2(f.x, f.z);
}

// Compares the transform with the simulated pose inside every physics step.
struct StepPoseWatch : Behaviour {
    float worst = 0.0f;
    void FixedUpdate() override {
        auto* rb = GetComponent<Rigidbody>();
        worst = std::max(worst, (GetTransform().Position() - rb->Position()).Magnitude());
    }
};

struct InterpolationFixture : PhysicsFixture {
    GameObject* mover = nullptr;
    Rigidbody* body = nullptr;

    // A box gliding and spinning without gravity or drag, one step old.
    void MakeMover(RigidbodyInterpolation mode) {
        physics.SetGravity(Vector3::zero);
        mover = &DynamicBox({0, 5, 0}, {1, 1, 1}, 10);
        body = mover->GetComponent<Rigidbody>();
        body->SetAngularDrag(0);
        body->SetInterpolation(mode);
        body->SetVelocity({kSpeed, 0, 0});
        body->SetAngularVelocity({0, kSpin, 0});
        Step();
    }
    // Position and yaw of the simulated motion a (possibly fractional) number of steps on.
    float StepX(double steps) const { return static_cast<float>(kSpeed * Time::FixedDeltaTime() * steps); }
    float StepYaw(double steps) const { return static_cast<float>(kSpin * Time::FixedDeltaTime() * steps); }
};

struct ShownCase {
    const char* name;
    RigidbodyInterpolation mode;
    float frame;  // seconds per frame
    double lag;   // steps the shown pose trails the last step pose
    friend void PrintTo(const ShownCase& c, std::ostream* os) { *os << c.name; }
};

class ShownPose : public InterpolationFixture, public ::testing::WithParamInterface<ShownCase> {};

TEST_P(ShownPose, IsThePoseAtTheFramesTimeWhileStepsSeeTheSimulatedOne) {
    const ShownCase& c = GetParam();
    MakeMover(c.mode);
    auto& watch = mover->AddComponent<StepPoseWatch>();
    const std::int64_t steps0 = Time::FixedStepCount() - 1;  // the mover started one step ago
    int between = 0;
    for (int frame = 0; frame < 40; ++frame) {
        world.Tick(c.frame);
        const double steps = static_cast<double>(Time::FixedStepCount() - steps0);
        const double now = Time::GameTime() / Time::FixedDeltaTime();  // in steps; the mover began at 0
        const float f = Time::FixedStepFraction();
        ASSERT_NEAR(f, now - steps, 1e-4);
        const double shownSteps = c.mode == RigidbodyInterpolation::None ? steps : now - c.lag;
        const Transform& t = mover->GetTransform();
        ASSERT_NEAR(t.Position().x, StepX(shownSteps), 2e-4f) << "frame " << frame << " fraction " << f;
        ASSERT_NEAR(YawRadians(t.Rotation()), StepYaw(shownSteps), 2e-4f) << "frame " << frame;
        EXPECT_NEAR(body->Position().x, StepX(steps), 2e-4f);  // the body keeps the step pose
        if (f > 0.01f && f < 0.99f) ++between;
    }
    if (c.mode != RigidbodyInterpolation::None) {
        EXPECT_GT(between, 0);
    }
    EXPECT_LT(watch.worst, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ShownPose,
    ::testing::Values(ShownCase{"Interpolate60Hz", RigidbodyInterpolation::Interpolate, 1.0f / 60, 1.0},
                      ShownCase{"Interpolate144Hz", RigidbodyInterpolation::Interpolate, 1.0f / 144, 1.0},
                      ShownCase{"Interpolate30Hz", RigidbodyInterpolation::Interpolate, 1.0f / 30, 1.0},
                      ShownCase{"Extrapolate60Hz", RigidbodyInterpolation::Extrapolate, 1.0f / 60, 0.0},
                      ShownCase{"NoneShowsTheStep", RigidbodyInterpolation::None, 1.0f / 60, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

Routine AfterNextStep(std::function<void()> fn) {
    co_await WaitForFixedUpdate();
    fn();
}

// Where game code puts the body; the place must hold, without a blend from the old one.
enum class TeleportBy { TransformInUpdate, RigidbodyInUpdate, TransformInLateUpdate, TransformAfterStep };

struct Teleporter : Behaviour {
    TeleportBy by{};
    bool armed = false;
    Vector3 target;
    void Put() {
        armed = false;
        if (by == TeleportBy::RigidbodyInUpdate) GetComponent<Rigidbody>()->SetPosition(target);
        else GetTransform().SetPosition(target);
    }
    void Update() override {
        if (!armed) return;
        if (by == TeleportBy::TransformInUpdate || by == TeleportBy::RigidbodyInUpdate) Put();
        if (by == TeleportBy::TransformAfterStep) {
            armed = false;
            StartRoutine(AfterNextStep([this] { Put(); }));
        }
    }
    void LateUpdate() override {
        if (armed && by == TeleportBy::TransformInLateUpdate) Put();
    }
};

class Teleport : public InterpolationFixture, public ::testing::WithParamInterface<TeleportBy> {};

TEST_P(Teleport, IsNotUndoneOrBlendedFromTheOldPlace) {
    MakeMover(RigidbodyInterpolation::Interpolate);
    auto& tp = mover->AddComponent<Teleporter>();
    tp.by = GetParam();
    tp.target = {-50, 20, 30};  // the glide is along X only, so Y and Z show any pull to the old place
    world.Tick(1.0f / 60);      // shown between steps now
    tp.armed = true;
    int arrivedAt = -1;
    for (int frame = 0; frame < 8; ++frame) {
        world.Tick(1.0f / 60);
        Vector3 shown = mover->GetTransform().Position();
        if (arrivedAt < 0 && std::abs(shown.y - tp.target.y) < 1e-3f) arrivedAt = frame;
        if (arrivedAt < 0) continue;
        const float glide = kSpeed * (frame - arrivedAt + 2) / 60.0f;
        EXPECT_NEAR(shown.y, tp.target.y, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(shown.z, tp.target.z, 1e-4f) << "frame " << frame;
        EXPECT_GE(shown.x, tp.target.x - 1e-4f) << "frame " << frame;
        EXPECT_LE(shown.x, tp.target.x + glide) << "frame " << frame;
        if (frame > arrivedAt) {  // the body takes a transform write at the next step
            EXPECT_NEAR(body->Position().y, tp.target.y, 1e-4f) << "frame " << frame;
        }
    }
    ASSERT_GE(arrivedAt, 0);
    EXPECT_LE(arrivedAt, 2);  // at once, or after the step a routine waits for
}

std::string TeleportName(const ::testing::TestParamInfo<TeleportBy>& info) {
    static const char* const names[] = {"TransformInUpdate", "RigidbodyInUpdate", "TransformInLateUpdate",
                                        "TransformAfterStep"};
    return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Writers, Teleport,
                         ::testing::Values(TeleportBy::TransformInUpdate, TeleportBy::RigidbodyInUpdate,
                                           TeleportBy::TransformInLateUpdate, TeleportBy::TransformAfterStep),
                         TeleportName);

TEST_F(InterpolationFixture, BodyBelowABlendedParentIsShownAtItsOwnStepPose) {
    MakeMover(RigidbodyInterpolation::Interpolate);
    auto& part = GameObject::Create("part", &mover->GetTransform());
    part.GetTransform().SetLocalPosition({0, 3, 0});
    part.AddComponent<SphereCollider>().SetRadius(0.2f);
    auto& partBody = part.AddComponent<Rigidbody>();
    partBody.SetIsKinematic(true);
    world.Tick(1.0f / 60);
    for (int frame = 0; frame < 12; ++frame) {
        world.Tick(1.0f / 60);
        EXPECT_NEAR((part.GetTransform().Position() - partBody.Position()).Magnitude(), 0.0f, 1e-5f);
        EXPECT_LT(mover->GetTransform().Position().x, body->Position().x);  // the parent trails its step
    }
}

// A collider rebuilt between steps (a dented panel, a part put back) while the
// drawn pose is shown: the body keeps its step pose, or it would fall behind by
// the blend and stay there.
struct RebuildCase {
    const char* name;
    bool kinematic;  // moved there with MovePosition and let go after the rebuild
    friend void PrintTo(const RebuildCase& c, std::ostream* os) { *os << c.name; }
};

class RebuildWhileShown : public InterpolationFixture, public ::testing::WithParamInterface<RebuildCase> {};

TEST_P(RebuildWhileShown, KeepsTheStepPose) {
    MakeMover(RigidbodyInterpolation::Interpolate);
    const Vector3 target{10, 5, 0};
    if (GetParam().kinematic) {
        body->SetIsKinematic(true);
        body->MovePosition(target);
    }
    // A frame shown well between two steps.
    for (int i = 0; i < 12; ++i) {
        world.Tick(1.0f / 60);
        if (Time::FixedStepFraction() > 0.2f && Time::FixedStepFraction() < 0.8f) break;
    }
    ASSERT_GT(Time::FixedStepFraction(), 0.2f);
    ASSERT_LT(Time::FixedStepFraction(), 0.8f);
    const Vector3 step = body->Position();
    ASSERT_GT((mover->GetTransform().Position() - step).Magnitude(), 0.03f);  // the drawn pose trails

    mover->GetComponent<BoxCollider>()->SetSize({1, 1, 1.5f});
    EXPECT_NEAR((body->Position() - step).Magnitude(), 0.0f, 1e-4f);
    if (GetParam().kinematic) {
        EXPECT_NEAR((step - target).Magnitude(), 0.0f, 1e-4f);
        body->SetIsKinematic(false);
        body->SetVelocity(Vector3::zero);  // let go at rest, as a repaired car is
        world.Tick(1.0f / 60);
        world.Tick(1.0f / 60);
        EXPECT_NEAR((body->Position() - target).Magnitude(), 0.0f, 1e-4f);  // no gravity, no motion
    } else {
        const std::int64_t steps = Time::FixedStepCount();
        world.Tick(1.0f / 60);
        world.Tick(1.0f / 60);
        EXPECT_NEAR(body->Position().x, step.x + StepX(static_cast<double>(Time::FixedStepCount() - steps)), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, RebuildWhileShown,
                         ::testing::Values(RebuildCase{"Gliding", false}, RebuildCase{"KinematicLetGo", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
