// The rivals' tuning in content/ai/rivals.json: the shipped file loads, a bad
// value is refused by the name of its field, and the figures reach every
// bot's driver and upgrades through the level's rivals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/bots/BotsSpawner.h"
#include "game/bots/RivalsTuning.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/MapConfig.h"
#include "game/scenes/LevelRivals.h"
#include "game/world/LevelTrack.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "progress/SaveController.h"
#include "vehicle/cars/CarTemplates.h"

using Game::RivalsTuning;
using platform::JsonValue;

namespace {

JsonValue Parse(const std::string& text) {
    auto j = JsonValue::Parse(text);
    EXPECT_TRUE(j.has_value()) << text;
    return j.value_or(JsonValue());
}

TEST(RivalsTuningFile, ShippedFileLoadsWithoutErrors) {
    platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
    auto json = platform::DataAssets::LoadJson(RivalsTuning::kFile);
    ASSERT_TRUE(json.has_value());
    std::vector<std::string> errors;
    const auto t = RivalsTuning::FromJson(*json, "rivals.json", &errors);
    ASSERT_TRUE(t.has_value()) << (errors.empty() ? "" : errors.front());
    EXPECT_TRUE(errors.empty());
    // On a 14 m road among loose props they keep more distance and move aside sooner than the defaults.
    EXPECT_FLOAT_EQ(t->driving->RaceAIConfig.Aggressiveness, 0.3f);
    EXPECT_FLOAT_EQ(t->driving->RaceAIConfig.ChangeHorizontalOffsetSpeed, 8.0f);
}

TEST(RivalsTuningFile, AbsentFieldsKeepTheDriversDefaults) {
    const auto t = RivalsTuning::FromJson(Parse(R"({"Racing": {"Aggressiveness": 0.9}})"), "t.json");
    ASSERT_TRUE(t.has_value());
    EXPECT_FLOAT_EQ(t->driving->RaceAIConfig.Aggressiveness, 0.9f);
    EXPECT_FLOAT_EQ(t->driving->RaceAIConfig.MainHitDellayTime, Velk::RaceAIConfig{}.MainHitDellayTime);
    EXPECT_FLOAT_EQ(t->driving->AIConfig.MaxSpeed, Velk::BaseAIConfig{}.MaxSpeed);
    EXPECT_FLOAT_EQ(t->chanceOfRandomCar, 0.3f);
    EXPECT_EQ(t->engineLevels, (RivalsTuning::Levels{0, 4}));
}

TEST(RivalsTuningFile, BadValuesAreRefusedByName) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"Racing": {"Aggressiveness": 1.5}})", "Racing.Aggressiveness"},
        {R"({"Racing": {"Aggressiveness": "high"}})", "Racing.Aggressiveness"},
        {R"({"Racing": {"MainHitDellayTime": -0.4}})", "Racing.MainHitDellayTime"},
        {R"({"Racing": {"ObstacleHitDistance": 0}})", "Racing.ObstacleHitDistance"},
        {R"({"Racing": {"Agressiveness": 0.3}})", "Racing.Agressiveness"},
        {R"({"Driving": {"LookAngleSppedFactor": 0}})", "Driving.LookAngleSppedFactor"},
        {R"({"Driving": {"MinSpeed": 30, "MaxSpeed": 20}})", "Driving.MinSpeed"},
        {R"({"Driving": {"ReverseTime": 1e30}})", "Driving.ReverseTime"},
        {R"({"Driving": [1, 2]})", "Driving"},
        {R"({"Spawner": {"ChanceOfRandomCar": 2}})", "Spawner.ChanceOfRandomCar"},
        {R"({"Spawner": {"EngineLevels": [3, 1]}})", "Spawner.EngineLevels"},
        {R"({"Spawner": {"SteerLevels": [-1, 2]}})", "Spawner.SteerLevels"},
        {R"({"Spawner": {"SteerLevels": [0.5, 2]}})", "Spawner.SteerLevels"},
        {R"({"Spawner": {"EngineLevels": 2}})", "Spawner.EngineLevels"},
        {R"({"Spawners": {}})", "Spawners"},
        {R"([])", "(root)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        const auto t = RivalsTuning::FromJson(Parse(c.json), "content/ai/rivals.json", &errors);
        EXPECT_FALSE(t.has_value()) << c.json;
        ASSERT_FALSE(errors.empty()) << c.json;
        const std::string expected = std::string("content/ai/rivals.json: field \"") + c.field + "\"";
        EXPECT_NE(errors.front().find(expected), std::string::npos) << c.json << " gave: " << errors.front();
    }
}

// A content folder of our own: the shipped one with a rivals file the test writes.
class RivalsTuningInALevel : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() /
               ("crumple-rivals-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::copy(CRUMPLE_CONTENT_DIR, root, std::filesystem::copy_options::recursive);
        platform::DataAssets::SetContentRoot(root);
        platform::Preferences::UseInMemory();
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
        platform::Time::SetFixedDeltaTime(0.02f);
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        auto& g = platform::GameObject::Create("Ground");
        g.GetTransform().SetPosition({0, -0.5f, 100});
        g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 400});
    }
    void TearDown() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        RuvuveroderadUra::Remote::RemoteConfig::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void WriteRivals(const std::string& text) { std::ofstream(root / "ai" / "rivals.json") << text; }

    // The rivals of level 1-2 (its file fields three), released by the player's engine.
    Game::BotsSpawner& Race() {
        Game::Level level;
        level.scene = "Level_1_2";
        level.maxPossibleScore = 300;
        Game::LevelTrack track;
        track.scene = "Level_1_2";
        Game::BotsSpawner* spawner = Game::LevelRivals::Build(level, track);
        EXPECT_NE(spawner, nullptr);
        auto t = Velk::CarTemplates::Make("Velk86_Stock", {false, false});
        auto* player = platform::Instantiate(*t, {0, 0.05f, -20}, platform::Quaternion::identity)
                           .GetComponent<Velk::CarController>();
        spawner->recommendedCar = Game::Car::Van;
        spawner->playerCar = player;
        for (int i = 0; i < 10; ++i) world.Tick(0.02f);
        player->StartEngine();
        for (int i = 0; i < 80; ++i) world.Tick(0.02f);
        return *spawner;
    }

    std::filesystem::path root;
    platform::World world;
};

TEST_F(RivalsTuningInALevel, TheFiguresReachEveryBot) {
    WriteRivals(R"({
      "Driving": {"MaxSpeed": 31, "OffsetTurnPrediction": 17},
      "Racing": {"Aggressiveness": 0.77, "MainHitDellayTime": 0.9, "ChangeHorizontalOffsetSpeed": 5.5},
      "Spawner": {"ChanceOfRandomCar": 0, "EngineLevels": [2, 2], "SteerLevels": [1, 1]}
    })");
    Game::BotsSpawner& spawner = Race();
    ASSERT_EQ(spawner.Bots().size(), 3u);
    for (const auto& bot : spawner.Bots()) {
        ASSERT_TRUE(bot);
        ASSERT_TRUE(bot->Started());
        EXPECT_FLOAT_EQ(bot->BaseAIConfig.MaxSpeed, 31.0f);
        EXPECT_FLOAT_EQ(bot->BaseAIConfig.OffsetTurnPrediction, 17.0f);
        EXPECT_FLOAT_EQ(bot->RaceAIConfig.Aggressiveness, 0.77f);
        EXPECT_FLOAT_EQ(bot->RaceAIConfig.MainHitDellayTime, 0.9f);
        EXPECT_FLOAT_EQ(bot->RaceAIConfig.ChangeHorizontalOffsetSpeed, 5.5f);
        auto* car = bot->GetComponent<Game::UpgradableCarController>();
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->UpgradableEngine().Level(), 2);
        EXPECT_EQ(car->UpgradableSteer().Level(), 1);
    }
    // No random cars: the first bot drives the recommended one.
    EXPECT_EQ(spawner.Bots()[0]->GetComponent<Game::UpgradableCarController>()->CarType(), Game::Car::Van);
}

TEST_F(RivalsTuningInALevel, ABadFileLeavesTheBuiltInSettings) {
    WriteRivals(R"({"Racing": {"Aggressiveness": 7}, "Spawner": {"EngineLevels": [2, 2]}})");
    Game::BotsSpawner& spawner = Race();
    ASSERT_EQ(spawner.Bots().size(), 3u);
    for (const auto& bot : spawner.Bots()) {
        ASSERT_TRUE(bot->Started());
        EXPECT_FLOAT_EQ(bot->RaceAIConfig.Aggressiveness, Velk::RaceAIConfig{}.Aggressiveness);
    }
    EXPECT_EQ(spawner.engineLevels, RivalsTuning::Levels{});
}

}  // namespace
