// Track life: coins and their pools, breakable props, obstacles and the
// level props, on a running level 1-1 where the behaviour needs a car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <limits>

#include "game/economy/UpgradableCarController.h"
#include "game/economy/Wallet.h"
#include "game/level/run/Controller.h"
#include "game/track/Breakable.h"
#include "game/track/Coins.h"
#include "game/track/LevelProps.h"
#include "game/track/Pool.h"
#include "game/track/FlagSwitches.h"
#include "kit/advertisement/AdController.h"
#include "kit/advertisement/IAdControllerStrategy.h"
#include "game/track/Slingshot.h"
#include "game/screens/AdditiveUI.h"
#include "game/screens/KeyboardHelper.h"
#include "progress/SaveController.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "game/scenes/StartScreen.h"
#include "kit/remote/RemoteConfig.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Effects.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "tests/game/LevelWorld.h"
#include "tests/vehicle/CarDrivingFixture.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/fx/SoundBank.h"

using namespace Game;
using platform::GameObject;
using platform::Vector3;
using RuvuveroderadUra::Remote::RemoteConfig;

namespace {

// A pooled thing that counts its activations.
class Token : public platform::Behaviour {
public:
    int activations = 0;
    bool active = false;
    void Activate() {
        ++activations;
        active = true;
        GetGameObject().SetActive(true);
    }
    void Reset() {
        active = false;
        GetGameObject().SetActive(false);
    }
};

platform::Template TokenTemplate() {
    return {"Token", [](GameObject& root) { root.AddComponent<Token>(); }};
}

// A remote flag as a loaded configuration would hold it; null leaves the key out.
void Remote(const char* key, const char* value) {
    RemoteConfig::ResetForTesting();
    if (value) RemoteConfig::SetFlag(key, value);
    RemoteConfig::Init();
}

std::size_t ObjectCount() { return platform::World::Current().FindObjectsOfType<platform::Transform>(true).size(); }

class PoolTest : public testing_support::LevelWorld {};

TEST_F(PoolTest, StartCountZeroMakesACopyAtTheFirstSpawnAndReusesItAfterItsReturn) {
    Pool<Token> pool(TokenTemplate(), 0);
    pool.Warm(nullptr);
    EXPECT_EQ(pool.Created(), 0u);
    Token* a = pool.Spawn({1, 2, 3}, platform::Quaternion::identity);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(pool.Created(), 1u);
    EXPECT_EQ(a->GetTransform().Position(), Vector3(1, 2, 3));
    EXPECT_TRUE(pool.Return(a));
    Token* b = pool.Spawn({0, 0, 0}, platform::Quaternion::identity);
    EXPECT_EQ(b, a);
    EXPECT_EQ(pool.Created(), 1u);
}

TEST_F(PoolTest, WarmCopiesAreHandedOutFirstInFirstOut) {
    Pool<Token> pool(TokenTemplate(), 3);
    pool.Warm(nullptr);
    EXPECT_EQ(pool.Created(), 3u);
    EXPECT_EQ(pool.Idle(), 3u);
    Token* a = pool.Spawn({}, {});
    Token* b = pool.Spawn({}, {});
    pool.Return(a);
    pool.Return(b);
    Token* c = pool.Spawn({}, {});  // the third warm copy, idle the longest
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(pool.Spawn({}, {}), a);
    EXPECT_EQ(pool.Created(), 3u);
}

TEST_F(PoolTest, AReturnedTwiceCopyIsNeverHandedOutTwice) {
    Pool<Token> pool(TokenTemplate(), 2);
    pool.Warm(nullptr);
    Token* a = pool.Spawn({}, {});
    platform::LogCapture log;
    EXPECT_TRUE(pool.Return(a));
    EXPECT_FALSE(pool.Return(a));
    EXPECT_TRUE(log.Contains("returned twice", platform::LogLevel::Warning));
    Token* x = pool.Spawn({}, {});
    Token* y = pool.Spawn({}, {});
    EXPECT_NE(x, y);
    EXPECT_TRUE(x->active && y->active);
}

TEST_F(PoolTest, PastItsStartCountThePoolGrowsThenRefusesAtItsLimitWithAWarning) {
    Pool<Token> pool(TokenTemplate(), 1, 2);
    pool.Warm(nullptr);
    platform::LogCapture log;
    Token* a = pool.Spawn({}, {});
    Token* b = pool.Spawn({}, {});
    EXPECT_TRUE(log.Contains("the pool grows", platform::LogLevel::Warning));
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Spawn({}, {}), nullptr);
    EXPECT_TRUE(log.Contains("all 2 copies are out", platform::LogLevel::Warning));
    EXPECT_EQ(pool.Out(), 2u);
}

// ---- coins on a running level ----

class CoinTest : public testing_support::LevelWorld {
protected:
    void SetUp() override {
        LevelWorld::SetUp();
        run_ = StartLevel1();
        ASSERT_NE(run_, nullptr);
        coins_ = CoinsController::Instance();
        ASSERT_NE(coins_, nullptr) << "level 1-1 lays coins";
        car_ = run_->CurrentCar();
        ASSERT_NE(car_, nullptr);
    }
    // A coin where the car stands: its trigger reports the car at the next step.
    Coin& CoinOnCar() {
        Coin* c = coins_->SpawnCoin(car_->GetTransform().Position() + Vector3{0, 0.6f, 0}, {});
        EXPECT_NE(c, nullptr);
        return *c;
    }
    Controller* run_ = nullptr;
    CoinsController* coins_ = nullptr;
    UpgradableCarController* car_ = nullptr;
};

TEST_F(CoinTest, ACoinTouchedByTheCarCreditsOneCoinAboutThreeQuartersOfASecondLaterWithOneChange) {
    const int before = Wallet::Money();
    int changes = 0;
    auto sub = Wallet::OnMoneyChanged.Subscribe([&] { ++changes; });
    Coin& coin = CoinOnCar();
    Tick(2);
    ASSERT_TRUE(coin.IsBeingCollected());
    EXPECT_EQ(coins_->CoinsPicked(), 1);
    TickSeconds(0.6f);
    EXPECT_EQ(Wallet::Money(), before) << "still flying";
    TickSeconds(0.3f);
    EXPECT_EQ(Wallet::Money(), before + 1);
    TickSeconds(2.0f);
    EXPECT_EQ(Wallet::Money(), before + 1);
    EXPECT_EQ(changes, 1);
    Wallet::OnMoneyChanged.Unsubscribe(sub);
}

TEST_F(CoinTest, ACoinTouchedTwiceDuringItsFlightIsCollectedOnce) {
    const int before = Wallet::Money();
    Coin& coin = CoinOnCar();
    Tick(2);
    coin.Collect();
    coin.Collect();
    TickSeconds(1.5f);
    EXPECT_EQ(coins_->CoinsPicked(), 1);
    EXPECT_EQ(Wallet::Money(), before + 1);
}

TEST_F(CoinTest, ACoinCollectedAsTheRunEndsIsCreditedExactlyOnce) {
    const int before = Wallet::Money();
    Coin& coin = CoinOnCar();
    Tick(2);
    ASSERT_TRUE(coin.IsBeingCollected());
    run_->FinishClickHandler();  // the overlay and its counter go at once
    TickSeconds(3.0f);
    EXPECT_EQ(coins_->CoinsOwed(), 0);
    EXPECT_EQ(coins_->CoinsCredited(), 1);
    // The finish scene pays its own sums; the coin is in the wallet once.
    EXPECT_GE(Wallet::Money(), before + 1);
    EXPECT_FALSE(coins_->Credit(1)) << "a ticket pays once";
}

TEST_F(CoinTest, ACoinInFlightWhenTheCarIsDestroyedIsCreditedOnce) {
    const int before = Wallet::Money();
    Coin& coin = CoinOnCar();
    Tick(2);
    ASSERT_TRUE(coin.IsBeingCollected());
    platform::Object::Destroy(&car_->GetGameObject());
    TickSeconds(1.5f);
    EXPECT_EQ(Wallet::Money(), before + 1);
    EXPECT_EQ(coins_->CoinsOwed(), 0);
}

TEST_F(CoinTest, ACoinNotTouchedByThePlayersCarStaysOnTheRoad) {
    auto& other = GameObject::Create("Loose box");
    other.GetTransform().SetPosition({30, 1, 30});
    other.AddComponent<platform::BoxCollider>();
    other.AddComponent<platform::Rigidbody>();
    Coin* coin = coins_->SpawnCoin({30, 1, 30}, {});
    ASSERT_NE(coin, nullptr);
    TickSeconds(0.5f);
    EXPECT_FALSE(coin->IsBeingCollected());
    EXPECT_EQ(coins_->CoinsPicked(), 0);
}

TEST_F(CoinTest, AScreenCoinFromThePoolCarriesNoCreditOfItsLastFlight) {
    const int before = Wallet::Money();
    for (int i = 0; i < 3; ++i) {
        CoinOnCar();
        Tick(2);
        TickSeconds(1.0f);
    }
    EXPECT_EQ(Wallet::Money(), before + 3);
    EXPECT_EQ(coins_->CoinsCredited(), 3);
    EXPECT_EQ(coins_->UICoins().Out(), 0u);
}

TEST_F(CoinTest, OnceWarmCollectingCoinsAndBreakingPropsCreatesAndDestroysNoObjects) {
    // Warm-up: a first pick-up and a first break.
    CoinOnCar();
    TickSeconds(1.2f);
    const std::size_t objects = ObjectCount();
    const std::size_t made = coins_->Coins().Created() + coins_->UICoins().Created();
    for (int i = 0; i < 12; ++i) {
        CoinOnCar();
        Tick(3);
        if (i % 4 == 0) TickSeconds(1.0f);
    }
    TickSeconds(1.5f);
    for (auto* b : platform::World::Current().FindObjectsOfType<Breakable>()) {
        if (b->IsBroken()) continue;
        platform::Collision hit;
        hit.impulse = {0, 0, 500};
        b->OnCollisionEnter(hit);
    }
    TickSeconds(1.0f);
    EXPECT_EQ(coins_->Coins().Created() + coins_->UICoins().Created(), made);
    EXPECT_EQ(ObjectCount(), objects);
    EXPECT_EQ(coins_->CoinsPicked(), 13);
}

// ---- breakables ----

TEST(ShatterBox, PiecesTileTheBoxExactly) {
    const PropBox box{{1, 2, 3}, {1.2f, 0.8f, 2.0f}};
    for (unsigned seed : {1u, 7u, 99u}) {
        const auto pieces = ShatterBox(box, 3, 2, 2, seed);
        ASSERT_EQ(pieces.size(), 12u);
        float volume = 0.0f;
        for (const auto& p : pieces) {
            volume += p.size.x * p.size.y * p.size.z;
            for (int a = 0; a < 3; ++a) {
                EXPECT_GE(p.center[a] - p.size[a] * 0.5f, box.center[a] - box.size[a] * 0.5f - 1e-5f);
                EXPECT_LE(p.center[a] + p.size[a] * 0.5f, box.center[a] + box.size[a] * 0.5f + 1e-5f);
            }
        }
        EXPECT_NEAR(volume, box.size.x * box.size.y * box.size.z, 1e-4f);
        // No two overlap: volumes add up and all lie inside, so overlaps would leave a gap.
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (std::size_t j = i + 1; j < pieces.size(); ++j) {
                float overlap = 1.0f;
                for (int a = 0; a < 3; ++a) {
                    const float lo = std::max(pieces[i].center[a] - pieces[i].size[a] * 0.5f,
                                              pieces[j].center[a] - pieces[j].size[a] * 0.5f);
                    const float hi = std::min(pieces[i].center[a] + pieces[i].size[a] * 0.5f,
                                              pieces[j].center[a] + pieces[j].size[a] * 0.5f);
                    overlap *= std::max(0.0f, hi - lo);
                }
                EXPECT_LT(overlap, 1e-6f);
            }
    }
}

class BreakableTest : public CoinTest {
protected:
    Breakable& Prop(int coins = 3) {
        BreakableDesign d = CrateDesign();
        d.impulseToBreak = 10.0f;
        d.coins = coins;
        return BuildBreakable(d, {40, 0, 20}, 0, nullptr, 5);
    }
    platform::Collision Hit(float impulse, platform::Collider* by) {
        platform::Collision c;
        c.impulse = {0, 0, impulse};
        c.collider = by;
        platform::ContactPoint p;
        p.point = {40, 0.6f, 19.4f};
        c.contacts.push_back(p);
        return c;
    }
    platform::Collider* CarCollider() { return car_->GetComponentInChildren<platform::BoxCollider>(); }
};

TEST_F(BreakableTest, AHitAtTheThresholdLeavesThePropAndJustAboveBreaksIt) {
    struct Case {
        float impulse;
        bool breaks;
    } cases[] = {{5.0f, false}, {10.0f, false}, {10.5f, true}, {400.0f, true}};
    for (const auto& c : cases) {
        Breakable& prop = Prop(0);
        Tick(1);
        prop.OnCollisionEnter(Hit(c.impulse, nullptr));
        TickSeconds(0.3f);
        EXPECT_EQ(prop.IsBroken(), c.breaks) << c.impulse;
        auto* broken = prop.GetTransform().Find("Broken");
        ASSERT_NE(broken, nullptr);
        EXPECT_EQ(broken->GetGameObject().ActiveSelf(), c.breaks) << c.impulse;
    }
}

TEST_F(BreakableTest, ThePiecesAreBlownOutwardByTheHit) {
    Breakable& prop = Prop(0);
    Tick(1);
    prop.OnCollisionEnter(Hit(300.0f, nullptr));
    TickSeconds(0.3f);
    int moving = 0, pieces = 0;
    for (auto* body : prop.GetComponentsInChildren<platform::Rigidbody>()) {
        if (&body->GetGameObject() == &prop.GetGameObject()) continue;
        ++pieces;
        if (body->Velocity().z > 0.5f) ++moving;
        EXPECT_LE(body->Velocity().Magnitude(), 25.0f);
    }
    EXPECT_EQ(pieces, 8);
    EXPECT_GE(moving, 4);
}

TEST_F(BreakableTest, CoinsBurstOnlyWhenThePlayersCarBreaksTheProp) {
    ASSERT_NE(CarCollider(), nullptr);
    Breakable& byPlayer = Prop(3);
    Tick(1);
    byPlayer.OnCollisionEnter(Hit(50.0f, CarCollider()));
    Tick(1);
    EXPECT_EQ(byPlayer.CoinsReleased(), 3);
    EXPECT_EQ(byPlayer._moneyForBreak, 0) << "a prop pays once";

    auto& bot = GameObject::Create("Bot car");
    auto& botBox = bot.AddComponent<platform::BoxCollider>();
    bot.AddComponent<platform::Rigidbody>();
    Breakable& byBot = Prop(3);
    Tick(1);
    byBot.OnCollisionEnter(Hit(50.0f, &botBox));
    Tick(1);
    EXPECT_TRUE(byBot.IsBroken());
    EXPECT_EQ(byBot.CoinsReleased(), 0);
    // Broken, it takes no second hit: the player cannot get its coins afterwards.
    byBot.OnCollisionEnter(Hit(50.0f, CarCollider()));
    Tick(1);
    EXPECT_EQ(byBot.CoinsReleased(), 0);
}

TEST_F(BreakableTest, NoCoinsBurstWhenTheRemoteSwitchIsOff) {
    Remote("spawn_coins", "0");
    Breakable& prop = Prop(3);
    Tick(1);
    prop.OnCollisionEnter(Hit(50.0f, CarCollider()));
    Tick(1);
    EXPECT_TRUE(prop.IsBroken());
    EXPECT_EQ(prop.CoinsReleased(), 0);
}

TEST_F(BreakableTest, APropThatHitsThePlayersCarBreaksAndCountsAsTheCars) {
    Breakable& prop = Prop(2);
    // Thrown at the waiting car's bonnet: the physics reports the contact, not the test.
    prop.GetTransform().SetPosition(car_->GetTransform().Position() + Vector3{0, 0.2f, 7});
    Tick(1);
    const int before = Breakable::BrokenCount();
    auto* body = prop.GetComponent<platform::Rigidbody>();
    body->WakeUp();
    body->SetVelocity({0, 1.5f, -14});
    TickSeconds(1.0f);
    EXPECT_TRUE(prop.IsBroken());
    EXPECT_TRUE(prop.BrokenByPlayer());
    EXPECT_EQ(Breakable::BrokenCount(), before + 1);
    EXPECT_EQ(prop.CoinsReleased(), 2);
}

// ---- breaking sounds ----

class BreakSoundTest : public BreakableTest {
protected:
    void SetUp() override {
        BreakableTest::SetUp();
        world_->AddSystem(std::make_unique<platform::AudioSystem>(platform::AudioSystem::CreateNullBackend()));
    }
};

TEST_F(BreakSoundTest, ABreakPlaysItsMaterialsClipLouderForAHarderHit) {
    struct Case {
        BreakableDesign design;
        const char* clip;
    } cases[] = {{CrateDesign(), "BreakWood"}, {FenceDesign(4.0f), "BreakPlank"}, {SignDesign(), "BreakMetal"}};
    for (auto& c : cases) {
        float volumes[2] = {0, 0};
        const float hits[2] = {1.2f, 6.0f};  // times the threshold
        for (int i = 0; i < 2; ++i) {
            Breakable& prop = BuildBreakable(c.design, {40, 0, 20}, 0, nullptr, 5);
            auto* sound = prop.GetComponent<platform::AudioSource>();
            ASSERT_NE(sound, nullptr) << c.clip;
            ASSERT_NE(sound->clip, nullptr) << c.clip << " is a clip of the effects file";
            EXPECT_EQ(sound->clip->Name(), c.clip);
            EXPECT_GT(sound->clip->Length(), 0.2f) << c.clip;
            Tick(1);
            EXPECT_FALSE(sound->IsPlaying()) << c.clip << " before the break";
            prop.OnCollisionEnter(Hit(c.design.impulseToBreak * 0.9f, nullptr));
            Tick(1);
            EXPECT_FALSE(sound->IsPlaying()) << c.clip << " after a hit that holds";
            prop.OnCollisionEnter(Hit(c.design.impulseToBreak * hits[i], nullptr));
            Tick(1);
            ASSERT_TRUE(prop.IsBroken()) << c.clip;
            EXPECT_TRUE(sound->IsPlaying()) << c.clip << " with the break";
            volumes[i] = sound->volume;
        }
        EXPECT_GT(volumes[0], 0.3f) << c.clip << ": a bare break is still heard";
        EXPECT_LT(volumes[0], 0.5f) << c.clip;
        EXPECT_FLOAT_EQ(volumes[1], 1.0f) << c.clip;
    }
}

// The first break must not wait for its sound to be made.
TEST_F(BreakSoundTest, TheLevelsBreakingSoundsAreMadeWhenItLoads) {
    int props = 0;
    for (auto* prop : platform::World::Current().FindObjectsOfType<Breakable>()) {
        ++props;
        auto* sound = prop->GetComponent<platform::AudioSource>();
        ASSERT_NE(sound, nullptr);
        ASSERT_NE(sound->clip, nullptr);
        EXPECT_TRUE(sound->clip->HoldsSamples()) << sound->clip->Name();
    }
    EXPECT_GT(props, 0) << "level 1-1 has crates";
}

TEST(BreakSound, VolumeGrowsFromTheThresholdToFullAndStaysInRange) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    struct Case {
        float impulse, threshold, expected;
    } cases[] = {{10, 10, 0.35f},  {25, 10, 0.675f}, {40, 10, 1.0f}, {400, 10, 1.0f}, {5, 10, 0.35f},
                 {inf, 10, 1.0f},  {nan, 10, 0.35f},  {10, 0, 1.0f},  {0, 0, 0.35f},  {10, nan, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(Breakable::BreakVolume(c.impulse, c.threshold, 4.0f), c.expected, 1e-5f)
            << c.impulse << " against " << c.threshold;
}

TEST(BreakSound, AnUnknownClipNameGivesNoClipAndSaysSo) {
    platform::LogCapture log;
    EXPECT_EQ(Velk::SoundBank::EffectClip("NoSuchBreak"), nullptr);
    EXPECT_EQ(Velk::SoundBank::EffectClip("NoSuchBreak"), nullptr);
    ASSERT_EQ(log.Count(platform::LogLevel::Error), 1) << "reported once";
    EXPECT_TRUE(log.Contains("content/sound/effects.json", platform::LogLevel::Error));
    EXPECT_TRUE(log.Contains("NoSuchBreak", platform::LogLevel::Error));
    EXPECT_NE(Velk::SoundBank::EffectClip("BreakWood"), nullptr);
}

// ---- obstacle ----

TEST_F(PoolTest, TheObstacleMultiplierScalesMassesAndMotorsAndAMissingKeyLeavesThem) {
    struct Case {
        const char* flag;  // null: no key
        float mass, force, speed;
    } cases[] = {{"2", 100, 800, 90}, {nullptr, 50, 400, 45}, {"0.5", 25, 200, 22.5f}};
    for (const auto& c : cases) {
        Remote("obstacle_mass_multiplier", c.flag);
        auto& root = GameObject::Create("Gate");
        auto& arm = GameObject::Create("Arm", &root.GetTransform());
        arm.AddComponent<platform::BoxCollider>();
        auto& rb = arm.AddComponent<platform::Rigidbody>();
        rb.SetMass(50);
        rb.SetIsKinematic(true);
        auto& hinge = arm.AddComponent<platform::HingeJoint>();
        hinge.SetUseMotor(true);
        hinge.SetMotor({45, 400, false});
        root.AddComponent<Obstacle>();
        Tick(1);
        EXPECT_FLOAT_EQ(rb.Mass(), c.mass);
        EXPECT_FALSE(rb.IsKinematic());
        EXPECT_FLOAT_EQ(hinge.Motor().force, c.force);
        EXPECT_FLOAT_EQ(hinge.Motor().targetVelocity, c.speed);
        EXPECT_TRUE(hinge.AutoConfigureConnectedAnchor());
    }
}

// ---- water, train, labels, mannequins, spring ----

class WaterTest : public testing_support::LevelWorld {
protected:
    WaterBuoyancy& Pool() {
        auto& o = GameObject::Create("Water");
        o.GetTransform().SetPosition({0, 0, 0});
        auto& t = o.AddComponent<platform::BoxCollider>();
        t.SetSize({10, 1.2f, 10});
        t.SetCenter({0, 0.6f, 0});
        t.SetIsTrigger(true);
        auto& w = o.AddComponent<WaterBuoyancy>();
        w.drag = 3.0f;
        w.angularDrag = 2.0f;
        w.surfaceY = 1.2f;
        return w;
    }
    platform::Rigidbody& Body(Vector3 at, GameObject** engineOut = nullptr) {
        auto& o = GameObject::Create("Body");
        o.GetTransform().SetPosition(at);
        auto& a = GameObject::Create("Front", &o.GetTransform());
        a.AddComponent<platform::BoxCollider>().SetSize({1, 0.5f, 1});
        a.GetTransform().SetLocalPosition({0, 0, 0.6f});
        auto& b = GameObject::Create("Rear", &o.GetTransform());
        b.AddComponent<platform::BoxCollider>().SetSize({1, 0.5f, 1});
        b.GetTransform().SetLocalPosition({0, 0, -0.6f});
        auto& engine = GameObject::Create("Engine", &o.GetTransform());
        engine.SetTag("EngineDamageableObject");
        engine.AddComponent<Velk::DamageableObject>().Health = 100.0f;
        if (engineOut) *engineOut = &engine;
        auto& rb = o.AddComponent<platform::Rigidbody>();
        rb.SetMass(100);
        rb.SetUseGravity(false);
        rb.SetDrag(0.1f);
        rb.SetAngularDrag(0.05f);
        return rb;
    }
};

TEST_F(WaterTest, ABodyInTheWaterIsSlowedAndGetsItsDragBackWhenItLeaves) {
    WaterBuoyancy& w = Pool();
    platform::Rigidbody& rb = Body({0, 0.6f, -8});
    rb.SetVelocity({0, 0, 4});
    TickSeconds(1.0f);  // in, through both of its colliders
    EXPECT_EQ(w.Inside(), 1u) << "one entry per body";
    EXPECT_FLOAT_EQ(rb.Drag(), 3.0f);
    EXPECT_FLOAT_EQ(rb.AngularDrag(), 2.0f);
    EXPECT_LT(rb.Velocity().z, 3.0f);
    // Out again: carried back to the far side.
    rb.GetTransform().SetPosition({0, 0.6f, 20});
    TickSeconds(0.2f);
    EXPECT_EQ(w.Inside(), 0u);
    EXPECT_FLOAT_EQ(rb.Drag(), 0.1f);
    EXPECT_FLOAT_EQ(rb.AngularDrag(), 0.05f);
}

TEST_F(WaterTest, AnEngineUnderTheSurfaceDrownsAtTwentyAPointsSecondAndStopsAtZero) {
    Pool();
    GameObject* engine = nullptr;
    Body({0, 0.6f, 0}, &engine);
    auto* part = engine->GetComponent<Velk::DamageableObject>();
    TickSeconds(0.1f);
    const float h0 = part->Health;
    TickSeconds(1.0f);
    EXPECT_NEAR(h0 - part->Health, 20.0f, 1.0f);
    TickSeconds(6.0f);
    EXPECT_FLOAT_EQ(part->Health, 0.0f);
}

TEST_F(WaterTest, AnEngineAboveTheSurfaceKeepsItsHealth) {
    WaterBuoyancy& w = Pool();
    w.surfaceY = 0.3f;
    GameObject* engine = nullptr;
    Body({0, 0.6f, 0}, &engine);
    TickSeconds(1.0f);
    EXPECT_FLOAT_EQ(engine->GetComponent<Velk::DamageableObject>()->Health, 100.0f);
}

class TrainTest : public testing_support::LevelWorld {
protected:
    // A train on rails from x 0 to x 10 at z 0, two units a second, a second at each end.
    TrainTweener& Train(float setOffDistance = 0.0f, platform::Transform* watch = nullptr) {
        train_ = &GameObject::Create("Train").GetTransform();
        auto& a = GameObject::Create("A");
        auto& b = GameObject::Create("B");
        b.GetTransform().SetPosition({10, 0, 0});
        auto& t = train_->GetGameObject().AddComponent<TrainTweener>();
        t.trainPrefab = train_;
        t.startPoint = &a.GetTransform();
        t.endPoint = &b.GetTransform();
        t.delay = 1.0f;
        t.speed = 2.0f;
        t.setOffDistance = setOffDistance;
        t.watch = watch;
        return t;
    }
    float X() const { return train_->Position().x; }
    platform::Transform* train_ = nullptr;
};

TEST_F(TrainTest, ATrainAtTwoUnitsASecondCrossesTenUnitsInFiveSecondsWaitsAndDrivesBack) {
    TrainTweener& t = Train();
    TickSeconds(1.0f + 4.8f);
    EXPECT_EQ(t.Trips(), 0);
    EXPECT_GT(X(), 9.0f);
    TickSeconds(0.4f);
    EXPECT_EQ(t.Trips(), 1);
    EXPECT_FLOAT_EQ(X(), 10.0f);
    TickSeconds(0.7f);
    EXPECT_FLOAT_EQ(X(), 10.0f) << "waiting at the end";
    TickSeconds(0.6f);
    EXPECT_NEAR(X(), 9.0f, 0.2f) << "driving back, half a second out of the end";
    TickSeconds(4.6f);
    EXPECT_EQ(t.Trips(), 2);
    EXPECT_FLOAT_EQ(X(), 0.0f) << "back at the start";
    TickSeconds(1.5f);
    EXPECT_GT(X(), 0.0f) << "and off again";
}

TEST_F(TrainTest, TheTrainNeverJumpsAlongItsRails) {
    Train();
    float last = X(), most = 0.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        Tick(1);
        most = std::max(most, std::fabs(X() - last));
        last = X();
    }
    EXPECT_LE(most, 2.0f * kDt + 1e-3f) << "a frame's move is at most its speed times the frame";
}

TEST_F(TrainTest, WithASetOffDistanceTheTrainWaitsForTheCarsApproach) {
    auto& car = GameObject::Create("Car").GetTransform();
    car.SetPosition({0, 0, -100});
    TrainTweener& t = Train(30.0f, &car);
    struct Step {
        float carZ;
        bool setOff;
    };
    // Far off, still short of the distance, then inside it.
    for (const Step step : {Step{-100, false}, Step{-31, false}, Step{-29, true}}) {
        car.SetPosition({0, 0, step.carZ});
        TickSeconds(8.0f);
        EXPECT_EQ(t.SetOff(), step.setOff) << "car at z " << step.carZ;
        if (!step.setOff) {
            EXPECT_FLOAT_EQ(X(), 0.0f) << "car at z " << step.carZ;
        }
    }
    EXPECT_EQ(t.Trips(), 1) << "set off at once, five seconds over, a second at the end";
    EXPECT_NEAR(X(), 6.0f, 0.2f) << "two seconds on the way back";
}

// Level 1-6 as a player plays it (its own car, the computer driver): the train first
// comes onto the road as the car comes up to the crossing, and the car still finishes.
TEST_F(TrainTest, OnItsLevelTheTrainReachesTheRoadAsTheCarComesUpToTheCrossing) {
    platform::LogCapture quiet;
    constexpr float kRoadHalf = 7.0f;
    float crossingZ = 0.0f, carZWhenOnRoad = std::numeric_limits<float>::quiet_NaN();
    Game::AutopilotReport report;
    ASSERT_TRUE(Game::RunLevel(*world_, 0, 6, 90.0f, kDt, report, [&] {
        auto* train = platform::FindObjectOfType<TrainTweener>();
        Game::Controller* run = Game::Controller::Instance();
        Game::UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
        if (!train || !train->startPoint || !car || !std::isnan(carZWhenOnRoad)) return;
        crossingZ = train->startPoint->Position().z;
        for (auto* box : train->GetComponentsInChildren<platform::BoxCollider>()) {
            const float x = box->GetTransform().Position().x, half = box->Size().x * 0.5f;
            if (x + half < -kRoadHalf || x - half > kRoadHalf) continue;
            carZWhenOnRoad = car->GetTransform().Position().z;
            return;
        }
    }));
    ASSERT_FALSE(std::isnan(carZWhenOnRoad)) << "the train never came onto the road";
    // At the crossing or coming up to it; at the start of the run the train went by with
    // the car some 90 m short of it.
    EXPECT_LT(carZWhenOnRoad, crossingZ + 15.0f) << "the car was long past the crossing";
    EXPECT_GT(carZWhenOnRoad, crossingZ - 60.0f) << "the train was on the road long before the car came";
    EXPECT_TRUE(report.completed) << report.ToJson().Dump();
}

TEST(Spring, ReachesItsTargetWithoutOvershootAndReportsFinished) {
    Quellin::Spring s(1.0f, 1.0f, 1.0f, 0.0f, 0.0f);
    float last = 0.0f;
    int steps = 0;
    while (!s.IsFinished() && steps < 10000) {
        s.Update(1.0f / 60.0f);
        EXPECT_LE(s.Value(), 1.0f + 1e-6f);
        EXPECT_GE(s.Value(), last - 1e-6f);
        last = s.Value();
        ++steps;
    }
    EXPECT_TRUE(s.IsFinished());
    EXPECT_FLOAT_EQ(s.Value(), 1.0f);
    EXPECT_FLOAT_EQ(s.Velocity(), 0.0f);
    s.SetTarget(2.0f);
    EXPECT_FALSE(s.IsFinished());
}

TEST(Spring, StaysStableForAHugeStep) {
    Quellin::Spring s(5.0f, 0.2f, 1.0f, 0.0f, 0.0f);
    for (int i = 0; i < 50; ++i) s.Update(10.0f);
    EXPECT_TRUE(std::isfinite(s.Value()));
    EXPECT_NEAR(s.Value(), 1.0f, 0.01f);
}

TEST(CrossbarLabel, ShowsTheHeightWithTheOffsetAndTheUnit) {
    EXPECT_EQ(PerekladinaText::Label(4.3f, -1.8f, "m"), "2.5 m");
    EXPECT_EQ(PerekladinaText::Label(2.0f, 0.0f, "no.such.unit"), "2.0 no.such.unit");
}

TEST_F(PoolTest, ACrossbarsLabelReadsTheClearanceUnderItsBarAndFallsWithIt) {
    struct Case {
        float clearance, barY;
        const char* text;
    } cases[] = {{0.8f, 0.96f, "0.8 m"}, {1.1f, 1.26f, "1.1 m"}, {2.5f, 2.66f, "2.5 m"}, {1.0f, 3.0f, "1.0 m"}};
    for (const auto& c : cases) {
        auto& bar = GameObject::Create("Crossbar");
        bar.GetTransform().SetPosition({3, c.barY, 50});
        GameObject& label = AddCrossbarLabel(bar, c.clearance);
        Tick(2);
        auto* text = label.GetComponent<platform::TextMesh>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->Text(), c.text) << c.clearance;
        EXPECT_EQ(label.GetTransform().Parent(), &bar.GetTransform()) << "it rides on the bar";
        EXPECT_GT(label.GetTransform().Position().y, c.barY + 0.3f) << "above the bar, not inside it";
        EXPECT_LT(label.GetTransform().Position().z, 50.0f) << "on the side the cars come from";
    }
}

TEST_F(PoolTest, EveryCrossbarOfALevelCarriesItsClearance) {
    ASSERT_TRUE(StartScreen::StartLevel(1, 2));  // 2-2: one crossbar, 1.0 m
    for (int i = 0; i < 60 && !Controller::Instance(); ++i) Tick(1);
    Tick(3);
    std::vector<std::string> texts;
    for (auto* label : platform::World::Current().FindObjectsOfType<PerekladinaText>())
        if (auto* t = label->GetComponent<platform::TextMesh>()) texts.push_back(t->Text());
    EXPECT_EQ(texts, std::vector<std::string>{"1.0 m"});
}

TEST_F(PoolTest, TheSwingGateOnItsLevelSweepsItsArmAcrossTheRoad) {
    ASSERT_TRUE(StartScreen::StartLevel(1, 2));  // 2-2
    for (int i = 0; i < 60 && !Controller::Instance(); ++i) Tick(1);
    Tick(2);
    GameObject* arm = nullptr;
    for (auto* t : platform::World::Current().FindObjectsOfType<platform::Transform>())
        if (t->GetGameObject().Name() == "Gate arm") arm = &t->GetGameObject();
    ASSERT_NE(arm, nullptr) << "level 2-2 has its swing gate";
    auto* body = arm->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->IsKinematic()) << "the obstacle frees it";
    const Vector3 before = arm->GetTransform().Position();
    TickSeconds(1.0f);
    const Vector3 after = arm->GetTransform().Position();
    EXPECT_GT((after - before).Magnitude(), 1.0f) << "the motor turns it";
    EXPECT_NEAR(after.y, before.y, 0.2f) << "it turns about its upright post";
}

TEST_F(WaterTest, MannequinsStayUnlessTheRemoteSwitchRemovesThem) {
    struct Case {
        const char* flag;
        bool stays;
    } cases[] = {{nullptr, true}, {"1", true}, {"0", false}};
    for (const auto& c : cases) {
        Remote("spawn_mannequin", c.flag);
        auto& m = GameObject::Create("Mannequin");
        m.AddComponent<Mannequin>();
        platform::Ref<GameObject> ref = &m;
        Tick(2);
        EXPECT_EQ(static_cast<bool>(ref), c.stays) << (c.flag ? c.flag : "missing");
    }
}

}  // namespace

// ---- the slingshot start (level 1-3) ----

namespace {

class SlingshotTest : public testing_support::LevelWorld {
protected:
    // Opens level 1-3 (past the keyboard hint unless `keyboardHint`); `hintSeen`: not the
    // first slingshot start.
    Slingshot* Start(bool hintSeen, bool keyboardHint = false) {
        SaveController::SetIsKeyboardHelperAccepted(!keyboardHint);
        SaveController::SetIsAlreadyShownSlingshotTutorial(hintSeen);
        if (!StartScreen::StartLevel(0, 3)) return nullptr;
        for (int i = 0; i < 120; ++i) {
            Tick(1);
            Controller* c = Controller::Instance();
            if (c && c->CurrentCar() && Slingshot::Instance()) break;
        }
        Tick(3);
        return Slingshot::Instance();
    }
};

TEST_F(SlingshotTest, ThePullGrowsWithTheHoldAndSetsTheLaunchSpeed) {
    struct Case {
        float hold, pull;
    } cases[] = {{1.5f, 0.5f}, {4.5f, 1.0f}};
    for (const auto& c : cases) {
        Slingshot* s = Start(true);
        ASSERT_NE(s, nullptr);
        s->_maxShootForce = 100.0f;
        s->_maxPullTime = 3.0f;
        UpgradableCarController* car = Controller::Instance()->CurrentCar();
        ASSERT_TRUE(car->RB()->IsKinematic()) << "held in the cradle";
        s->AutoLaunch(c.hold);
        TickSeconds(c.hold + 0.2f);
        ASSERT_TRUE(s->IsShot());
        EXPECT_NEAR(s->Pull(), c.pull, 0.02f) << c.hold;
        EXPECT_NEAR(s->LaunchSpeed(), 100.0f * c.pull, 2.0f) << c.hold;
        EXPECT_LE(s->LaunchSpeed(), 100.0f);
        EXPECT_FALSE(car->RB()->IsKinematic());
        EXPECT_GT(car->GetTransform().Position().z, 3.0f) << "shot forward";
    }
}

TEST_F(SlingshotTest, LettingGoBeforeEverPullingDoesNotShoot) {
    Slingshot* s = Start(true);
    ASSERT_NE(s, nullptr);
    TickSeconds(2.0f);
    EXPECT_FALSE(s->IsShot());
    EXPECT_FLOAT_EQ(s->Pull(), 0.0f);
    EXPECT_TRUE(Controller::Instance()->CurrentCar()->RB()->IsKinematic());
}

TEST_F(SlingshotTest, TheFirstTimeTheHintShowsAndHoldsTheSlingshotUntilClosed) {
    Slingshot* s = Start(false);
    ASSERT_NE(s, nullptr);
    auto* hint = platform::FindObjectOfType<SlingshotTutorial>();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsShowing());
    EXPECT_FALSE(s->IsControlsActive);
    EXPECT_TRUE(SaveController::IsAlreadyShownSlingshotTutorial());
    hint->Close();
    EXPECT_TRUE(s->IsControlsActive);
}

TEST_F(SlingshotTest, LaterTheHintComesBackAfterFourSecondsWithoutAPull) {
    Slingshot* s = Start(true);
    ASSERT_NE(s, nullptr);
    auto* hint = platform::FindObjectOfType<SlingshotTutorial>(true);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->IsShowing());
    EXPECT_TRUE(s->IsControlsActive);
    TickSeconds(3.5f);
    EXPECT_FALSE(hint->IsShowing());
    TickSeconds(1.0f);
    EXPECT_TRUE(hint->IsShowing());
    EXPECT_FALSE(s->IsControlsActive);
}

TEST_F(SlingshotTest, ThePlayerStartingToPullRemovesTheHintForThisRun) {
    Slingshot* s = Start(true);
    ASSERT_NE(s, nullptr);
    auto* hint = platform::FindObjectOfType<SlingshotTutorial>(true);
    ASSERT_NE(hint, nullptr);
    TickSeconds(1.0f);
    s->AutoLaunch(1.0f);
    TickSeconds(5.0f);
    EXPECT_FALSE(hint->IsShowing());
    EXPECT_TRUE(s->IsShot());
}

// A driver that does not wait for the how-to (the autopilot launches while the keyboard
// hint is still up) never gets it over the road once the keyboard hint goes.
TEST_F(SlingshotTest, TheFirstHintStaysAwayWhenTheCarWasLaunchedMeanwhile) {
    Slingshot* s = Start(false, true);
    ASSERT_NE(s, nullptr);
    AdditiveUI* ui = AdditiveUI::Instance();
    ASSERT_TRUE(ui && ui->keyboardHelper && ui->keyboardHelper->GetGameObject().ActiveInHierarchy());
    s->AutoLaunch(0.5f);
    TickSeconds(1.0f);
    ASSERT_TRUE(s->IsShot());
    ui->keyboardHelper->Accept();
    TickSeconds(0.5f);
    auto* hint = platform::FindObjectOfType<SlingshotTutorial>(true);
    EXPECT_TRUE(!hint || !hint->IsShowing());
}

TEST(SlingshotCradle, SitsOneUnitBehindAndHalfAUnitAboveACarFacingForward) {
    const Vector3 at = Slingshot::CradlePosition({3, 0, 10}, {0, 0, 1}, {-1, 0, -2}, {1, 1.4f, 2});
    EXPECT_EQ(at, Vector3(3, 0.5f, 9));
}

}  // namespace

// ---- the infinite-health offer and the flag switches ----

namespace {

// An ad provider that shows at once and lets the test decide what the ad does.
class ScriptedAds final : public RuvuveroderadUra::Advertisement::IAdControllerStrategy {
public:
    int rewardsPerShow = 1;  // 0: closed early, 2: a provider that reports twice
    bool refuse = false;
    int shows = 0;
    float CurrentAdCooldown() const override { return -1.0f; }
    bool IsRewardedLoaded() const override { return !refuse; }
    platform::Event<>& OnRewardedFailed() override { return failed_; }
    void Init(float, std::function<void()> done) override {
        if (done) done();
    }
    bool ShowRewardedAd(std::function<void()> onRewarded, const std::string&) override {
        if (refuse) return false;
        ++shows;
        for (int i = 0; i < rewardsPerShow; ++i)
            if (onRewarded) onRewarded();
        return true;
    }
    bool ShowInterstitialAd(const std::string&, std::function<void()>) override { return false; }
    void ShowBanner(RuvuveroderadUra::Advertisement::BannerType) override {}
    void HideBanner() override {}
    int AdsShown() const override { return shows; }
    bool IsAdShowing() const override { return false; }

private:
    platform::Event<> failed_;
};

class OfferTest : public CoinTest {
protected:
    void TearDown() override {
        RuvuveroderadUra::Advertisement::AdController::ResetForTesting();
        CoinTest::TearDown();
    }
    ScriptedAds& Ads() {
        auto ads = std::make_unique<ScriptedAds>();
        ScriptedAds* raw = ads.get();
        RuvuveroderadUra::Advertisement::AdController::UseStrategyForTesting(std::move(ads));
        RuvuveroderadUra::Advertisement::AdController::Init();
        return *raw;
    }
    int Rewarded() const {
        int n = 0;
        for (const auto& e : platform::SimAnalytics::Instance().Events())
            if (e.name == "ads:rev_rewarded") ++n;
        return n;
    }
};

TEST_F(OfferTest, TheOfferCountsDownFromFiveAndGoes) {
    Remote("do_show_infinite_hp_reward", "1");
    InfiniteHpReward& offer = BuildInfiniteHpOffer();
    platform::Ref<InfiniteHpReward> ref = &offer;
    std::vector<int> shown;
    for (int i = 0; i < 6 * 60 && ref; ++i) {
        Tick(1);
        if (ref && (shown.empty() || shown.back() != ref->Timer())) shown.push_back(ref->Timer());
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1}));
}

TEST_F(OfferTest, WithItsSwitchOffOrMissingTheOfferIsNotShown) {
    for (const char* flag : {"0", static_cast<const char*>(nullptr)}) {
        Remote("do_show_infinite_hp_reward", flag);
        platform::Ref<InfiniteHpReward> ref = &BuildInfiniteHpOffer();
        Tick(2);
        EXPECT_FALSE(ref) << (flag ? flag : "missing");
    }
}

TEST_F(OfferTest, TheRewardGivesInfiniteHealthOnceWhateverTheAdDoes) {
    struct Case {
        int rewards;
        bool granted;
    } cases[] = {{1, true}, {2, true}, {0, false}};
    for (const auto& c : cases) {
        Remote("do_show_infinite_hp_reward", "1");
        car_->SetIsInfiniteHp(false);
        ScriptedAds& ads = Ads();
        ads.rewardsPerShow = c.rewards;
        const int before = Rewarded();
        InfiniteHpReward& offer = BuildInfiniteHpOffer();
        platform::Ref<InfiniteHpReward> ref = &offer;
        Tick(2);
        ASSERT_TRUE(ref);
        offer.Ask();
        if (ref) ref->Ask();  // a second tap
        Tick(2);
        EXPECT_EQ(car_->IsInfiniteHp(), c.granted) << c.rewards;
        EXPECT_EQ(Rewarded() - before, c.granted ? 1 : 0) << c.rewards;
        EXPECT_EQ(ads.shows, 1) << "one ad per offer";
        EXPECT_FLOAT_EQ(platform::Time::TimeScale(), 1.0f) << "the game runs on";
        TickSeconds(6.0f);
        EXPECT_FALSE(ref);
        RuvuveroderadUra::Advertisement::AdController::ResetForTesting();
    }
}

TEST_F(OfferTest, ARefusedAdLeavesTheOfferToTapAgain) {
    Remote("do_show_infinite_hp_reward", "1");
    ScriptedAds& ads = Ads();
    ads.refuse = true;
    InfiniteHpReward& offer = BuildInfiniteHpOffer();
    Tick(2);
    offer.Ask();
    EXPECT_FALSE(car_->IsInfiniteHp());
    ads.refuse = false;
    offer.Ask();
    Tick(1);
    EXPECT_TRUE(car_->IsInfiniteHp());
}

TEST_F(PoolTest, FlagSwitchesTurnTheirObjectsOffOnlyForTheirValue) {
    struct Case {
        const char* flag;
        bool active;
    } cases[] = {{"2", false}, {"1", true}, {nullptr, true}, {"two", true}};
    for (const auto& c : cases) {
        Remote("show_side_ramp", c.flag);
        auto& a = GameObject::Create("Side ramp");
        auto& b = GameObject::Create("Side ramp sign");
        auto& sw = GameObject::Create("Switch").AddComponent<DeactivateIfFlagEquals>();
        sw._flagName = "show_side_ramp";
        sw._flagValue = 2;
        sw._gameObjects = {&a, &b};
        Tick(1);
        EXPECT_EQ(a.ActiveSelf(), c.active) << (c.flag ? c.flag : "missing");
        EXPECT_EQ(b.ActiveSelf(), c.active) << (c.flag ? c.flag : "missing");
    }
    // A switch set to 0 acts when the flag is missing: it reads as 0.
    Remote("show_side_ramp", nullptr);
    auto& o = GameObject::Create("Zero");
    auto& sw = GameObject::Create("Switch").AddComponent<DeactivateIfFlagEquals>();
    sw._flagName = "show_side_ramp";
    sw._gameObjects = {&o};
    Tick(1);
    EXPECT_FALSE(o.ActiveSelf());
}

// The flags reach the player's car in a level run, never a rival's.
TEST_F(PoolTest, TheSteeringFlagsReshapeThePlayersCarSteeringOnly) {
    const float atSpeed = 22.0f;  // m/s, a key of the shipped curves
    const float authoredLimit = 0.07f, referenceLimit = 0.14f;
    const float authoredOpposite = 90.0f, referenceOpposite = 140.0f;  // at 20° off the travel
    struct Case {
        const char* limitFlag;
        const char* oppositeFlag;
        float limit, opposite;
    } cases[] = {
        {nullptr, nullptr, authoredLimit, authoredOpposite},
        {"0", "0", authoredLimit, authoredOpposite},
        {"100", nullptr, referenceLimit, authoredOpposite},
        {"50", "50", (authoredLimit + referenceLimit) / 2, (authoredOpposite + referenceOpposite) / 2},
        {"150", "-20", referenceLimit, authoredOpposite},
        {"fast", "100", authoredLimit, referenceOpposite},
    };
    for (const auto& c : cases) {
        RemoteConfig::ResetForTesting();
        if (c.limitFlag) RemoteConfig::SetFlag("controllability_at_max_speed", c.limitFlag);
        if (c.oppositeFlag) RemoteConfig::SetFlag("controllability_in_opposite_to_movement_direction", c.oppositeFlag);
        RemoteConfig::Init();
        const std::string what = std::string(c.limitFlag ? c.limitFlag : "missing") + "/" +
                                 (c.oppositeFlag ? c.oppositeFlag : "missing");
        Controller* run = StartLevel1();
        ASSERT_NE(run, nullptr) << what;
        Tick(3);
        UpgradableCarController* car = run->CurrentCar();
        ASSERT_NE(car, nullptr);
        auto* experiment = car->GetComponent<SteeringCurveExperiment>();
        ASSERT_NE(experiment, nullptr) << what;
        EXPECT_TRUE(experiment->Applied()) << what;
        EXPECT_NEAR(car->Steer.SteerLimitCurve.Evaluate(atSpeed), c.limit, 1e-4f) << what;
        EXPECT_NEAR(car->Steer.SteerChangeSpeedFromVelocity.Evaluate(20.0f), c.opposite, 1e-3f) << what;
        // The car's authored curve still holds its lower speeds: only the keys move.
        EXPECT_NEAR(car->Steer.SteerLimitCurve.Evaluate(0.0f), 1.0f, 1e-4f) << what;
        // A rival given the experiment keeps its steering.
        auto templ = UpgradableCarController::MakeTemplate("Velk86_Stock");
        ASSERT_TRUE(templ.has_value());
        GameObject& rival = platform::Instantiate(*templ, Vector3{30, 0.3f, 5}, platform::Quaternion::identity);
        auto* bot = rival.GetComponent<UpgradableCarController>();
        ASSERT_NE(bot, nullptr);
        bot->isBot = true;
        rival.AddComponent<SteeringCurveExperiment>();
        Tick(2);
        EXPECT_NEAR(bot->Steer.SteerLimitCurve.Evaluate(atSpeed), authoredLimit, 1e-4f) << what;
        EXPECT_NEAR(bot->Steer.SteerChangeSpeedFromVelocity.Evaluate(20.0f), authoredOpposite, 1e-3f) << what;
    }
}

// On the road: at 22 m/s a full right turns the front wheels by the car's
// limit there (0.07 of the 30° lock as shipped), further as the flag rises.
class SteeringFlagDrive : public car_driving::CarDriving {
protected:
    void TearDown() override { RemoteConfig::ResetForTesting(); }
};

TEST_F(SteeringFlagDrive, TheFlagTurnsTheFrontWheelsFurtherAtSpeed) {
    struct Case {
        const char* flag;
        float limit;
    } cases[] = {{nullptr, 0.07f}, {"0", 0.07f}, {"50", 0.105f}, {"100", 0.14f}};
    float x = -75.0f;
    for (const auto& c : cases) {
        Remote("controllability_at_max_speed", c.flag);
        auto& car = Spawn("Velk86_Stock", true, platform::Quaternion::identity, {x, 0.02f, 0});
        x += 50.0f;
        car.GetGameObject().AddComponent<SteeringCurveExperiment>().Apply(car);
        Run(1.0f);
        driver->throttle = 0.3f;
        Run(0.5f);
        driver->throttle = 0.0f;
        driver->steer = 1.0f;
        for (int i = 0; i < 60; ++i) {
            car_driving::HoldVelocity(car, {0, 0, 22.0f});
            world.Tick(car_driving::kStep);
        }
        const char* what = c.flag ? c.flag : "missing";
        EXPECT_NEAR(car.CurrentSteerAngle(), car.Steer.MaxSteerAngle * c.limit, 0.3f) << what;
        EXPECT_NEAR(car.SteeringWheels().front()->GetWheelCollider()->SteerAngle(), car.CurrentSteerAngle(), 1e-3f) << what;
        driver->steer = 0.0f;
    }
}

// A curve whose keys lie at other speeds than the reference's is not blended key by key.
TEST_F(PoolTest, AReferenceWithOtherKeyTimesLeavesTheCarsCurveAndWarns) {
    Remote("controllability_at_max_speed", "100");
    auto& o = GameObject::Create("Car");
    o.AddComponent<platform::Rigidbody>();
    auto& car = o.AddComponent<Velk::CarController>();
    car.Steer.SteerLimitCurve = platform::AnimationCurve({{0, 1, 0, 0}, {4, 1, 0, 0}, {6, 0.63f, 0, 0}});
    auto& experiment = GameObject::Create("Experiment").AddComponent<SteeringCurveExperiment>();
    platform::LogCapture log;
    EXPECT_FALSE(experiment.Apply(car));
    EXPECT_FLOAT_EQ(car.Steer.SteerLimitCurve.Evaluate(4.0f), 1.0f);
    EXPECT_TRUE(log.Contains("other key times", platform::LogLevel::Warning));
}

TEST(CurveExperiment, MovesTheCarsCurveTowardTheReferenceByTheClampedPercentage) {
    const platform::AnimationCurve car({{0, 1, 0, 0}, {10, 0.5f, -0.1f, -0.1f}});
    const platform::AnimationCurve ref({{0, 0.5f, 0, 0}, {10, 0.1f, -0.2f, -0.2f}});
    struct Case {
        int percent;
        float v0, v1, tangent;
    } cases[] = {{0, 1, 0.5f, -0.1f}, {50, 0.75f, 0.3f, -0.15f}, {150, 0.5f, 0.1f, -0.2f}, {-20, 1, 0.5f, -0.1f}};
    for (const auto& c : cases) {
        const auto out = BlendCurve(car, ref, c.percent);
        ASSERT_EQ(out.Length(), 2);
        EXPECT_FLOAT_EQ(out.Keys()[0].value, c.v0) << c.percent;
        EXPECT_FLOAT_EQ(out.Keys()[1].value, c.v1) << c.percent;
        EXPECT_FLOAT_EQ(out.Keys()[1].inTangent, c.tangent) << c.percent;
        EXPECT_FLOAT_EQ(out.Keys()[1].time, 10.0f);
    }
    const platform::AnimationCurve shortRef({{0, 0.5f, 0, 0}});
    EXPECT_FLOAT_EQ(BlendCurve(car, shortRef, 100).Keys()[1].value, 0.5f) << "a key the reference lacks stays";
}

}  // namespace
