#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/bots/RivalsTuning.h"
#include "game/track/LevelProps.h"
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
#include "vehicle/ai/MovingObstacles.h"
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

// A two-unit train, 19 m long, on rails across the route at z 80, from x -40 to
// x 60 at 12 m/s; it sets off when the bot is `setOff` metres before the crossing.
Game::TrainTweener& CrossingTrain(platform::Transform& watch, float setOff) {
    constexpr float kCrossingZ = 80.0f, kHalfLength = 9.5f;
    auto& train = GameObject::Create("Train");
    auto& box = train.AddComponent<platform::BoxCollider>();
    box.SetSize({2 * kHalfLength, 2.8f, 2.6f});
    box.SetCenter({-kHalfLength, 1.9f, 0});
    auto& body = train.AddComponent<platform::Rigidbody>();
    body.SetMass(40000.0f);
    body.SetIsKinematic(true);
    auto& from = GameObject::Create("Train start");
    from.GetTransform().SetPosition({-40, 0, kCrossingZ});
    auto& to = GameObject::Create("Train end");
    to.GetTransform().SetPosition({60, 0, kCrossingZ});
    train.GetTransform().SetPosition(from.GetTransform().Position());
    auto& t = train.AddComponent<Game::TrainTweener>();
    t.trainPrefab = &train.GetTransform();
    t.startPoint = &from.GetTransform();
    t.endPoint = &to.GetTransform();
    t.speed = 12.0f;
    t.delay = 1.0f;
    t.setOffDistance = setOff;
    t.watch = &watch;
    t.bodyCentre = {-kHalfLength, 1.9f, 0};
    t.bodyHalfSize = {kHalfLength, 1.4f, 1.3f};
    return t;
}

// What the drivers are told: the body's box round the train, its speed along
// the rails while it moves, nothing moving while it waits, nothing at all once disabled.
TEST_F(RaceDriver, TheTrainTellsWhereItsBodyIsAndHowFastItGoes) {
    auto& watched = GameObject::Create("Watched car").GetTransform();
    watched.SetPosition({0, 0, 0});
    Game::TrainTweener& train = CrossingTrain(watched, 100.0f);
    MovingBox box;
    Run(0.5f, {});
    ASSERT_TRUE(train.Where(box));
    EXPECT_NEAR(box.centre.x, -40.0f + 0.5f * 12.0f - 9.5f, 0.3f);
    EXPECT_NEAR(box.centre.z, 80.0f, 1e-4f);
    EXPECT_NEAR(box.halfSize.x, 9.5f, 1e-4f);
    EXPECT_NEAR(box.velocity.x, 12.0f, 1e-3f);
    EXPECT_NEAR(box.velocity.z, 0.0f, 1e-4f);
    ASSERT_EQ(MovingObstacles::InPlay().size(), 1u);
    Run(100.0f / 12.0f, {});  // at the far end, waiting a second
    ASSERT_TRUE(train.Where(box));
    EXPECT_NEAR(box.centre.x, 60.0f - 9.5f, 1e-3f);
    EXPECT_EQ(box.velocity.Magnitude(), 0.0f);
    Run(1.5f, {});  // on its way back
    ASSERT_TRUE(train.Where(box));
    EXPECT_NEAR(box.velocity.x, -12.0f, 1e-3f);
    train.SetEnabled(false);
    EXPECT_FALSE(train.Where(box));
    EXPECT_TRUE(MovingObstacles::InPlay().empty());
    // Gone from the world, it is gone from the list: no driver reads a dead train.
    EXPECT_EQ(MovingObstacles::Listed(), 1u);
    platform::Object::Destroy(&train.GetGameObject());
    Run(0.1f, {});
    EXPECT_EQ(MovingObstacles::Listed(), 0u);
}

// The train reaches the route as the bot does: with its front, its middle, its
// tail; a blind bot (the old one) drives into it every time.
struct CrossingCase {
    float setOff;
    bool watch;
};
class RaceDriverAtCrossing : public RaceDriver, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(RaceDriverAtCrossing, WaitsForATrainOnTheCrossingInsteadOfDrivingIntoIt) {
    const CrossingCase c = GetParam();
    AIPath& path = Straight(15.0f, 3.0f);
    RaceAIControl& bot = Bot(path, {0, 0.05f, 0});
    bot.WatchCrossings = c.watch;
    Game::TrainTweener& train = CrossingTrain(bot.GetTransform(), c.setOff);
    float passedAt = -1.0f;
    int step = 0;
    Run(25.0f, {&bot}, [&] {
        ++step;
        if (passedAt < 0.0f && bot.GetTransform().Position().z > 100.0f) passedAt = static_cast<float>(step) * kStep;
    });
    ASSERT_TRUE(train.SetOff());
    if (c.watch) {
        EXPECT_EQ(train.CarHits(), 0);
        EXPECT_GT(bot.CrossingWaitSteps(), 0) << "it never saw the train";
        EXPECT_GT(passedAt, 0.0f) << "it did not go on once the train was by";
        EXPECT_EQ(bot.BackOuts() + bot.Repairs(), 0) << "waiting is no reason to back out";
    } else {
        EXPECT_GT(train.CarHits(), 0) << "not a bad moment: a blind bot got by";
    }
}

INSTANTIATE_TEST_SUITE_P(FrontMiddleTail, RaceDriverAtCrossing,
                         ::testing::Values(CrossingCase{45, true}, CrossingCase{45, false}, CrossingCase{55, true},
                                           CrossingCase{55, false}, CrossingCase{70, true}, CrossingCase{70, false}),
                         [](const ::testing::TestParamInfo<CrossingCase>& info) {
                             return "SetOff" + std::to_string(static_cast<int>(info.param.setOff)) +
                                    (info.param.watch ? "Watching" : "Blind");
                         });

// Where a car going up +z at 15 m/s, nose 2.3 m ahead of its centre, meets a
// 19 m mover crossing at z 50 from left to right at 12 m/s.
TEST(CrossingAhead, WaitsOnlyWhenTheMoverWouldBeOnItsWayWhenItGotThere) {
    struct Case {
        const char* name;
        float carZ, carSpeed;
        Vector3 moverAt, moverVelocity;
        bool wait;
    };
    const Case cases[] = {
        {"arrives as the front does", 20, 15, {-26, 1.9f, 50}, {12, 0, 0}, true},
        {"arrives with the mover across the road", 30, 15, {0, 1.9f, 50}, {12, 0, 0}, true},
        {"stopped at the line, mover still across", 45, 0, {2, 1.9f, 50}, {12, 0, 0}, true},
        {"stopped at the line, tail gone by", 45, 0, {30, 1.9f, 50}, {12, 0, 0}, false},
        {"the mover gone by before it gets there", 20, 15, {28, 1.9f, 50}, {12, 0, 0}, false},
        {"the mover far off, coming much later", 20, 15, {-90, 1.9f, 50}, {12, 0, 0}, false},
        {"across the road but standing still", 30, 15, {0, 1.9f, 50}, {0, 0, 0}, false},
        {"already on the rails: goes on across", 48.5f, 6, {-12, 1.9f, 50}, {12, 0, 0}, false},
        {"behind the car", 60, 15, {0, 1.9f, 50}, {12, 0, 0}, false},
        {"on a bridge far overhead", 30, 15, {0, 12.0f, 50}, {12, 0, 0}, false},
        {"crossing far down the road", -150, 15, {0, 1.9f, 50}, {12, 0, 0}, false},
        {"nonsense position", 30, 15, {NAN, 1.9f, 50}, {12, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MovingBox mover{c.moverAt, {9.5f, 1.4f, 1.3f}, c.moverVelocity};
        const CrossingCall call = CrossingAhead({0, 0.5f, c.carZ}, {0, 0, 1}, c.carSpeed, 2.3f, 1.0f, mover);
        EXPECT_EQ(call.wait, c.wait);
        if (call.wait) {
            // Stops short of the rails (at z 48.7) with room to spare, braking from now on.
            EXPECT_NEAR(call.stopIn, 48.7f - 2.3f - c.carZ - 2.5f, 0.01f);
            EXPECT_LE(call.speedCap, StoppingSpeed(call.stopIn) + 1e-4f);
            EXPECT_TRUE(std::isfinite(call.speedCap));
        } else {
            EXPECT_GT(call.speedCap, 1e8f);
        }
    }
    // A firm brake over the cap, none under it, and nothing from nonsense.
    EXPECT_EQ(BrakeToCap(5, 10), 0.0f);
    EXPECT_NEAR(BrakeToCap(10, 8), 1.0f, 1e-6f);
    EXPECT_GT(BrakeToCap(8.2f, 8), 0.3f);
    EXPECT_EQ(BrakeToCap(NAN, 8), 0.0f);
    EXPECT_EQ(StoppingSpeed(-3), 0.0f);
    EXPECT_EQ(StoppingSpeed(NAN), 0.0f);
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
