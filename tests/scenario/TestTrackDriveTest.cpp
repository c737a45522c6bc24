// The test track played headless with scripted keys: the default scene
// builds, the player drives off, switches cars and views.
#include <gtest/gtest.h>

#include "game/scenes/TestTrackScene.h"
#include "kit/Platform.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/GameController.h"
#include "vehicle/PlayerController.h"
#include "vehicle/camera/CameraController.h"

using platform::KeyCode;
using RuvuveroderadUra::Platform;

namespace {

struct TrackFixture : ::testing::Test {
    platform::World world;
    platform::InputSystem& input = world.AddSystem(std::make_unique<platform::InputSystem>());
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    platform::ScriptedInput keys{input};

    TrackFixture() {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        Platform::SetForcedType(Platform::PlatformType::DESKTOP);
        input.LoadBindings(CRUMPLE_CONTENT_DIR "/input.json");
        Game::TestTrack::Register(world);
        world.LoadSceneNow(Game::TestTrack::SceneName);
    }
    ~TrackFixture() override {
        Platform::SetForcedType(std::nullopt);
        platform::Time::Reset();
    }
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60.0f) world.Tick(1.0f / 60.0f);
    }
    Velk::CarController* PlayerCar() const {
        auto* player = Velk::PlayerController::Instance();
        return player ? player->Car() : nullptr;
    }
};

}  // namespace

TEST_F(TrackFixture, ArrowKeysDriveTheCarDownTheStraight) {
    Seconds(1.0f);
    Velk::CarController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    const platform::Vector3 start = car->GetTransform().Position();
    keys.Press(KeyCode::UpArrow);
    Seconds(8.0f);
    const platform::Vector3 now = car->GetTransform().Position();
    EXPECT_GT(now.z - start.z, 40.0f);
    EXPECT_LT(std::fabs(now.x - start.x), 3.0f);  // no steering, no drift off the road
    EXPECT_GT(car->CurrentGear(), 1);

    // The chase camera stays behind the car.
    auto* rig = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->MainCamera);
    EXPECT_LT(rig->MainCamera->GetTransform().Position().z, now.z);

    keys.Release(KeyCode::UpArrow);
    keys.Press(KeyCode::DownArrow);
    Seconds(6.0f);
    EXPECT_LT(car->CurrentSpeed(), 2.0f);
}

TEST_F(TrackFixture, NSwitchesCarsAndCCyclesTheViews) {
    Seconds(0.5f);
    auto* game = Velk::GameController::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_GT(game->AllCars.size(), 1u);
    Velk::CarController* first = PlayerCar();

    keys.Tap(KeyCode::N);
    Seconds(0.1f);
    Velk::CarController* second = PlayerCar();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsPlayerVehicle);
    EXPECT_FALSE(first->IsPlayerVehicle);

    auto* rig = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(rig, nullptr);
    const int view = rig->ActivePresetIndex();
    keys.Tap(KeyCode::C);
    Seconds(0.1f);
    EXPECT_NE(rig->ActivePresetIndex(), view);
    EXPECT_EQ(platform::Preferences::Shared().GetInt("CameraIndex0", -1), rig->ActivePresetIndex());
}

TEST_F(TrackFixture, ReversingLooksBackAndStoppingLooksAhead) {
    Seconds(1.0f);
    Velk::CarController* car = PlayerCar();
    auto* rig = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(rig, nullptr);
    keys.Press(KeyCode::UpArrow);  // the engine starts on the throttle
    Seconds(1.0f);
    keys.Release(KeyCode::UpArrow);
    keys.Press(KeyCode::DownArrow);  // brakes, then at rest selects reverse
    Seconds(7.0f);
    ASSERT_LT(car->CurrentGear(), 0);
    EXPECT_GT(car->CurrentSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(rig->TargetHorizontalRotation(), 180.0f);

    keys.Release(KeyCode::DownArrow);
    keys.Press(KeyCode::UpArrow);  // in reverse the throttle pedal brakes
    for (int i = 0; i < 600 && car->CurrentSpeed() > 0.2f; ++i) Seconds(1.0f / 60.0f);
    keys.Release(KeyCode::UpArrow);
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(rig->TargetHorizontalRotation(), 0.0f);
}
