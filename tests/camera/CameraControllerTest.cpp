#include <gtest/gtest.h>

#include "platform/render/Camera.h"
#include "platform/core/Log.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/camera/CameraController.h"

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;
using Velk::CameraController;
using Velk::CameraPreset;

namespace {

// Uses the same pose for the smallest and the largest car, so the expected position does not
// depend on the size of the test car.
CameraPreset View(const char* name, Vector3 pos, bool firstPerson = false) {
    CameraPreset p;
    p.PresetName = name;
    p.IsFirstPerson = firstPerson;
    p.SetPoses(pos, Quaternion::identity, pos, Quaternion::identity);
    return p;
}

// DrivingFixture comes first among the bases, so it is fully built when the car member's
// initializer calls MakeCar.
struct CameraFixture : DrivingFixture, ::testing::Test {
    Velk::CarController& car = MakeCar("car");

    // Builds a new rig on each call without initializing it, so a test can prepare the car or the
    // preferences first.
    CameraController& Rig(std::vector<CameraPreset> views) {
        auto& root = GameObject::Create("rig");
        auto& yaw = GameObject::Create("yaw", &root.GetTransform());
        auto& pitch = GameObject::Create("pitch", &yaw.GetTransform());
        auto& holder = GameObject::Create("holder", &pitch.GetTransform());
        auto& cam = GameObject::Create("camera", &holder.GetTransform());
        cam.SetTag("MainCamera");
        auto& rig = root.AddComponent<CameraController>();
        rig.HorizontalRotation = &yaw.GetTransform();
        rig.VerticalRotation = &pitch.GetTransform();
        rig.CameraParentTransform = &holder.GetTransform();
        rig.MainCamera = &cam.AddComponent<platform::Camera>();
        rig.CameraPresets = std::move(views);
        rig.ObstacleMask = 1;  // the default layer
        return rig;
    }
    // Gives -1 when nothing has been stored, which no valid view index can match.
    static int Saved() { return platform::Preferences::Shared().GetInt("CameraIndex0", -1); }
};

}  // namespace

TEST_F(CameraFixture, ViewsCycleSkipUnusableOnesAndAreRemembered) {
    auto& rig = Rig({View("near", {0, 2, -6}), View("far", {0, 4, -12}), View("cockpit", {}, true)});
    ASSERT_TRUE(rig.Initialize(&car));
    EXPECT_EQ(rig.ActivePresetIndex(), 0);

    rig.SetNextCamera();
    EXPECT_EQ(rig.ActivePresetIndex(), 1);
    EXPECT_EQ(Saved(), 1);
    rig.SetNextCamera();  // no eye point on this car: the cockpit view is skipped
    EXPECT_EQ(rig.ActivePresetIndex(), 0);
    EXPECT_EQ(Saved(), 0);

    auto& eye = GameObject::Create("eye", &car.GetTransform());
    eye.GetTransform().SetLocalPosition({-0.35f, 0.5f, 0.2f});
    // With an eye point the cockpit view becomes usable, so two steps from view 0 now reach view
    // 2.
    car.FirstPersonCameraPos = &eye.GetTransform();
    rig.SetNextCamera();
    rig.SetNextCamera();
    EXPECT_EQ(rig.ActivePresetIndex(), 2);
    EXPECT_EQ(Saved(), 2);

    // A restart reads the remembered view.
    auto& again = Rig({View("near", {0, 2, -6}), View("far", {0, 4, -12}), View("cockpit", {}, true)});
    ASSERT_TRUE(again.Initialize(&car));
    EXPECT_EQ(again.ActivePresetIndex(), 2);
}

TEST_F(CameraFixture, SavedIndexOutsideTheListFallsBackToTheFirstView) {
    for (int saved : {7, 2, -1}) {
        platform::Preferences::Shared().SetInt("CameraIndex0", saved);
        platform::LogCapture log;
        auto& rig = Rig({View("near", {0, 2, -6}), View("far", {0, 4, -12})});
        ASSERT_TRUE(rig.Initialize(&car));
        EXPECT_EQ(rig.ActivePresetIndex(), 0) << saved;
        EXPECT_EQ(rig.CameraParentTransform->LocalPosition(), Vector3(0, 2, -6)) << saved;
        EXPECT_TRUE(log.Contains("saved camera view", platform::LogLevel::Warning)) << saved;
    }
}

TEST_F(CameraFixture, ViewChangeGlidesToTheNewPose) {
    auto& rig = Rig({View("near", {0, 2, -6}), View("far", {0, 4, -12})});
    ASSERT_TRUE(rig.Initialize(&car));
    Frame();
    rig.SetNextCamera();
    Frame();
    Vector3 midway = rig.CameraParentTransform->LocalPosition();
    EXPECT_TRUE(rig.IsSoftMoving());
    // After one frame the holder must have left -6 without reaching -12, which rules out both a
    // stuck camera and a jump.
    EXPECT_LT(midway.z, -6.0f);
    EXPECT_GT(midway.z, -12.0f);
    // The frame limit makes a glide that never ends fail the next check instead of hanging the
    // test.
    for (int i = 0; i < 2000 && rig.IsSoftMoving(); ++i) Frame();
    EXPECT_FALSE(rig.IsSoftMoving());
    EXPECT_EQ(rig.CameraParentTransform->LocalPosition(), Vector3(0, 4, -12));
}

TEST_F(CameraFixture, PausedGameStillEasesThePivotsButHoldsTheRoot) {
    CameraPreset chase = View("chase", {0, 2, -6});
    chase.EnableRotation = true;
    auto& rig = Rig({chase});
    ASSERT_TRUE(rig.Initialize(&car));
    Frame();
    const Quaternion rootTurn = Quaternion::Euler(0, 30, 0);
    rig.GetTransform().SetRotation(rootTurn);
    rig.HorizontalRotation->SetLocalRotation(Quaternion::Euler(0, 90, 0));

    // With the time scale at zero the root must keep its 30 degree turn, while the yaw pivot eases
    // from 90 degrees back towards zero. The bounds ask for more than one degree of movement but
    // no snap to the end.
    platform::Time::SetTimeScale(0.0f);
    Frame(0.1f);
    EXPECT_EQ(rig.GetTransform().Rotation(), rootTurn);
    float yaw = Quaternion::Angle(rig.HorizontalRotation->LocalRotation(), Quaternion::identity);
    EXPECT_LT(yaw, 89.0f);
    EXPECT_GT(yaw, 0.0f);
}

TEST_F(CameraFixture, WallsPushTheCameraInLooseCratesDoNot) {
    CameraPreset chase = View("chase", {0, 0, -10});
    chase.CheckObstacles = true;
    chase.EnableShake = false;
    auto& rig = Rig({chase});
    ASSERT_TRUE(rig.Initialize(&car));

    auto& crate = GameObject::Create("crate");
    crate.GetTransform().SetPosition({0, 0, -6});
    crate.AddComponent<platform::BoxCollider>().SetSize({1.2f, 1.2f, 1.2f});
    crate.AddComponent<platform::Rigidbody>().SetUseGravity(false);
    Frames(3);
    EXPECT_NEAR(rig.CameraParentTransform->Position().z, -10.0f, 1e-3f);

    auto& wall = GameObject::Create("wall");
    wall.GetTransform().SetPosition({0, 0, -8});
    wall.AddComponent<platform::BoxCollider>().SetSize({6, 6, 0.2f});
    Frames(3);
    // The wall's near face is at z = -7.9; the camera keeps 0.1 m in front of it.
    EXPECT_NEAR(rig.CameraParentTransform->Position().z, -7.8f, 1e-3f);
}

// A loose prop big enough to hide the car (a bar fallen on its posts, a
// container) brings the camera in front of it at once, also when it hides
// only the lower half of the car; a crate or a brick flies through the view.
TEST_F(CameraFixture, LargeLoosePropsInTheViewBringTheCameraInFrontSmallOnesDoNot) {
    const struct {
        const char* what;
        Vector3 at, size;
        float cameraZ;
    } cases[] = {
        {"a crate", {0, 0, -6}, {1.2f, 1.2f, 1.2f}, -10.0f},
        {"a brick", {0, 0, -6}, {1.0f, 0.5f, 0.5f}, -10.0f},
        {"a bar across the middle of the view", {0, 0, -6}, {10, 0.3f, 0.3f}, -5.75f},
        {"a bar hiding only the wheels", {0, -0.25f, -6}, {10, 0.3f, 0.3f}, -5.75f},
        {"a bar under the sight lines", {0, -0.7f, -6}, {10, 0.3f, 0.3f}, -10.0f},
        {"a container", {0, 0, -7}, {2.44f, 2.6f, 6.06f}, -3.87f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CameraPreset chase = View("chase", {0, 0, -10});
        chase.CheckObstacles = true;
        chase.EnableShake = false;
        auto& rig = Rig({chase});
        ASSERT_TRUE(rig.Initialize(&car));
        auto& prop = GameObject::Create("prop");
        prop.GetTransform().SetPosition(c.at);
        prop.AddComponent<platform::BoxCollider>().SetSize(c.size);
        prop.AddComponent<platform::Rigidbody>().SetUseGravity(false);
        Frames(3);
        const float held = rig.CameraParentTransform->Position().z;
        EXPECT_NEAR(held, c.cameraZ, 1e-3f);
        // Gone from the view: the camera goes back out, at a pace rather than in one jump.
        platform::Object::DestroyImmediate(&prop);
        Frames(3);
        if (c.cameraZ > -10.0f) {
            EXPECT_LT(rig.CameraParentTransform->Position().z, held - 0.1f);
            EXPECT_GT(rig.CameraParentTransform->Position().z, -9.0f);
        }
        Frames(60);
        EXPECT_NEAR(rig.CameraParentTransform->Position().z, -10.0f, 1e-3f);
        platform::Object::DestroyImmediate(&rig.GetGameObject());
    }
}
