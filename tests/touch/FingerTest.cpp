#include "tests/touch/TouchFixture.h"

#include "vehicle/CarControllerInput.h"
#include "vehicle/ui/MobileControls.h"

using Strings = std::vector<std::string>;
using platform::Vector2;

namespace {

struct FingerFixture : TouchFixture, ::testing::Test {
    Velk::ButtonCustom& gas = Control("Throttle", 1100, 100);
    Velk::ButtonCustom& brake = Control("Brake", 950, 100);
    Velk::ButtonCustom& left = Control("Left", 100, 100);
    const Vector2 nowhere{640, 400};

    // The button scheme on these controls, driving a player's input.
    Velk::CarControllerInput& ButtonScheme() {
        auto& driver = platform::GameObject::Create("Input").AddComponent<Velk::CarControllerInput>();
        auto& scheme = platform::GameObject::Create("Buttons").AddComponent<Velk::ButtonControls>();
        scheme.AccelerationBtn = &gas;
        scheme.BrakeReverseBtn = &brake;
        scheme.LeftSteerBtn = &left;
        scheme.Init(&driver);
        return driver;
    }
};

}  // namespace

TEST_F(FingerFixture, PressHoldsTheControlUntilTheFingerLifts) {
    script.TouchDown(3, {1100, 100});
    Frame();
    EXPECT_EQ(Take(), (Strings{"enter Throttle", "down Throttle"}));
    EXPECT_EQ(manager.Held(3), &gas);
    EXPECT_TRUE(gas.IsHeld());
    Frames(5);  // held: nothing more
    EXPECT_TRUE(Take().empty());
    script.TouchUp(3, {1100, 100});
    Frame();
    EXPECT_EQ(Take(), (Strings{"up Throttle", "exit Throttle"}));
    EXPECT_FALSE(gas.IsHeld());
    EXPECT_EQ(manager.PointerCount(), 0);
}

TEST_F(FingerFixture, SlidingFromThrottleToBrakeSwapsThePedals) {
    Velk::CarControllerInput& driver = ButtonScheme();

    script.TouchDown(1, {1100, 100});
    Frame();
    EXPECT_FLOAT_EQ(driver.Acceleration(), 1.0f);
    Take();
    script.TouchMove(1, {1060, 110});  // still on the throttle, near its edge
    Frame();
    script.TouchMove(1, {950, 100});
    Frame();
    EXPECT_EQ(Take(), (Strings{"exit Throttle", "up Throttle", "enter Brake", "down Brake"}));
    EXPECT_FLOAT_EQ(driver.Acceleration(), 0.0f);
    EXPECT_FLOAT_EQ(driver.BrakeReverse(), 1.0f);
    EXPECT_EQ(manager.Held(1), &brake);
}

TEST_F(FingerFixture, ReleaseOutsideEveryControl) {
    // Down outside: nothing, and lifting it does nothing either.
    script.TouchDown(2, nowhere);
    Frame();
    EXPECT_EQ(manager.Held(2), nullptr);
    script.TouchUp(2, nowhere);
    Frame();
    EXPECT_TRUE(Take().empty());
    // Down on a control, slid off it: the control lets go at once; the lift later adds nothing.
    script.TouchDown(2, {950, 100});
    Frame();
    script.TouchMove(2, nowhere);
    Frame();
    EXPECT_EQ(Take(), (Strings{"enter Brake", "down Brake", "exit Brake", "up Brake"}));
    EXPECT_FALSE(brake.IsHeld());
    script.TouchUp(2, nowhere);
    Frame();
    EXPECT_TRUE(Take().empty());
}

TEST_F(FingerFixture, TwoFingersHoldTwoControlsAndLiftOneByOne) {
    Velk::CarControllerInput& driver = ButtonScheme();

    script.TouchDown(5, {1100, 100});
    script.TouchDown(9, {100, 100});
    Frame();
    EXPECT_EQ(manager.Held(5), &gas);
    EXPECT_EQ(manager.Held(9), &left);
    EXPECT_FLOAT_EQ(driver.Acceleration(), 1.0f);
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), -1.0f);
    Take();

    // The steering finger lifts; the throttle finger still holds.
    script.TouchUp(9, {100, 100});
    Frames(3);
    EXPECT_EQ(Take(), (Strings{"up Left", "exit Left"}));
    EXPECT_FLOAT_EQ(driver.TargetHorizontal(), 0.0f);
    EXPECT_FLOAT_EQ(driver.Acceleration(), 1.0f);
    EXPECT_EQ(manager.Held(5), &gas);
    EXPECT_TRUE(gas.IsHeld());
}

TEST_F(FingerFixture, TwoFingersOnOneControlKeepItHeldUntilBothLift) {
    script.TouchDown(1, {1100, 100});
    script.TouchDown(2, {1110, 90});
    Frame();
    EXPECT_EQ(gas.Holders(), 2);
    script.TouchUp(1, {1100, 100});
    Frame();
    EXPECT_TRUE(gas.IsHeld());
    script.TouchUp(2, {1110, 90});
    Frame();
    EXPECT_FALSE(gas.IsHeld());
}

TEST_F(FingerFixture, TheMouseIsPointerMinusOne) {
    RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::DESKTOP);
    script.MoveMouse({950, 100});
    script.MouseButton(0, true);
    Frame();
    EXPECT_EQ(manager.Held(-1), &brake);
    script.MouseButton(0, false);
    Frame();
    EXPECT_EQ(manager.Held(-1), nullptr);
    EXPECT_EQ(Take(), (Strings{"enter Brake", "down Brake", "up Brake", "exit Brake"}));
}

TEST_F(FingerFixture, AControlHiddenUnderAFingerLetsGo) {
    script.TouchDown(4, {1100, 100});
    Frame();
    Take();
    gas.GetGameObject().SetActive(false);  // its scheme was switched off
    Frame();
    EXPECT_EQ(Take(), (Strings{"exit Throttle", "up Throttle"}));
    EXPECT_EQ(manager.Held(4), nullptr);
    script.TouchUp(4, {1100, 100});
    Frame();
    EXPECT_TRUE(Take().empty());
}
