#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "game/bots/BotsSpawner.h"
#include "game/economy/UpgradableCarController.h"
#include "progress/SaveController.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/cars/CarTemplates.h"

using Game::BotsSpawner;
using Game::Car;
using platform::GameObject;
using platform::Vector3;
using RuvuveroderadUra::Remote::RemoteConfig;

namespace {

constexpr float kStep = 0.02f;

class Spawner : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        RemoteConfig::ResetForTesting();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
        platform::Time::SetFixedDeltaTime(kStep);
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        auto& g = GameObject::Create("Ground");
        g.GetTransform().SetPosition({0, -0.5f, 0});
        g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 400});
        auto t = Velk::CarTemplates::Make("Velk86_Stock", {false, false});
        player = platform::Instantiate(*t, {0, 0.05f, 0}, platform::Quaternion::identity).GetComponent<Velk::CarController>();
    }
    void TearDown() override { RemoteConfig::ResetForTesting(); }

    // A line-up of four cars, `points` spawn points beside the road and `routes` routes.
    BotsSpawner& Make(int points, int routes, float chance = 0.3f, std::uint32_t seed = 1) {
        auto& s = GameObject::Create("Bots").AddComponent<BotsSpawner>();
        for (Car c : {Car::Velk86_Stock, Car::ZUV_4x4, Car::Van, Car::S34_Race}) {
            s._carsOrder.push_back(c);
            s._carControllerPrefabs.push_back({c, *Game::UpgradableCarController::MakeTemplate(Game::ToString(c))});
        }
        for (int i = 0; i < points; ++i) s._spawnPoints.push_back({{-12.0f + 6.0f * i, 0.05f, -8}});
        for (int r = 0; r < routes; ++r) {
            auto& path = GameObject::Create("Route").AddComponent<Velk::AIPath>();
            path.LoopedPath = false;
            path.Waypoints = {{{-12.0f + 6.0f * r, 0, -8}, 2, 2, 15}, {{-12.0f + 6.0f * r, 0, 150}, 2, 2, 15}};
            path.AIConfigAsset = std::make_shared<Velk::RaceAIConfigAsset>();
            path.Build();
            s._paths.emplace_back(&path);
        }
        s._chanceOfRandomCar = chance;
        s.random = platform::RandomGenerator(seed);
        s.recommendedCar = Car::S34_Race;
        s.playerCar = player;
        return s;
    }

    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Tick(kStep);
    }

    platform::World world;
    Velk::CarController* player = nullptr;
};

TEST_F(Spawner, OneBotPerSpawnPointWhileRoutesLast) {
    struct Case {
        int points, routes, bots;
    };
    for (const Case c : {Case{3, 2, 2}, Case{2, 3, 2}, Case{4, 4, 4}, Case{0, 2, 0}, Case{2, 0, 0}}) {
        BotsSpawner& s = Make(c.points, c.routes);
        Run(0.1f);
        ASSERT_EQ(static_cast<int>(s.Bots().size()), c.bots) << c.points << " points, " << c.routes << " routes";
        for (std::size_t i = 0; i < s.Bots().size(); ++i) EXPECT_EQ(s.Bots()[i]->AIPath.Get(), s._paths[i].Get());
        for (const auto& b : s.Bots()) platform::Object::DestroyImmediate(&b->GetGameObject());
        platform::Object::DestroyImmediate(&s.GetGameObject());
    }
}

TEST_F(Spawner, LineUpAroundTheRecommendedCar) {
    // No random cars: the first bot drives the recommended (fourth) car, the others a weaker one.
    std::set<Car> weaker;
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        BotsSpawner& s = Make(4, 4, 0.0f, seed);
        Run(0.1f);
        ASSERT_EQ(s.Bots().size(), 4u);
        auto type = [&](std::size_t i) { return s.Bots()[i]->GetComponent<Game::UpgradableCarController>()->CarType(); };
        EXPECT_EQ(type(0), Car::S34_Race) << "seed " << seed;
        for (std::size_t i = 1; i < 4; ++i) {
            EXPECT_NE(type(i), Car::S34_Race) << "seed " << seed;
            weaker.insert(type(i));
        }
        for (const auto& b : s.Bots()) platform::Object::DestroyImmediate(&b->GetGameObject());
        platform::Object::DestroyImmediate(&s.GetGameObject());
    }
    EXPECT_GE(weaker.size(), 2u) << "the weaker cars are drawn, not fixed";
    // The same seed fields the same line-up.
    std::vector<Car> first, second;
    for (auto* out : {&first, &second}) {
        BotsSpawner& s = Make(4, 4, 0.3f, 7);
        Run(0.1f);
        for (const auto& b : s.Bots()) out->push_back(b->GetComponent<Game::UpgradableCarController>()->CarType());
        for (const auto& b : s.Bots()) platform::Object::DestroyImmediate(&b->GetGameObject());
        platform::Object::DestroyImmediate(&s.GetGameObject());
    }
    EXPECT_EQ(first, second);
}

TEST_F(Spawner, UpgradesAndPaintWithinTheirRanges) {
    BotsSpawner& s = Make(5, 5);
    Run(0.1f);
    ASSERT_EQ(s.Bots().size(), 5u);
    std::set<int> hues;
    for (const auto& b : s.Bots()) {
        auto* car = b->GetComponent<Game::UpgradableCarController>();
        ASSERT_NE(car, nullptr);
        EXPECT_TRUE(car->isBot);
        EXPECT_TRUE(car->CompareTag(BotsSpawner::kBotTag));
        EXPECT_GE(car->UpgradableEngine().Level(), 0);
        EXPECT_LT(car->UpgradableEngine().Level(), std::max(1, car->UpgradableEngine().MaxLevel()));
        EXPECT_GE(car->UpgradableSteer().Level(), 0);
        EXPECT_LT(car->UpgradableSteer().Level(), std::max(1, car->UpgradableSteer().MaxLevel()));
        // Every paint slot of one bot carries the same new colour.
        std::set<std::tuple<float, float, float>> colours;
        for (auto* r : car->GetComponentsInChildren<platform::MeshRenderer>(true)) {
            for (const auto& m : r->SharedMaterials())
                if (m && m->name.find("_Paint") != std::string::npos) colours.insert({m->color.r, m->color.g, m->color.b});
        }
        ASSERT_EQ(colours.size(), 1u);
        const auto [r, g, bl] = *colours.begin();
        float h, sat, v;
        platform::Color::RGBToHSV({r, g, bl, 1}, h, sat, v);
        hues.insert(static_cast<int>(h * 10));
    }
    EXPECT_GE(hues.size(), 2u) << "paint hues are drawn";
    // The paint rule itself: saturation (s + 0.1) scaled by 0.5 to 1.5, the value kept.
    for (int i = 0; i < 50; ++i) {
        const platform::Color own = platform::Color::HSVToRGB(0.3f, 0.4f, 0.6f, true);
        float h, sat, v;
        platform::Color::RGBToHSV(s.PaintFrom(own), h, sat, v);
        EXPECT_GE(sat, 0.25f - 1e-3f);
        EXPECT_LE(sat, 0.75f + 1e-3f);
        EXPECT_NEAR(v, 0.6f, 1e-3f);
    }
}

TEST_F(Spawner, BotsHoldUntilThePlayersEngineRunsThenGoTogether) {
    BotsSpawner& s = Make(3, 3);
    Run(0.2f);
    ASSERT_EQ(s.Bots().size(), 3u);
    std::vector<Vector3> start;
    for (const auto& b : s.Bots()) start.push_back(b->GetTransform().Position());
    // However long the player waits.
    for (int i = 0; i < static_cast<int>(8.0f / kStep); ++i) {
        world.Tick(kStep);
        for (const auto& b : s.Bots()) {
            ASSERT_TRUE(b->HandBrake());
            ASSERT_FALSE(b->Enabled());
            ASSERT_TRUE(b->GetComponent<Velk::CarController>()->InHandBrake()) << "the car holds its hand brake";
        }
    }
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_LT((s.Bots()[i]->GetTransform().Position() - start[i]).Magnitude(), 0.3f);
    player->StartEngine();
    bool together = false;
    for (int i = 0; i < 200 && !together; ++i) {
        world.Tick(kStep);
        int on = 0;
        for (const auto& b : s.Bots()) on += b->Enabled() ? 1 : 0;
        ASSERT_TRUE(on == 0 || on == 3) << "released in the same frame";
        together = on == 3;
    }
    ASSERT_TRUE(together);
    Run(4.0f);
    for (std::size_t i = 0; i < start.size(); ++i)
        EXPECT_GT(s.Bots()[i]->GetTransform().Position().z, start[i].z + 5.0f) << "bot " << i << " drove off";
}

TEST_F(Spawner, TheSpawnBotsSwitch) {
    for (const char* value : {"0", "1"}) {
        RemoteConfig::ResetForTesting();
        RemoteConfig::SetFlag("spawn_bots", value);
        RemoteConfig::Init();
        BotsSpawner& s = Make(2, 2);
        Run(0.1f);
        EXPECT_EQ(s.Bots().size(), std::string(value) == "1" ? 2u : 0u) << "spawn_bots " << value;
        for (const auto& b : s.Bots()) platform::Object::DestroyImmediate(&b->GetGameObject());
        platform::Object::DestroyImmediate(&s.GetGameObject());
    }
}

}  // namespace
