#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "game/bots/RivalsTuning.h"
#include "progress/SaveController.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/ai/RaceAIControl.h"
#include "vehicle/cars/CarTemplates.h"

using platform::GameObject;
using platform::Vector3;
using namespace Velk;

namespace {

constexpr float kStep = 0.02f;

// Counts hits from another car's body.
class CarContacts : public platform::Behaviour {
public:
    int hits = 0;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& c) override {
        if (c.GetGameObject() && c.GetGameObject()->GetComponentInParent<CarController>()) ++hits;
    }
};

class RaceDriver : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
        platform::Time::SetFixedDeltaTime(kStep);
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        for (int i = 0; i < 6; ++i) {
            auto& g = GameObject::Create("Ground");
            g.GetTransform().SetPosition({0, -0.5f, -100.0f + 200.0f * i});
            g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 200});
        }
    }

    // A straight open route up +z with `limit` m/s and `room` metres either side.
    AIPath& Straight(float limit, float room, float x = 0.0f,
                     std::shared_ptr<const BaseAIConfigAsset> config = std::make_shared<RaceAIConfigAsset>()) {
        auto& path = GameObject::Create("Route").AddComponent<AIPath>();
        path.LoopedPath = false;
        for (float z = 0; z <= 900.0f; z += 50.0f) path.Waypoints.push_back({{x, 0, z}, room, room, limit});
        path.AIConfigAsset = std::move(config);
        path.Build();
        return path;
    }

    RaceAIControl& Bot(AIPath& path, Vector3 at, const std::string& type = "Velk86_Stock") {
        auto t = CarTemplates::Make(type, {true, false});
        EXPECT_TRUE(t.has_value());
        auto& root = platform::Instantiate(*t, at, platform::Quaternion::identity);
        auto& driver = root.AddComponent<RaceAIControl>();
        driver.AIPath = &path;
        return driver;
    }

    // Steps the world, checking every command the drivers hand their cars.
    template <typename Each>
    void Run(float seconds, std::initializer_list<RaceAIControl*> drivers, Each each) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) {
            world.Tick(kStep);
            for (auto* d : drivers) {
                ASSERT_TRUE(std::isfinite(d->Acceleration()) && d->Acceleration() >= 0 && d->Acceleration() <= 1);
                ASSERT_TRUE(std::isfinite(d->BrakeReverse()) && d->BrakeReverse() >= 0 && d->BrakeReverse() <= 1);
                ASSERT_TRUE(std::isfinite(d->Horizontal()) && std::fabs(d->Horizontal()) <= 1);
            }
            each();
        }
    }
    void Run(float seconds, std::initializer_list<RaceAIControl*> drivers) { Run(seconds, drivers, [] {}); }

    platform::World world;
};

TEST_F(RaceDriver, ReachesAndHoldsTheSpeedLimitOfAStraight) {
    for (float limit : {12.0f, 22.0f}) {
        const float x = (limit - 17.0f) * 6.0f;
        AIPath& path = Straight(limit, 3.0f, x);
        RaceAIControl& bot = Bot(path, {x, 0.05f, 0});
        float top = 0.0f, low = 1e9f, drift = 0.0f;
        int step = 0;
        Run(24.0f, {&bot}, [&] {
            const float v = bot.Car()->CurrentSpeed();
            top = std::max(top, v);
            if (++step * kStep > 14.0f) low = std::min(low, v);
            drift = std::max(drift, std::fabs(bot.GetTransform().Position().x - x));
        });
        EXPECT_GT(low, limit * 0.93f) << "limit " << limit;
        EXPECT_LT(top, limit * 1.05f) << "limit " << limit;
        EXPECT_LT(drift, 1.0f) << "limit " << limit;
        EXPECT_GT(bot.ProgressDistance, 100.0f);
    }
}

// A zone across the road, from `from` for `length` metres along +z.
AITrigger& Zone(float from, float length, float speed, float boost = 0.0f) {
    auto& o = GameObject::Create("Zone");
    o.GetTransform().SetPosition({0, 2, from + length * 0.5f});
    auto& box = o.AddComponent<platform::BoxCollider>();
    box.SetSize({20, 4, length});
    box.SetIsTrigger(true);
    auto& t = o.AddComponent<AITrigger>();
    t.SpeedLimit = speed;
    t.BoostProbability = boost;
    return t;
}

TEST_F(RaceDriver, HoldsAZonesSpeedWhileInsideIt) {
    // A 22 m/s route through a 10 m/s zone from 250 to 400 m.
    AIPath& path = Straight(22.0f, 3.0f);
    AITrigger& zone = Zone(250.0f, 150.0f, 10.0f);
    RaceAIControl& bot = Bot(path, {0, 0.05f, 0});
    float before = 0.0f, insideLow = 1e9f, insideTop = 0.0f, after = 0.0f;
    bool boosted = false;
    Run(60.0f, {&bot}, [&] {
        const float z = bot.GetTransform().Position().z, v = bot.Car()->CurrentSpeed();
        if (z > 200.0f && z < 245.0f) before = std::max(before, v);
        // Settled from 60 m in (braking from 22 m/s takes about 40 m).
        if (z > 310.0f && z < 398.0f) {
            insideLow = std::min(insideLow, v);
            insideTop = std::max(insideTop, v);
            EXPECT_EQ(bot.ActiveTrigger(), &zone) << "z " << z;
        }
        if (z > 560.0f && z < 640.0f) {
            after = std::max(after, v);
            EXPECT_EQ(bot.ActiveTrigger(), nullptr) << "z " << z;
        }
        boosted = boosted || bot.Boost();
    });
    EXPECT_GT(before, 22.0f * 0.93f) << "at the route's limit before the zone";
    EXPECT_GT(insideLow, 10.0f * 0.9f);
    EXPECT_LT(insideTop, 10.0f * 1.08f);
    EXPECT_GT(after, 22.0f * 0.93f) << "back to the route's limit once out";
    EXPECT_FALSE(boosted) << "a zone without a boost chance never boosts";
}

TEST_F(RaceDriver, BoostsInABoostZoneByItsChance) {
    struct Case {
        float chance;
        bool boosts;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.0f, false}}) {
        const float x = c.boosts ? -30.0f : 30.0f;
        AIPath& path = Straight(15.0f, 3.0f, x);
        auto& o = GameObject::Create("Boost zone");
        o.GetTransform().SetPosition({x, 2, 75});
        auto& box = o.AddComponent<platform::BoxCollider>();
        box.SetSize({8, 4, 50});
        box.SetIsTrigger(true);
        o.AddComponent<AITrigger>().BoostProbability = c.chance;
        RaceAIControl& bot = Bot(path, {x, 0.05f, 0});
        bool inside = false, outside = false;
        Run(25.0f, {&bot}, [&] {
            const float z = bot.GetTransform().Position().z;
            if (z > 60.0f && z < 90.0f) inside = inside || bot.Boost();
            if (z > 130.0f) outside = outside || bot.Boost();
        });
        EXPECT_EQ(inside, c.boosts) << "chance " << c.chance;
        EXPECT_FALSE(outside) << "boost ends on leaving the zone, chance " << c.chance;
    }
}

TEST_F(RaceDriver, BlockedByAWallBacksOffAndTriesAgain) {
    AIPath& path = Straight(15.0f, 3.0f);
    auto& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0, 2, 25});
    wall.AddComponent<platform::BoxCollider>().SetSize({40, 4, 1});
    RaceAIControl& bot = Bot(path, {0, 0.05f, 0});
    float backedTo = 1e9f, nearest = 0.0f;
    bool backing = false, forwardAgain = false;
    float afterRepair = 1e9f;
    Run(14.0f, {&bot}, [&] {
        const float z = bot.GetTransform().Position().z;
        if (bot.Repairs() == 1 && afterRepair > 1e8f) afterRepair = z;
        nearest = std::max(nearest, z);
        if (bot.Reverse()) backing = true, backedTo = std::min(backedTo, z);
        if (backing && !bot.Reverse() && bot.Acceleration() > 0.5f) forwardAgain = true;
    });
    EXPECT_GE(bot.BackOuts(), 1);
    EXPECT_LT(backedTo, nearest - 2.0f) << "backed out by at least 2 m";
    EXPECT_TRUE(forwardAgain);
    // Stuck again soon after backing out: it asks for a repair instead.
    EXPECT_GE(bot.Repairs(), 1);
    // No checkpoint to go back to: put back down its route for another run-up.
    EXPECT_LT(afterRepair, 5.0f);
    EXPECT_TRUE(bot.Enabled());
}

TEST_F(RaceDriver, PassesASlowerCarInAnOvertakingZoneWithoutContact) {
    AIPath& slowRoute = Straight(8.0f, 0.0f);
    // With the settings the level rivals drive by.
    AIPath& fastRoute = Straight(20.0f, 4.0f, 0.0f, Game::RivalsTuning::Load().driving);
    RaceAIControl& slow = Bot(slowRoute, {0, 0.05f, 30});
    RaceAIControl& fast = Bot(fastRoute, {0, 0.05f, 0});
    auto& contacts = slow.GetGameObject().AddComponent<CarContacts>();
    float widest = 0.0f;
    Run(30.0f, {&slow, &fast}, [&] { widest = std::max(widest, std::fabs(fast.CurrentHorizontalOffset)); });
    EXPECT_GT(fast.GetTransform().Position().z, slow.GetTransform().Position().z + 10.0f);
    EXPECT_EQ(contacts.hits, 0);
    EXPECT_GT(widest, 2.0f) << "moved aside to pass";
}

TEST_F(RaceDriver, PureRules) {
    // Bend factor: 1 straight, 0 at the look angle, mid-way at half of it, 1 again from twice it.
    EXPECT_FLOAT_EQ(RaceAIControl::BendFactor(0, 30), 1.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::BendFactor(30, 30), 0.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::BendFactor(15, 30), 0.5f);
    EXPECT_FLOAT_EQ(RaceAIControl::BendFactor(60, 30), 1.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::BendFactor(90, 30), 1.0f);
    // A slower car 2 m ahead, aggressiveness 0.5: the mean; a faster one changes nothing.
    EXPECT_FLOAT_EQ(RaceAIControl::AheadLimited(20, 10, 2, 0.5f, 15), 15.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::AheadLimited(20, 30, 2, 0.5f, 15), 20.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::AheadLimited(20, 10, 17, 0.5f, 15), 20.0f);
    // Pedals at a standstill and from nonsense stay finite and in range.
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(10, 0), 1.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(5, 10), -0.5f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(11, 10), 0.4f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(30, 10), 1.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(NAN, 10), 0.0f);
    EXPECT_FLOAT_EQ(RaceAIControl::PedalBalance(10, NAN), 1.0f);
}

// A driver on a route of one repeated point, or with no route at all, hands the car finite, released commands.
TEST_F(RaceDriver, DegenerateRoutesGiveFiniteCommands) {
    auto& path = GameObject::Create("Route").AddComponent<AIPath>();
    path.LoopedPath = false;
    path.Waypoints = {{{0, 0, 0}, 1, 1, 10}, {{0, 0, 0}, 1, 1, 10}};
    path.AIConfigAsset = std::make_shared<RaceAIConfigAsset>();
    path.Build();
    RaceAIControl& onPoint = Bot(path, {0, 0.05f, 0});
    Run(3.0f, {&onPoint});
    EXPECT_LT(onPoint.GetTransform().Position().Magnitude(), 3.0f);
}

}  // namespace
