#include <gtest/gtest.h>

#include "kit/Platform.h"
#include "platform/core/Log.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"

using platform::KeyCode;
using platform::LogCapture;
using RuvuveroderadUra::Platform;
using Velk::CarControllerInput;
using Velk::DpadEdges;

namespace {

// Bases are built before members and members in declaration order, so the driving fixture is ready
// when MakeCar runs and the car exists before the constructor body hands it to the controls.
struct InputFixture : DrivingFixture, ::testing::Test {
    Velk::CarController& car = MakeCar("car");
    CarControllerInput& controls = platform::GameObject::Create("Input").AddComponent<CarControllerInput>();
    // Input without a car waits deactivated; this one takes the car at start.
    InputFixture() { controls.TargetVehicle = &car; }
    // The forced platform is static state that outlives the fixture, so it is cleared here or the
    // next test would inherit it.
    ~InputFixture() override { Platform::SetForcedType(std::nullopt); }

    // A phone with a finger on the screen: the on-screen controls own the input.
    void FingerOnPhone() {
        Platform::SetForcedType(Platform::PlatformType::MOBILE);
        script.TouchDown(0, {40, 40});
    }
};

}  // namespace

// Horizontal() moves towards its target at 10 units per second: 0.05 s covers 0.5, and going from
// 1 towards -1 for 0.1 s gets as far as 0.
TEST_F(InputFixture, SteeringFollowsItsTargetAtTheChangeSpeed) {
    FingerOnPhone();
    controls.SetSteer(1.0f);
    Frame(0.05f);
    EXPECT_NEAR(controls.Horizontal(), 0.5f, 1e-5f);
    Frame(0.05f);
    EXPECT_NEAR(controls.Horizontal(), 1.0f, 1e-5f);
    Frame(0.05f);  // never overshoots
    EXPECT_NEAR(controls.Horizontal(), 1.0f, 1e-5f);
    controls.SetSteer(-1.0f);
    Frame(0.1f);
    EXPECT_NEAR(controls.Horizontal(), 0.0f, 1e-5f);
}

TEST_F(InputFixture, TouchedPhoneIgnoresTheKeyboard) {
    FingerOnPhone();
    controls.SetAcceleration(0.3f);
    script.Press(KeyCode::DownArrow);
    // Thirty frames are enough for a key to ramp its axis fully, as the key mode test shows, so an
    // unchanged value means the key was ignored and not merely slow.
    Frames(30);
    EXPECT_FLOAT_EQ(controls.Acceleration(), 0.3f);
    EXPECT_FLOAT_EQ(controls.BrakeReverse(), 0.0f);
}

// One axis feeds two pedals: its positive half is acceleration and its negative half, with the
// sign dropped, is the brake. The None row checks that both return to 0 once nothing is held.
TEST_F(InputFixture, KeyModeSplitsTheVerticalAxis) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    struct Case { KeyCode key; float acceleration, brake; };
    const Case cases[] = {{KeyCode::DownArrow, 0, 1}, {KeyCode::UpArrow, 1, 0}, {KeyCode::None, 0, 0}};
    for (const auto& c : cases) {
        if (c.key != KeyCode::None) script.Press(c.key);
        Frames(30);  // the axis ramps up
        EXPECT_FLOAT_EQ(controls.Acceleration(), c.acceleration) << platform::KeyCodeName(c.key);
        EXPECT_FLOAT_EQ(controls.BrakeReverse(), c.brake) << platform::KeyCodeName(c.key);
        if (c.key != KeyCode::None) script.Release(c.key);
        // Lets the axis fall back to the centre, so the next key does not start from the last
        // one's value.
        Frames(30);
    }
}

TEST_F(InputFixture, HeldKeysAndPitch) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    script.Press(KeyCode::Space);
    script.Press(KeyCode::LeftAlt);
    script.Press(KeyCode::Keypad8);
    script.Press(KeyCode::Keypad2);
    Frame();
    EXPECT_TRUE(controls.HandBrake());
    EXPECT_TRUE(controls.Boost());
    EXPECT_FLOAT_EQ(controls.Pitch(), 1.0f);  // up wins when both are held
    script.Release(KeyCode::Keypad8);
    Frame();
    EXPECT_FLOAT_EQ(controls.Pitch(), -1.0f);
}

// The values set before the switch must survive it. Afterwards steer -1 and brake 0.8 land in the
// slingshot fields, while the new acceleration, handbrake and pitch are dropped.
TEST_F(InputFixture, SlingshotTakesSteeringAndBrake) {
    FingerOnPhone();
    controls.SetSteer(0.4f);
    controls.SetAcceleration(0.7f);
    controls.SetHandBrake(true);
    controls.IsControlsActive = false;

    controls.SetSteer(-1.0f);
    controls.SetBrakeReverse(0.8f);
    controls.SetAcceleration(0.1f);
    controls.SetHandBrake(false);
    controls.SetPitch(1.0f);
    controls.SetBoost(true);

    EXPECT_FLOAT_EQ(controls.TargetHorizontal(), 0.4f);
    EXPECT_FLOAT_EQ(controls.SlingshotHorizontal, -1.0f);
    EXPECT_FLOAT_EQ(controls.SlingshotVertical, 0.8f);
    EXPECT_FLOAT_EQ(controls.BrakeReverse(), 0.0f);
    EXPECT_FLOAT_EQ(controls.Acceleration(), 0.7f);
    EXPECT_TRUE(controls.HandBrake());
    EXPECT_FLOAT_EQ(controls.Pitch(), 0.0f);
    EXPECT_TRUE(controls.Boost());  // boost is never diverted
}

TEST_F(InputFixture, KeyModeFeedsTheSlingshotWhileItOwnsTheControls) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    controls.IsControlsActive = false;
    script.Press(KeyCode::LeftArrow);
    script.Press(KeyCode::DownArrow);
    // The slingshot takes the key axes too, so holding left and down gives -1 and a positive 1,
    // while the car's own steering target and brake stay at 0.
    Frames(30);
    EXPECT_FLOAT_EQ(controls.SlingshotHorizontal, -1.0f);
    EXPECT_FLOAT_EQ(controls.SlingshotVertical, 1.0f);
    EXPECT_FLOAT_EQ(controls.TargetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(controls.BrakeReverse(), 0.0f);
}

// An edge needs the axis to go from exactly 0 to a full -1 or 1 between two updates, and each axis
// is judged by itself. Steps run on one object because every result depends on the values of the
// step before.
TEST(DpadEdges, OnlyTheFrameAFullPressLeavesTheCentre) {
    struct Step {
        float x, y;
        bool left, right, up, down;
    };
    const Step steps[] = {
        {0, 0, false, false, false, false},
        {-1, 0, true, false, false, false},    // pressed left
        {-1, 0, false, false, false, false},   // held: no new edge
        {-1, 0, false, false, false, false},
        {0, 0, false, false, false, false},    // released
        {-1, 0, true, false, false, false},    // pressed again
        {1, 0, false, false, false, false},    // straight across: x was not 0
        {0.6f, 0.9f, false, false, false, false},  // half deflections do not count
        {0, 1, false, false, true, false},
        {1, -1, false, true, false, false},    // x from 0 to 1, y from 1 to -1 (not from 0)
        {0, 0, false, false, false, false},
        {0, -1, false, false, false, true},
    };
    DpadEdges d;
    int i = 0;
    for (const auto& s : steps) {
        d.Update(s.x, s.y);
        EXPECT_EQ(d.Left, s.left) << "step " << i;
        EXPECT_EQ(d.Right, s.right) << "step " << i;
        EXPECT_EQ(d.Up, s.up) << "step " << i;
        EXPECT_EQ(d.Down, s.down) << "step " << i;
        ++i;
    }
}

// ViewDelta is a speed, so it depends on frame time as well as on mouse travel. With the time
// scale at 0 a plain division by the frame time would give infinity, hence the finite check before
// the zero check.
TEST_F(InputFixture, MouseDragHasNoSpeedWhilePaused) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    script.MoveMouse({100, 100});
    script.MouseButton(0, true);
    Frame();
    script.MoveMouse({160, 100});
    Frame();
    EXPECT_GT(controls.ViewDelta.x, 0.0f);
    EXPECT_TRUE(controls.ManualCameraRotation);

    platform::Time::SetTimeScale(0.0f);
    script.MoveMouse({220, 100});
    Frame();
    EXPECT_TRUE(std::isfinite(controls.ViewDelta.x));
    EXPECT_FLOAT_EQ(controls.ViewDelta.x, 0.0f);
}

TEST_F(InputFixture, ChangeViewKeyRaisesTheViewRequestOnce) {
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    int requests = 0;
    controls.OnChangeViewAction.Subscribe([&] { ++requests; });
    script.Press(KeyCode::C);
    // The key stays down for all five frames, so a request per frame would count 5.
    Frames(5);
    EXPECT_EQ(requests, 1);
}

namespace {
// A driver with constant controls that also carries the path-following interface, which is what
// makes the input component leave its car alone.
struct PathDriver : platform::Behaviour, Velk::ICarControl, Velk::IPathFollowingDriver {
    float Acceleration() const override { return 1; }
    float BrakeReverse() const override { return 0; }
    float Horizontal() const override { return 0; }
    float Pitch() const override { return 0; }
    bool HandBrake() const override { return false; }
    bool Boost() const override { return false; }
};
struct ParkedDriver : PathDriver {};
}  // namespace

TEST_F(InputFixture, TakesTheCarUnlessAPathDriverHasIt) {
    auto& racer = MakeCar("racer");
    auto& racerDriver = racer.GetGameObject().AddComponent<PathDriver>();
    // The cast picks the ICarControl part of the object, so the pointer stored here and the one
    // compared below have the same type and address.
    racer.CarControl = static_cast<Velk::ICarControl*>(&racerDriver);
    auto& plain = MakeCar("plain");

    // Initialize still succeeds and marks the first player, but the path driver stays in
    // CarControl. The plain car has no such driver, so the controls put themselves there and
    // Uninitialize clears them again.
    EXPECT_TRUE(controls.Initialize(&racer));
    EXPECT_TRUE(controls.IsFirstPlayer);
    EXPECT_EQ(racer.CarControl.Get(), static_cast<Velk::ICarControl*>(&racerDriver));

    EXPECT_TRUE(controls.Initialize(&plain));
    EXPECT_EQ(plain.CarControl.Get(), static_cast<Velk::ICarControl*>(&controls));
    controls.Uninitialize();
    EXPECT_EQ(plain.CarControl.Get(), nullptr);
    EXPECT_FALSE(controls.GetGameObject().ActiveSelf());
}

TEST(PlayerController, FailedHandOverRemovesThePlayer) {
    DrivingFixture f;
    auto& first = platform::GameObject::Create("first player").AddComponent<Velk::PlayerController>();
    auto& object = platform::GameObject::Create("second player");
    auto& second = object.AddComponent<Velk::PlayerController>();
    EXPECT_EQ(Velk::PlayerController::Instance(), &second);  // the last one created

    LogCapture log;
    EXPECT_FALSE(second.Initialize(nullptr));
    EXPECT_TRUE(log.Contains("Error initialize player: Car is null", platform::LogLevel::Error));
    // Removal takes effect during a frame, so the instance is checked after one has run. It
    // becomes null and does not fall back to the first player, which is still alive.
    f.Frame();
    EXPECT_EQ(Velk::PlayerController::Instance(), nullptr);
    EXPECT_TRUE(first.IsAlive());
}

TEST(PlayerController, HandsTheCarToItsComponentsAndTakesItBack) {
    DrivingFixture f;
    auto& car = f.MakeCar("car");
    auto& object = platform::GameObject::Create("player");
    auto& player = object.AddComponent<Velk::PlayerController>();
    auto& controls = platform::GameObject::Create("input", &object.GetTransform()).AddComponent<CarControllerInput>();
    // The player passes its car on to the objects in this list, and Uninitialize takes it away
    // from them again.
    player.InitializeObjects = {&controls};

    ASSERT_TRUE(player.Initialize(&car));
    EXPECT_TRUE(car.IsPlayerVehicle);
    EXPECT_EQ(controls.Vehicle(), &car);
    EXPECT_EQ(car.CarControl.Get(), static_cast<Velk::ICarControl*>(&controls));

    player.Uninitialize();
    EXPECT_FALSE(car.IsPlayerVehicle);
    EXPECT_FALSE(car.EngineIsOn());
    EXPECT_EQ(controls.Vehicle(), nullptr);

    // Leaving is refused unless allowed, then reported with the car left.
    player.Initialize(&car);
    Velk::VehicleController* left = nullptr;
    player.OnExitAction.Subscribe([&](Velk::VehicleController* v) { left = v; });
    player.ExitFromCar();
    EXPECT_EQ(left, nullptr);
    // Entering through EnterInCar permits leaving, which Initialize alone did not, so the same
    // exit call now reports the car.
    player.EnterInCar(&car);
    player.ExitFromCar();
    EXPECT_EQ(left, &car);
    EXPECT_FALSE(car.IsPlayerVehicle);

    // Destroying a player that still holds a car must release the car as well.
    player.Initialize(&car);
    platform::Object::Destroy(object);
    f.Frame();
    EXPECT_FALSE(car.IsPlayerVehicle);
}

// A finger on the pedals and two on the open screen: when the dragging finger
// lifts, the drag goes on with the free finger, not with the one on the pedal.
TEST_F(InputFixture, CameraDragMovesToAFreeFingerWhenTheDraggingOneLifts) {
    Platform::SetForcedType(Platform::PlatformType::MOBILE);
    // The pedals and buttons fill the left of the screen.
    Velk::InputHelper::SetUIQuery([](platform::Vector2 p) { return p.x < 200.0f; });
    script.TouchDown(0, {100, 500});
    Frame();
    EXPECT_FALSE(controls.ManualCameraRotation) << "a finger on a pedal is no drag";
    script.TouchDown(1, {600, 300});
    Frame();
    EXPECT_TRUE(controls.ManualCameraRotation);
    script.TouchDown(2, {800, 300});
    Frame();
    script.TouchUp(1, {600, 300});
    Frame();
    Frame();  // the lifted finger leaves the list
    EXPECT_TRUE(controls.ManualCameraRotation) << "the free finger carries on";
    script.TouchMove(2, {860, 300});
    Frame();
    EXPECT_GT(controls.ViewDelta.x, 0.0f);
    // The pedal finger moving is no drag.
    script.TouchMove(0, {20, 500});
    Frame();
    EXPECT_FLOAT_EQ(controls.ViewDelta.x, 0.0f);
    Velk::InputHelper::SetUIQuery({});
}
