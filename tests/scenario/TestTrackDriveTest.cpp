// The test track played headless with scripted keys: the default scene
// builds, the player drives off, switches cars and views.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/scenes/AutopilotRun.h"
#include "game/scenes/TestTrackScene.h"
#include "kit/Platform.h"
#include "platform/app/CommandLine.h"
#include "platform/core/Time.h"
#include "platform/storage/Json.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/GameController.h"
#include "vehicle/PlayerController.h"
#include "vehicle/TrailerController.h"
#include "vehicle/camera/CameraController.h"

using platform::KeyCode;
using RuvuveroderadUra::Platform;

namespace {

struct TrackFixture : ::testing::Test {
    platform::World world;
    // The world is declared above the systems because members are built in order and AddSystem
    // needs it. AddSystem hands the world ownership and returns a reference, so input and physics
    // stay usable only as long as the world lives.
    platform::InputSystem& input = world.AddSystem(std::make_unique<platform::InputSystem>());
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    platform::ScriptedInput keys{input};

    TrackFixture() {
        // Time, preferences and the forced platform type are static and outlive a single test.
        // They are set before anything loads, so that the scene builds against a known clock and
        // platform; the destructor undoes the clock and the platform.
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        Platform::SetForcedType(Platform::PlatformType::DESKTOP);
        input.LoadBindings(CRUMPLE_CONTENT_DIR "/input.json");
        // The scene is looked up by name, so it has to be registered before the load.
        Game::TestTrack::Register(world);
        world.LoadSceneNow(Game::TestTrack::SceneName);
    }
    ~TrackFixture() override {
        Platform::SetForcedType(std::nullopt);
        platform::Time::Reset();
    }
    // Steps the world in ticks of 1/60 s until s has passed. The check comes before the tick, so
    // Seconds(1/60) is exactly one tick and zero is none. The sum is in floats, so longer spans
    // may come out one tick off.
    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60.0f) world.Tick(1.0f / 60.0f);
    }
    // Asks the player controller afresh each time, because N moves the player to another car.
    // Gives null when there is no controller, so callers assert on the result before using it.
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
    // The start is taken after a second of ticks, so any settling of the car after the scene load
    // does not count as driven distance.
    const platform::Vector3 start = car->GetTransform().Position();
    keys.Press(KeyCode::UpArrow);
    Seconds(8.0f);
    const platform::Vector3 now = car->GetTransform().Position();
    // The straight runs along positive z. 40 m in 8 s is an average of just 5 m/s, which leaves
    // room for tuning the cars.
    EXPECT_GT(now.z - start.z, 40.0f);
    EXPECT_LT(std::fabs(now.x - start.x), 3.0f);  // no steering, no drift off the road
    EXPECT_GT(car->CurrentGear(), 1);

    // The chase camera stays behind the car.
    auto* rig = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->MainCamera);
    // The car drives towards positive z, so behind it means a smaller z.
    EXPECT_LT(rig->MainCamera->GetTransform().Position().z, now.z);

    keys.Release(KeyCode::UpArrow);
    keys.Press(KeyCode::DownArrow);  // brakes; held on at rest it would reverse
    float braking = 0.0f;
    // One tick per turn, so the loop ends close to the moment the speed falls to 1. Waiting for
    // exactly zero could let the held key select reverse, where the speed reads positive again.
    // The 6 s cap keeps a car without brakes from looping forever, and the check below tells that
    // case from a real stop.
    while (braking < 6.0f && car->CurrentSpeed() > 1.0f) {
        Seconds(1.0f / 60.0f);
        braking += 1.0f / 60.0f;
    }
    EXPECT_LT(braking, 6.0f);
}

TEST_F(TrackFixture, NSwitchesCarsAndCCyclesTheViews) {
    Seconds(0.5f);
    auto* game = Velk::GameController::Instance();
    ASSERT_NE(game, nullptr);
    // With a single car N would have nothing to switch to, and the checks below would fail for the
    // wrong reason.
    ASSERT_GT(game->AllCars.size(), 1u);
    Velk::CarController* first = PlayerCar();

    keys.Tap(KeyCode::N);
    Seconds(0.1f);
    Velk::CarController* second = PlayerCar();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsPlayerVehicle);
    // The old car is still read after the switch: switching moves the player flag and leaves the
    // car in the scene.
    EXPECT_FALSE(first->IsPlayerVehicle);

    auto* rig = platform::FindObjectOfType<Velk::CameraController>();
    ASSERT_NE(rig, nullptr);
    // Read after the car switch, so that only the C key can account for a change of view.
    const int view = rig->ActivePresetIndex();
    keys.Tap(KeyCode::C);
    Seconds(0.1f);
    EXPECT_NE(rig->ActivePresetIndex(), view);
    // The chosen view is also stored. The fallback of -1 keeps a key that was never written from
    // passing as view 0.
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
    // The 7 s cover both halves of the manoeuvre: braking from the speed gained in one second,
    // then backing up fast enough to pass the speed check.
    Seconds(7.0f);
    ASSERT_LT(car->CurrentGear(), 0);
    // The speed stays positive in reverse, so the direction has to be read from the negative gear.
    EXPECT_GT(car->CurrentSpeed(), 1.0f);
    EXPECT_FLOAT_EQ(rig->TargetHorizontalRotation(), 180.0f);

    keys.Release(KeyCode::DownArrow);
    keys.Press(KeyCode::UpArrow);  // in reverse the throttle pedal brakes
    // At most 600 ticks, which is 10 s. Stopping at 0.2 lets go of the pedal before the car can
    // pull away forwards.
    for (int i = 0; i < 600 && car->CurrentSpeed() > 0.2f; ++i) Seconds(1.0f / 60.0f);
    keys.Release(KeyCode::UpArrow);
    // Gives the rig some ticks, about 12, to notice the stop and turn its target back from 180
    // degrees to 0.
    Seconds(0.2f);
    EXPECT_FLOAT_EQ(rig->TargetHorizontalRotation(), 0.0f);
}

TEST_F(TrackFixture, AutopilotFinishesTheStraightAndStopsBeforeTheBarrier) {
    platform::CommandLineOptions options;
    options.autopilot = true;
    options.seconds = 50.0f;
    const auto file = std::filesystem::temp_directory_path() / "crumple-autopilot-report.json";
    options.report = file.string();
    // The run ticks the world itself and writes the report before it returns, so the file can be
    // read straight after.
    EXPECT_EQ(Game::RunAutopilot(world, options), 0);

    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    auto report = platform::JsonValue::Parse(text.str());
    ASSERT_TRUE(report.has_value()) << text.str();
    std::vector<std::string> fields;
    for (const auto& [name, value] : report->AsObject()) fields.push_back(name);
    // Comparing vectors checks the order as well as the names, so a field added, dropped or moved
    // in the report fails here.
    EXPECT_EQ(fields, (std::vector<std::string>{"level", "car", "completion", "score", "completed", "top_speed_kmh",
                                                "gear_changes", "damage", "coins", "sim_seconds", "wall_seconds"}));
    EXPECT_EQ(report->Find("level")->AsString(), "TestTrack");
    EXPECT_TRUE(report->Find("completed")->AsBool());
    EXPECT_DOUBLE_EQ(report->Find("completion")->AsDouble(), 100.0);
    EXPECT_GT(report->Find("gear_changes")->AsInt(), 2);
    EXPECT_GT(report->Find("top_speed_kmh")->AsDouble(), 100.0);
    // The run-off ends in a barrier 215 m past the finish.
    EXPECT_LT(report->Find("score")->AsDouble(), Game::TestTrack::StraightLength + 210.0);
    EXPECT_NEAR(report->Find("sim_seconds")->AsDouble(), 50.0, 0.1);
    std::filesystem::remove(file);
}

TEST_F(TrackFixture, AutopilotRefusesWhatItCannotRun) {
    platform::CommandLineOptions options;
    // Each step below cures the previous refusal, so every result has one cause: first no
    // autopilot, then no duration, then 5 s with an unknown level.
    EXPECT_EQ(Game::RunAutopilot(world, options), -1);  // not asked: the game runs as usual
    options.autopilot = true;
    EXPECT_EQ(Game::RunAutopilot(world, options), 2);   // no --seconds
    options.seconds = 5.0f;
    options.level = "3-7";
    EXPECT_EQ(Game::RunAutopilot(world, options), 2);   // no such level yet
}

namespace {

// The test track started with the trailer hitched to the first car.
struct TrailerStart {
    TrailerStart() { setenv("CRUMPLE_TEST_TRACK_START", "trailer", 1); }
    ~TrailerStart() { unsetenv("CRUMPLE_TEST_TRACK_START"); }
};
struct TowingTrack : TrailerStart, TrackFixture {};

float CouplingGap(const Velk::CarController& car, const Velk::TrailerController& trailer) {
    return platform::Vector3::Distance(car.TrailerConnectorPosition->Position(),
                                       trailer.TrailerConnectorPosition->Position());
}

}  // namespace

TEST_F(TowingTrack, TheFirstCarTowsTheTrailerAndTheTrailerKeyDropsIt) {
    Seconds(1.0f);
    Velk::CarController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    Velk::TrailerController* trailer = car->ConnectedTrailer.Get();
    ASSERT_NE(trailer, nullptr) << "hitched at the start";
    EXPECT_EQ(trailer->ConnectedToCar(), car);
    const platform::Vector3 parked = trailer->GetTransform().Position();
    keys.Press(KeyCode::UpArrow);
    Seconds(6.0f);
    keys.Release(KeyCode::UpArrow);
    EXPECT_GT(trailer->GetTransform().Position().z - parked.z, 25.0f) << "towed down the straight";
    EXPECT_LT(CouplingGap(*car, *trailer), 0.1f) << "held at the ball";
    keys.Press(KeyCode::DownArrow);
    for (int i = 0; i < 600 && car->CurrentSpeed() > 0.3f; ++i) Seconds(1.0f / 60.0f);
    keys.Release(KeyCode::DownArrow);
    keys.Tap(KeyCode::T);
    Seconds(0.2f);
    EXPECT_EQ(car->ConnectedTrailer.Get(), nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
}

TEST_F(TrackFixture, TheTrailerWaitsInItsBayForACarToBackUpToIt) {
    Seconds(1.0f);
    auto* trailer = platform::FindObjectOfType<Velk::TrailerController>();
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(trailer->ConnectedToCar(), nullptr);
    // Clear of the start line, where the view behind the car would meet it.
    EXPECT_LT(trailer->GetTransform().Position().z, -8.0f);
    EXPECT_GT(std::fabs(trailer->GetTransform().Position().x), 3.0f);
    Velk::CarController* car = PlayerCar();
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(car->TrailerConnectorPosition) << "the car has a tow ball";
    // Backed up to it: the ball just ahead of the trailer's coupling.
    const platform::Vector3 coupling = trailer->TrailerConnectorPosition->Position();
    const float ballZ = car->TrailerConnectorPosition->LocalPosition().z;
    const platform::Vector3 at{coupling.x, car->GetTransform().Position().y, coupling.z + 0.3f - ballZ};
    car->RB()->SetPosition(at);
    car->GetTransform().SetPosition(at);
    Seconds(0.5f);
    keys.Tap(KeyCode::T);
    Seconds(2.0f);
    EXPECT_EQ(car->ConnectedTrailer.Get(), trailer);
    EXPECT_LT(CouplingGap(*car, *trailer), 0.1f);
}
