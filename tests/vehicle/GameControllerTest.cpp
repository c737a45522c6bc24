#include <gtest/gtest.h>

#include "kit/Platform.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/GameController.h"
#include "vehicle/PlayerController.h"

using platform::LogCapture;
using platform::LogLevel;
using Velk::GameController;

namespace {
// DrivingFixture is the first base, so its world exists by the time the player member is created
// in it.
struct GameFixture : DrivingFixture, ::testing::Test {
    Velk::PlayerController& player = platform::GameObject::Create("player").AddComponent<Velk::PlayerController>();
};
}  // namespace

TEST_F(GameFixture, NextCarWrapsRoundTheList) {
    auto& a = MakeCar("a", {0, 0, 0});
    auto& b = MakeCar("b", {5, 0, 0});
    auto& c = MakeCar("c", {10, 0, 0});
    auto& game = platform::GameObject::Create("game").AddComponent<GameController>();
    Frame();
    ASSERT_EQ(game.AllCars.size(), 3u);
    EXPECT_EQ(game.PlayerCar1.Get(), &a);
    EXPECT_EQ(player.Vehicle(), &a);
    EXPECT_EQ(player.GetGameObject().Name(), "PlayerController_a");

    game.SetNextCar();
    EXPECT_EQ(player.Vehicle(), &b);
    game.SetNextCar();
    EXPECT_EQ(player.Vehicle(), &c);
    game.SetNextCar();  // the third selected: back to the first
    EXPECT_EQ(player.Vehicle(), &a);
    EXPECT_TRUE(a.IsPlayerVehicle);
    EXPECT_FALSE(c.IsPlayerVehicle);
}

TEST_F(GameFixture, NoCarsMeansNothingToSwitch) {
    LogCapture log;
    auto& game = platform::GameObject::Create("game").AddComponent<GameController>();
    Frame();
    EXPECT_TRUE(game.AllCars.empty());
    EXPECT_TRUE(log.Contains("no car in the scene and no vehicle template", LogLevel::Error));
    game.SetNextCar();  // must return, not spin in the wrap
    EXPECT_EQ(game.PlayerCar1.Get(), nullptr);

    // Cars that were destroyed leave the list too.
    auto& lone = MakeCar("lone");
    game.AllCars = {&lone};
    platform::Object::Destroy(lone.GetGameObject());
    Frame();
    game.SetNextCar();
    EXPECT_TRUE(game.AllCars.empty());
}

// Uses a plain TEST because GameFixture would create a player.
TEST(GameController, WithoutAPlayerItSaysSo) {
    DrivingFixture f;
    f.MakeCar("car");
    LogCapture log;
    platform::GameObject::Create("game").AddComponent<GameController>();
    f.Frame();
    EXPECT_TRUE(log.Contains("no PlayerController", LogLevel::Error));
}

TEST_F(GameFixture, TimeScaleStepsStopAtTheLimits) {
    auto& game = platform::GameObject::Create("game").AddComponent<GameController>();
    Frame();
    struct Case { float start, delta; int steps; float expected; };
    // 1.8 plus five steps of 0.1 would be 2.3 but stops at 2.0; 0.3 minus five would be -0.2 but
    // stops at 0.1; the last case stays within the limits.
    const Case cases[] = {{1.8f, 0.1f, 5, 2.0f}, {0.3f, -0.1f, 5, 0.1f}, {1.0f, 0.1f, 3, 1.3f}};
    for (const auto& c : cases) {
        platform::Time::SetTimeScale(c.start);
        for (int i = 0; i < c.steps; ++i) game.ChangeTimeScale(c.delta);
        EXPECT_FLOAT_EQ(platform::Time::TimeScale(), c.expected) << c.start;
    }
}

TEST_F(GameFixture, NKeySwitchesCars) {
    // The forced platform is global state, so the test clears it at the end.
    RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::DESKTOP);
    auto& input = platform::GameObject::Create("input", &player.GetTransform()).AddComponent<Velk::CarControllerInput>();
    // Must be set before the first frame, so that the input is there when the player gets its car.
    player.InitializeObjects = {&input};
    MakeCar("a");
    auto& b = MakeCar("b", {5, 0, 0});
    platform::GameObject::Create("game").AddComponent<GameController>();
    Frame();
    script.Tap(platform::KeyCode::N);
    Frame();
    EXPECT_EQ(player.Vehicle(), &b);
    // The cast makes both sides pointers to the same base type before they are compared.
    EXPECT_EQ(b.CarControl.Get(), static_cast<Velk::ICarControl*>(&input));
    RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
}

// Steps are kept to hundredths, so the label reads what the keys did and not float noise.
TEST_F(GameFixture, TimeScaleLabelReadsTheStepsTaken) {
    auto& labelObject = platform::GameObject::Create("time scale");
    labelObject.AddComponent<platform::RectTransform>();
    auto& label = labelObject.AddComponent<platform::Text>();
    auto& game = platform::GameObject::Create("game").AddComponent<GameController>();
    game.TimeScaleText = &label;
    Frame();
    EXPECT_FALSE(labelObject.ActiveSelf());
    struct Case { float start, delta; int steps; const char* text; bool shown; };
    const Case cases[] = {
        {1.0f, 0.1f, 3, "Time scale: 1.3", true},
        {1.0f, -0.1f, 7, "Time scale: 0.3", true},
        {0.7f, 0.1f, 3, "Time scale: 1", false},
        {1.9f, 0.05f, 1, "Time scale: 1.95", true},
    };
    for (const auto& c : cases) {
        platform::Time::SetTimeScale(c.start);
        for (int i = 0; i < c.steps; ++i) game.ChangeTimeScale(c.delta);
        EXPECT_EQ(label.GetText(), c.text) << c.start << " + " << c.steps << " x " << c.delta;
        EXPECT_EQ(labelObject.ActiveSelf(), c.shown) << c.text;
    }
    platform::Time::SetTimeScale(1.0f);
}
