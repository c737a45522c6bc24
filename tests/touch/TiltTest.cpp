#include "tests/touch/TouchFixture.h"

#include <cmath>

#include "platform/core/Log.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/ui/MobileControls.h"
#include "vehicle/ui/MobileUI.h"

using Velk::AccelerometerControls;
using Velk::SteerWheelUI;

namespace {

// Roll in degrees as the accelerometer reports it (x in g, x 90 = degrees).
float Roll(float degrees) { return degrees / 90.0f; }

struct TiltFixture : TouchFixture, ::testing::Test {
    Velk::CarControllerInput& driver = platform::GameObject::Create("Input").AddComponent<Velk::CarControllerInput>();
    AccelerometerControls& tilt = platform::GameObject::Create("Tilt").AddComponent<AccelerometerControls>();
    TiltFixture() {
        tilt.Init(&driver);
        tilt.SetSchemeActive(true);
    }
    void Lean(float degrees) {
        const float x = Roll(degrees);
        script.SetAcceleration({x, 0, -std::sqrt(1 - x * x)});
    }
};

}  // namespace

TEST(TiltSteer, DeadZoneMaximumAngleAndDirection) {
    struct Case {
        float roll, drift;
        bool relative;
        float steer;
    };
    const Case cases[] = {
        {3, 0, true, 0.0f},          // inside the 5 degree dead zone
        {-4.9f, 0, true, 0.0f},
        {50, 0, true, 1.0f},         // 45 past the dead zone: full
        {-50, 0, true, -1.0f},       // rolled left steers left
        {20, 0, true, 15.0f / 45},   // (20 - 5) / 45
        {-20, 0, true, -15.0f / 45},
        {0, 30, true, 1.0f / 3},     // held flat while drifting right at 30 degrees
        {0, 30, false, 0.0f},        // no drift help (hand brake, reversing, standing)
        {50, 30, true, 1.0f},        // never past full
        {-90, -90, true, -1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AccelerometerControls::TargetSteer(Roll(c.roll), 5, 45, c.relative, c.drift), c.steer, 1e-5f)
            << "roll " << c.roll << " drift " << c.drift;
    // Nothing to divide by, and no NaN out of a NaN.
    EXPECT_FLOAT_EQ(AccelerometerControls::TargetSteer(Roll(10), 5, 0, false, 0), 1.0f);
    EXPECT_FLOAT_EQ(AccelerometerControls::TargetSteer(std::nanf(""), 5, 45, true, std::nanf("")), 0.0f);
}

TEST(TiltSteer, SmoothingMovesByTheFrameTimesTheLerpSpeed) {
    EXPECT_FLOAT_EQ(AccelerometerControls::Smooth(0, 1, 0.001f, 500), 0.5f);
    EXPECT_FLOAT_EQ(AccelerometerControls::Smooth(0, 1, 0.0005f, 500), 0.25f);
    EXPECT_FLOAT_EQ(AccelerometerControls::Smooth(0.2f, 1, 1.0f / 60, 500), 1.0f);  // clamped to a whole step
    EXPECT_FLOAT_EQ(AccelerometerControls::Smooth(0.2f, 1, 0, 500), 0.2f);            // a paused frame
}

TEST_F(TiltFixture, RollingThePhoneSteersTheCar) {
    Lean(50);
    Frames(3);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), 1.0f);
    Lean(-20);
    Frames(3);
    EXPECT_NEAR(driver.TargetHorizontal(), -1.0f / 3, 1e-5f);
    Lean(2);
    Frames(3);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), 0.0f);
}

TEST_F(TiltFixture, SlowerLerpSmoothsOverFrames) {
    tilt.AccelerometerLerpSpeed = 15;  // a quarter of the way each 1/60 s frame
    Lean(50);
    Frame(1.0f / 60);
    EXPECT_NEAR(tilt.HorizontalAxis(), 0.25f, 1e-4f);
    Frame(1.0f / 60);
    EXPECT_NEAR(tilt.HorizontalAxis(), 0.4375f, 1e-4f);
}

TEST_F(TiltFixture, AGameControllerStickWinsOverTheTilt) {
    DrivingFixture::input.controllersConnected = 1;
    Lean(50);
    script.ControllerAxis(0, -0.8f);
    Frames(2);
    EXPECT_NEAR(driver.TargetHorizontal(), -0.8f, 1e-5f);
    // Stick back to the centre: the tilt steers again.
    script.ControllerAxis(0, 0.0f);
    Frames(2);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), 1.0f);
    // Unplugged, a pushed stick no longer counts.
    script.ControllerAxis(0, -0.8f);
    DrivingFixture::input.controllersConnected = 0;
    Frames(2);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), 1.0f);
}

TEST_F(TiltFixture, AControllersAccelerometerWinsOverThePhones) {
    DrivingFixture::input.controllersConnected = 1;
    platform::InputEvent pad;
    pad.type = platform::InputEvent::Type::Acceleration;
    pad.index = 1;
    pad.vector = {Roll(-50), 0, -0.6f};
    DrivingFixture::input.Queue(pad);
    Frame();
    Lean(50);  // the phone's sensor, ignored while the controller tilts
    Frames(2);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), -1.0f);
}

TEST_F(TiltFixture, TheKeysSteadyTheSteeringWhileTiltSteers) {
    // Keys would set the steering each frame; while the tilt owns it they leave it be.
    EXPECT_TRUE(driver.SteerFromScreen);
    tilt.SetSchemeActive(false);
    EXPECT_FALSE(driver.SteerFromScreen);
}

TEST(WheelSteer, ReturnsToTheCentreAtItsSpeed) {
    platform::World world;
    auto& wheel = platform::CreateUIObject("SteeringWheel").GetGameObject().AddComponent<SteerWheelUI>();
    wheel.CurrentSteerAngle = 180;  // full lock, let go
    for (int i = 0; i < 15; ++i) wheel.Step(1.0f / 60, {}, {}, 0, true);
    EXPECT_NEAR(wheel.CurrentSteerAngle, 90.0f, 1e-3f);
    for (int i = 0; i < 15; ++i) wheel.Step(1.0f / 60, {}, {}, 0, true);
    EXPECT_NEAR(wheel.CurrentSteerAngle, 0.0f, 1e-3f);  // 0.5 s from full lock
    EXPECT_FLOAT_EQ(wheel.HorizontalControl, 0.0f);
}

TEST(WheelSteer, TurningTheWheelCounterClockwiseSteersLeft) {
    platform::World world;
    auto& wheel = platform::CreateUIObject("SteeringWheel").GetGameObject().AddComponent<SteerWheelUI>();
    const platform::Vector2 centre{200, 200};
    wheel.WheelIsPressed = true;
    wheel.PrevTouchPos = centre - platform::Vector2{300, 200};  // finger on the right of the rim
    wheel.Step(1.0f / 60, centre, {200, 300}, 0, true);           // moved to the top: a quarter turn left
    EXPECT_NEAR(wheel.CurrentSteerAngle, 90.0f, 1e-3f);
    EXPECT_NEAR(wheel.HorizontalControl, -0.5f, 1e-4f);
    wheel.Step(1.0f / 60, centre, {100, 200}, 0, true);           // on round to the left: another
    wheel.Step(1.0f / 60, centre, {200, 100}, 0, true);           // and past the lock
    EXPECT_FLOAT_EQ(wheel.CurrentSteerAngle, 180.0f);
    EXPECT_FLOAT_EQ(wheel.HorizontalControl, -1.0f);
    EXPECT_FLOAT_EQ(SteerWheelUI::SignedAngle({0, 0}, {1, 0}), 0.0f);
}

TEST(SchemeIndex, AStoredIndexOutsideTheListFallsBackToTheFirst) {
    struct Case {
        int stored, count, expected;
        bool warned;
    };
    const Case cases[] = {{0, 3, 0, false}, {2, 3, 2, false}, {3, 3, 0, true}, {-1, 3, 0, true}, {99, 3, 0, true}, {5, 0, 0, false}};
    for (const Case& c : cases) {
        platform::LogCapture log;
        EXPECT_EQ(Velk::MobileUI::ValidIndex(c.stored, c.count, "control scheme"), c.expected) << c.stored;
        EXPECT_EQ(log.Contains("control scheme", platform::LogLevel::Warning), c.warned) << c.stored;
    }
}
