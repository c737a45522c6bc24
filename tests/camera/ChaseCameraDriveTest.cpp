// The chase camera over scripted drives on the test track: where the camera
// sits against the player's car's bounds while it speeds up, after it hits a
// wall and after N swaps in the next car.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/scenes/TestTrackScene.h"
#include "kit/Platform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarController.h"
#include "vehicle/PlayerController.h"
#include "vehicle/camera/CameraController.h"

using platform::KeyCode;
using platform::Vector3;
using RuvuveroderadUra::Platform;

namespace {

// The camera seen from the car: its offset in the car's frame, measured from
// the bounds, and whether every corner of the bounds is on screen.
struct CameraView {
    Vector3 local;          // camera position in the car's frame
    float distance = 0.0f;  // from the bounds centre
    bool inside = false;    // within the bounds (grown by the near plane)
    bool wholeCarInFrame = false;
    bool middleInFrame = false;  // the centre of the bounds on screen
    float behind = 0.0f;    // m behind the tail (negative: beside or ahead of it)
    float aboveRoof = 0.0f; // m above the roof
};

struct ChaseFixture : DrivingFixture, ::testing::Test {
    platform::ScriptedInput& keys = script;

    ChaseFixture() {
        Platform::SetForcedType(Platform::PlatformType::DESKTOP);
        Game::TestTrack::Register(world);
        world.LoadSceneNow(Game::TestTrack::SceneName);
    }
    ~ChaseFixture() override { Platform::SetForcedType(std::nullopt); }
    void Frame() { world.Tick(1.0f / 60.0f); }
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60.0f) Frame();
    }
    Velk::CarController* Car() const {
        auto* player = Velk::PlayerController::Instance();
        return player ? player->Car() : nullptr;
    }
    Velk::CameraController* Rig() const { return platform::FindObjectOfType<Velk::CameraController>(); }
    // A fixed wall across the straight, `ahead` metres in front of the car's nose.
    void WallAhead(float ahead) {
        Velk::CarController* car = Car();
        const platform::Bounds& b = car->Bounds();
        Vector3 at = car->GetTransform().TransformPoint(b.center + Vector3{0, 0, b.extents.z + ahead + 0.5f});
        auto& wall = platform::GameObject::Create("Test wall");
        wall.GetTransform().SetPosition({at.x, 1.5f, at.z});
        wall.AddComponent<platform::BoxCollider>().SetSize({12.0f, 3.0f, 1.0f});
    }

    CameraView View() const {
        CameraView v;
        Velk::CarController* car = Car();
        Velk::CameraController* rig = Rig();
        if (!car || !rig || !rig->MainCamera) return v;
        const platform::Camera& cam = *rig->MainCamera;
        const Vector3 world = cam.GetTransform().Position();
        const platform::Bounds& b = car->Bounds();
        v.local = car->GetTransform().InverseTransformPoint(world);
        v.distance = (v.local - b.center).Magnitude();
        const Vector3 d = v.local - b.center;
        const float grow = cam.nearClipPlane;
        v.inside = std::fabs(d.x) < b.extents.x + grow && std::fabs(d.y) < b.extents.y + grow &&
                   std::fabs(d.z) < b.extents.z + grow;
        v.behind = (b.center.z - b.extents.z) - v.local.z;
        v.aboveRoof = v.local.y - (b.center.y + b.extents.y);
        const Vector3 middle = cam.WorldToViewportPoint(car->GetTransform().TransformPoint(b.center));
        v.middleInFrame = middle.z > cam.nearClipPlane && middle.x > 0.0f && middle.x < 1.0f && middle.y > 0.0f && middle.y < 1.0f;
        v.wholeCarInFrame = true;
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f}) {
                    Vector3 corner = b.center + Vector3{sx * b.extents.x, sy * b.extents.y, sz * b.extents.z};
                    Vector3 p = cam.WorldToViewportPoint(car->GetTransform().TransformPoint(corner));
                    if (p.z <= cam.nearClipPlane || p.x < 0.0f || p.x > 1.0f || p.y < 0.0f || p.y > 1.0f)
                        v.wholeCarInFrame = false;
                }
        return v;
    }

    // Nothing but the car on the line from the camera to a point of the car
    // (in its frame): the first thing the line meets, if anything, is the car.
    bool Sees(Vector3 local) const {
        Velk::CarController* car = Car();
        Velk::CameraController* rig = Rig();
        if (!car || !rig || !rig->MainCamera) return false;
        const Vector3 from = rig->MainCamera->GetTransform().Position();
        const Vector3 to = car->GetTransform().TransformPoint(local);
        const float distance = Vector3::Distance(from, to);
        for (const auto& hit : platform::Physics::RaycastAll(from, to - from, distance, platform::Physics::AllLayers,
                                                              platform::QueryTriggerInteraction::Ignore))
            return hit.GetRigidbody() == car->RB();
        return true;
    }
    // The middle of the car and its lower half, where a prop hides the wheels.
    bool SeesTheCar() const {
        const platform::Bounds& b = Car()->Bounds();
        return Sees(b.center) && Sees(b.center - Vector3{0, 0.6f * b.extents.y, 0});
    }
    // A loose prop, at rest where it is put, across the sight line from the
    // camera to a point of the car `share` of the way out.
    platform::GameObject& PropInTheView(Vector3 towards, float share, Vector3 size, const char* name) {
        Velk::CarController* car = Car();
        const Vector3 from = Rig()->MainCamera->GetTransform().Position();
        const Vector3 to = car->GetTransform().TransformPoint(towards);
        auto& prop = platform::GameObject::Create(name);
        prop.GetTransform().SetPosition(Vector3::Lerp(to, from, share));
        prop.GetTransform().SetRotation(car->GetTransform().Rotation());
        prop.AddComponent<platform::BoxCollider>().SetSize(size);
        auto& body = prop.AddComponent<platform::Rigidbody>();
        body.SetMass(45.0f);
        body.SetIsKinematic(true);  // held where the bar rests on its posts
        return prop;
    }
};

}  // namespace

TEST_F(ChaseFixture, DistanceHeldWhileTheCarSpeedsUp) {
    Seconds(1.0f);
    ASSERT_NE(Car(), nullptr);
    const CameraView still = View();
    keys.Press(KeyCode::UpArrow);
    for (int i = 0; i < 60 * 12; ++i) {
        Frame();
        const CameraView v = View();
        ASSERT_FALSE(v.inside) << "frame " << i;
        ASSERT_TRUE(v.wholeCarInFrame) << "frame " << i;
        ASSERT_GT(v.distance, 0.85f * still.distance) << "frame " << i;
        ASSERT_LT(v.distance, 1.25f * still.distance) << "frame " << i;
    }
    // A view change under full throttle glides to the new view and stops there.
    keys.Tap(KeyCode::C);
    Seconds(2.0f);
    const float settled = View().distance;
    for (int i = 0; i < 60 * 6; ++i) {
        Frame();
        const CameraView v = View();
        ASSERT_TRUE(v.wholeCarInFrame) << "frame " << i;
        ASSERT_LT(v.distance, 1.25f * settled) << "frame " << i;
    }
    EXPECT_FALSE(Rig()->IsSoftMoving());
}

TEST_F(ChaseFixture, AfterAWallHitTheCameraStaysBehindWithTheCarInFrame) {
    Seconds(1.0f);
    ASSERT_NE(Car(), nullptr);
    WallAhead(90.0f);
    bool hit = false;
    Car()->CollisionAction.Subscribe([&](Velk::VehicleController*, const platform::Collision& c) {
        if (c.GetGameObject()->Name() == "Test wall") hit = true;
    });
    keys.Press(KeyCode::UpArrow);
    for (int i = 0; i < 60 * 10 && !hit; ++i) Frame();
    ASSERT_TRUE(hit);
    keys.Release(KeyCode::UpArrow);
    for (int i = 0; i < 60 * 2; ++i) {
        Frame();
        const CameraView v = View();
        ASSERT_FALSE(v.inside) << "frame " << i;
        ASSERT_TRUE(v.wholeCarInFrame) << "frame " << i;
    }
    // It bounces back off the wall: rolling backwards slowly is no drift to turn the view round for.
    for (int i = 0; i < 60; ++i) {
        Car()->RB()->SetVelocity(Car()->GetTransform().Forward() * -3.0f);
        Frame();
        ASSERT_LT(std::fabs(Rig()->TargetHorizontalRotation()), 1.0f) << "frame " << i;
    }
    Seconds(2.0f);
    // Settled behind the car, not beside it or over the boot.
    const CameraView v = View();
    const platform::Bounds& b = Car()->Bounds();
    EXPECT_GT(v.behind, 2.0f);
    EXPECT_LT(std::fabs(v.local.x - b.center.x), b.extents.x + 1.0f);
}

TEST_F(ChaseFixture, EveryCarInEveryChaseViewIsFramedAfterN) {
    Seconds(1.0f);
    ASSERT_NE(Car(), nullptr);
    for (int view = 0; view < 3; ++view) {
        for (int n = 0; n < 6; ++n) {
            keys.Tap(KeyCode::N);
            Seconds(1.5f);
            const CameraView v = View();
            const std::string what = Car()->VehicleName + " in view " + std::to_string(Rig()->ActivePresetIndex());
            EXPECT_FALSE(v.inside) << what;
            EXPECT_TRUE(v.wholeCarInFrame) << what;
            EXPECT_GT(v.aboveRoof, 0.3f) << what;
            EXPECT_GT(v.behind, 2.0f) << what;
        }
        keys.Tap(KeyCode::C);  // the cars have no eye point: the cockpit view is skipped
        Seconds(2.0f);
    }
}

TEST_F(ChaseFixture, AWallJustBehindLiftsTheCameraOverTheRoofNotIntoTheCar) {
    Seconds(1.0f);
    Velk::CarController* car = Car();
    ASSERT_NE(car, nullptr);
    const platform::Bounds& b = car->Bounds();
    Vector3 at = car->GetTransform().TransformPoint(b.center - Vector3{0, 0, b.extents.z + 0.6f});
    auto& wall = platform::GameObject::Create("Wall behind");
    wall.GetTransform().SetPosition({at.x, 2.0f, at.z});
    wall.AddComponent<platform::BoxCollider>().SetSize({12.0f, 6.0f, 0.4f});
    Seconds(1.0f);
    const CameraView v = View();
    EXPECT_FALSE(v.inside);
    EXPECT_GT(v.aboveRoof, 0.0f);
    EXPECT_LT(v.local.z, b.center.z + b.extents.z);  // still looking from behind the nose
}

// A knocked-off crossbar resting across the road behind a stopped car, or a
// container, between the car and where the camera would be: the camera comes
// in front of it and sees the car, and goes back out once the car drives on.
TEST_F(ChaseFixture, APropBetweenTheCameraAndTheCarDoesNotHideIt) {
    const struct {
        const char* what;
        float low;    // the sight line it lies across: 0 the car's middle, 1 the lower half
        float share;  // of the way from the car to the camera
        Vector3 size;
    } cases[] = {
        {"a bar across the middle", 0.0f, 0.5f, {10.9f, 0.3f, 0.3f}},
        {"a bar in front of the wheels", 1.0f, 0.45f, {10.9f, 0.3f, 0.3f}},
        {"a container", 0.0f, 0.6f, {6.06f, 2.6f, 2.44f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Seconds(1.5f);
        ASSERT_NE(Car(), nullptr);
        ASSERT_TRUE(SeesTheCar());
        const float still = View().distance;
        const platform::Bounds& b = Car()->Bounds();
        auto& prop = PropInTheView(b.center - Vector3{0, c.low * 0.6f * b.extents.y, 0}, c.share, c.size, c.what);
        for (int i = 0; i < 60; ++i) {
            Frame();
            ASSERT_TRUE(SeesTheCar()) << "frame " << i;
            // Nearer than its view, the camera may crop the car's ends.
            ASSERT_FALSE(View().inside) << "frame " << i;
            ASSERT_TRUE(View().middleInFrame) << "frame " << i;
        }
        // Driven away from it, the camera is back at its distance behind the car.
        keys.Press(KeyCode::UpArrow);
        Seconds(3.0f);
        keys.Release(KeyCode::UpArrow);
        Seconds(2.0f);
        EXPECT_TRUE(SeesTheCar());
        EXPECT_TRUE(View().wholeCarInFrame);
        EXPECT_GT(View().distance, 0.85f * still);
        EXPECT_LT(View().distance, 1.25f * still);
        platform::Object::DestroyImmediate(&prop);
    }
}
