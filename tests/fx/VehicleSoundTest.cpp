#include <gtest/gtest.h>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "progress/SaveController.h"
#include "vehicle/CarController.h"
#include "vehicle/fx/CarSFX.h"

using namespace Velk;
using platform::AudioSource;
using platform::GameObject;
using platform::Vector3;

namespace {

ClipPtr Clip(const char* name, float seconds = 0.5f) {
    return platform::AudioClip::Create(name, 1, 48000, std::vector<float>(static_cast<std::size_t>(seconds * 48000), 0.1f));
}

ColissionEvent Event(ClipPtr clip, std::int32_t mask, float min, float max) {
    ColissionEvent e;
    e.AudioClip = std::move(clip);
    e.CollisionMask = mask;
    e.MinMagnitudeCollision = min;
    e.MaxMagnitudeCollision = max;
    return e;
}

struct SoundFixture : ::testing::Test {
    platform::World world;
    platform::AudioSystem& audio = world.AddSystem(std::make_unique<platform::AudioSystem>(platform::AudioSystem::CreateNullBackend()));
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    CarController* car = nullptr;
    CarSFX* sfx = nullptr;

    SoundFixture() {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
    }
    ~SoundFixture() override { platform::Time::Reset(); }

    AudioSource& Source(GameObject& parent, const char* name, ClipPtr clip = nullptr) {
        auto& s = GameObject::Create(name, &parent.GetTransform()).AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.loop = true;
        s.clip = std::move(clip);
        return s;
    }

    // A floating car with a sound component; `configure` fills it in before it starts.
    template <typename F>
    void MakeCar(F configure) {
        auto& o = GameObject::Create("Car");
        auto& body = o.AddComponent<platform::Rigidbody>();
        body.SetMass(1200);
        body.SetUseGravity(false);
        o.AddComponent<platform::BoxCollider>().SetSize({1.8f, 1.4f, 4.4f});
        car = &o.AddComponent<CarController>();
        car->VehicleName = "Car";
        auto& holder = GameObject::Create("Sound", &o.GetTransform());
        sfx = &holder.AddComponent<CarSFX>();
        sfx->OtherEffectsSource = &Source(holder, "Other");
        sfx->WheelsEffectSourceRef = &Source(holder, "Wheels");
        sfx->FrictionEffectSourceRef = &Source(holder, "Friction");
        configure(*sfx, holder);
        Frame();
    }
    void Frame(float dt = 0.02f) { world.Tick(dt); }
    std::size_t Shots() const { return sfx->OtherEffectsSource->oneShots.size(); }
    float LastShotScale() const { return sfx->OtherEffectsSource->oneShots.back().scale; }
    platform::Collision Hit(float speed, int layer) {
        platform::Collision c;
        c.relativeVelocity = {0, 0, -speed};
        c.layer = layer;
        return c;
    }
};

}  // namespace

TEST(VehicleSound, EventChoiceByLayerAndStrength) {
    const auto soft = Clip("soft"), light = Clip("light"), heavy = Clip("heavy");
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<ColissionEvent> events{Event(soft, 1 << 11, 0, 12), Event(light, -1, 0, 5), Event(heavy, -1, 5, inf)};
    struct Case {
        int layer;
        float m;
        const platform::AudioClip* clip;
    };
    for (Case c : {Case{11, 3, soft.get()}, Case{11, 11.9f, soft.get()}, Case{11, 12, heavy.get()}, Case{0, 0, light.get()},
                   Case{0, 4.99f, light.get()}, Case{0, 5, heavy.get()}, Case{6, 500, heavy.get()}}) {
        const ColissionEvent* e = VehicleSFX::FindEvent(events, c.layer, c.m);
        ASSERT_NE(e, nullptr) << "layer " << c.layer << " strength " << c.m;
        EXPECT_EQ(e->AudioClip.get(), c.clip) << "layer " << c.layer << " strength " << c.m;
    }
    // Nothing matches below a range that starts above zero.
    const std::vector<ColissionEvent> only{Event(heavy, -1, 5, 10)};
    EXPECT_EQ(VehicleSFX::FindEvent(only, 0, 4), nullptr);
    EXPECT_EQ(VehicleSFX::FindEvent(only, 0, 10), nullptr);
    EXPECT_FLOAT_EQ(VehicleSFX::ImpactVolume(10, 20), 0.5f);
    EXPECT_FLOAT_EQ(VehicleSFX::ImpactVolume(10, 100), 0.25f);  // dividers are capped at 40
    EXPECT_FLOAT_EQ(VehicleSFX::ImpactVolume(30, 20), 1.0f);
}

TEST_F(SoundFixture, ImpactsAreRateLimitedAndFallBackToTheDefault) {
    const auto def = Clip("default"), wall = Clip("wall");
    MakeCar([&](CarSFX& s, GameObject&) {
        s.DefaultCollisionClip = def;
        s.CollisionEvents = {Event(wall, 1 << 3, 0, 50)};
    });
    car->CollisionAction.Invoke(car, Hit(10, 0));
    ASSERT_EQ(Shots(), 1u);
    EXPECT_FLOAT_EQ(LastShotScale(), 0.5f);  // strength 10 over the default divider 20
    Frame(0.05f);
    car->CollisionAction.Invoke(car, Hit(10, 3));
    EXPECT_EQ(Shots(), 1u) << "a second impact 0.05 s later plays nothing";
    Frame(0.06f);
    car->CollisionAction.Invoke(car, Hit(10, 3));
    ASSERT_EQ(Shots(), 2u);
    EXPECT_FLOAT_EQ(LastShotScale(), 0.25f);  // the event's own maximum (50) divides, capped at 40
}

TEST_F(SoundFixture, ScrapesNeedRealRubbing) {
    const auto scrape = Clip("scrape");
    MakeCar([&](CarSFX& s, GameObject&) { s.DefaultFrictionClip = scrape; });
    auto& other = GameObject::Create("Other car");
    auto& otherBody = other.AddComponent<platform::Rigidbody>();
    otherBody.SetUseGravity(false);
    car->RB()->SetVelocity({0, 0, 10});
    Frame();
    platform::Collision rub;
    rub.rigidbody = &otherBody;
    otherBody.SetVelocity({0, 0, 7});  // 3 m/s apart
    rub.relativeVelocity = {0, 0, -3};
    car->CollisionStayAction.Invoke(car, rub);
    EXPECT_EQ(sfx->FrictionSounds().count(scrape.get()), 0u);
    otherBody.SetVelocity({0, 0, 4});  // 6 m/s apart
    rub.relativeVelocity = {0, 0, -6};
    car->CollisionStayAction.Invoke(car, rub);
    ASSERT_EQ(sfx->FrictionSounds().count(scrape.get()), 1u);
    EXPECT_TRUE(sfx->FrictionSounds().at(scrape.get()).Source->IsPlaying());
    // It fades out over PlayFrictionTime after the last contact, then stops.
    Frame(0.25f);
    EXPECT_GT(sfx->FrictionSounds().at(scrape.get()).Source->volume, 0.0f);
    for (int i = 0; i < 20; ++i) Frame(0.05f);
    EXPECT_FALSE(sfx->FrictionSounds().at(scrape.get()).Source->IsPlaying());
}

TEST_F(SoundFixture, ShardsHaveACoolDownPerType) {
    MakeCar([&](CarSFX& s, GameObject&) {
        s.EasyShardsClip = Clip("easy");
        s.MediumShardsClip = Clip("medium");
    });
    auto shots = [] {
        int n = 0;
        for (auto* s : AudioSource::All())
            if (s->GetGameObject().Name() == "One shot audio") ++n;
        return n;
    };
    sfx->PlayGlassShards(GlassShardsType::Medium, Vector3::zero);
    sfx->PlayGlassShards(GlassShardsType::Medium, Vector3::zero);
    EXPECT_EQ(shots(), 1);
    sfx->PlayGlassShards(GlassShardsType::Easy, Vector3::zero);
    sfx->PlayGlassShards(GlassShardsType::None, Vector3::zero);
    sfx->PlayGlassShards(GlassShardsType::Hard, Vector3::zero);  // no clip set
    EXPECT_EQ(shots(), 2);
}

// Breaking glass of the car itself is heard: each pane sounds its own kind.
TEST_F(SoundFixture, BreakingWindowsOfTheCarPlayTheirShards) {
    GlassDO* windscreen = nullptr;
    GlassDO* lamp = nullptr;
    MakeCar([&](CarSFX& s, GameObject&) {
        s.EasyShardsClip = Clip("easy");
        s.HardShardsClip = Clip("hard");
        auto& body = car->GetGameObject();
        windscreen = &GameObject::Create("Windscreen", &body.GetTransform()).AddComponent<GlassDO>();
        windscreen->SoundShardsType = GlassShardsType::Hard;
        lamp = &GameObject::Create("Lamp", &body.GetTransform()).AddComponent<GlassDO>();
        lamp->SoundShardsType = GlassShardsType::Easy;
    });
    auto shots = [](const char* clip) {
        int n = 0;
        for (auto* s : AudioSource::All())
            if (s->GetGameObject().Name() == "One shot audio" && s->clip && s->clip->Name() == clip) ++n;
        return n;
    };
    EXPECT_EQ(shots("hard"), 0);
    windscreen->Kill();
    EXPECT_EQ(shots("hard"), 1);
    lamp->Kill();
    EXPECT_EQ(shots("easy"), 1);
}

TEST_F(SoundFixture, SetVolumeIsClamped) {
    MakeCar([](CarSFX&, GameObject&) {});
    for (auto [asked, want] : {std::pair{2.0f, 1.0f}, {-1.0f, 0.0f}, {0.3f, 0.3f}}) {
        sfx->SetVolume(asked);
        for (auto* s : {sfx->OtherEffectsSource.Get(), sfx->WheelsEffectSourceRef.Get(), sfx->FrictionEffectSourceRef.Get()})
            EXPECT_FLOAT_EQ(s->volume, want) << "asked " << asked;
    }
}

TEST_F(SoundFixture, ThreeLoopsAreMadeAndSilentWhileTheEngineIsOff) {
    MakeCar([&](CarSFX& s, GameObject& holder) {
        s.LowEngineClip = Clip("low");
        s.MediumEngineClip = Clip("medium");
        s.HighEngineClip = Clip("high");
        s.CoastVolume = 1.0f;
        s.EngineSourceRef = &Source(holder, "Engine", s.LowEngineClip);
    });
    ASSERT_EQ(sfx->EngineSources().size(), 3u);
    EXPECT_EQ(sfx->EngineSources()[2]->GetGameObject().Name(), "Engine source (2)");
    EXPECT_EQ(sfx->EngineSourcesRanges(), (std::vector<float>{0.3f, 0.6f, 1.0f}));
    for (auto& s : sfx->EngineSources()) EXPECT_FLOAT_EQ(s->pitch, 0.0f) << "silent while the engine is off";
}

// A car whose sound has no engine loops: nothing may reach for a source
// that was destroyed or never set.
TEST_F(SoundFixture, NoEngineClipsTouchNoMissingSource) {
    AudioSource* bare = nullptr;
    MakeCar([&](CarSFX& s, GameObject& holder) { s.EngineSourceRef = bare = &Source(holder, "Engine"); });
    EXPECT_TRUE(sfx->EngineSources().empty());
    EXPECT_FALSE(sfx->EngineSourceRef) << "a source with nothing to play is let go";
    car->StartEngine();
    for (int i = 0; i < 60; ++i) Frame();
    ASSERT_TRUE(car->EngineIsOn());
    car->StopEngine();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(bare->IsPlaying());
    EXPECT_FLOAT_EQ(bare->pitch, 1.0f) << "the engine step left the clip-less source alone";

    // With a clip of its own, the template source is the engine and follows the revs.
    MakeCar([&](CarSFX& s, GameObject& holder) { s.EngineSourceRef = &Source(holder, "Engine", Clip("own")); });
    ASSERT_TRUE(sfx->EngineSourceRef);
    EXPECT_FLOAT_EQ(sfx->EngineSourceRef->pitch, 0.0f);
    car->StartEngine();
    for (int i = 0; i < 100 && !car->EngineIsOn(); ++i) Frame();
    ASSERT_TRUE(car->EngineIsOn());
    Frame();
    EXPECT_GE(sfx->EngineSourceRef->pitch, sfx->MinEnginePitch - 1e-4f);
}

// A stopped engine winds down, follows the car's fade while it does, and
// then stops its source instead of crawling through it at a near-zero pitch
// (which plays as a deep rumble).
TEST_F(SoundFixture, StoppedEngineWindsDownFadesAndFallsSilent) {
    MakeCar([&](CarSFX& s, GameObject& holder) {
        s.LowEngineClip = Clip("low");
        s.MediumEngineClip = Clip("medium");
        s.HighEngineClip = Clip("high");
        s.EngineSourceRef = &Source(holder, "Engine", s.LowEngineClip);
    });
    car->StartEngine();
    for (int i = 0; i < 100 && !car->EngineIsOn(); ++i) Frame();
    ASSERT_TRUE(car->EngineIsOn());
    Frame();
    AudioSource& low = *sfx->EngineSources()[0];
    ASSERT_TRUE(low.IsPlaying());
    car->StopEngine();
    sfx->SetVolume(0.5f);
    Frame();
    EXPECT_TRUE(low.IsPlaying()) << "winding down, not cut off";
    EXPECT_LE(low.volume, 0.5f + 1e-5f) << "the fade of the whole car reaches the engine";
    for (int i = 0; i < 150; ++i) Frame();
    EXPECT_FALSE(low.IsPlaying());
    for (std::size_t i = 1; i < sfx->EngineSources().size(); ++i) EXPECT_FALSE(sfx->EngineSources()[i]->IsPlaying());
}

// The player's car hands the listener over and takes it back in one frame
// (a level restart): it must still hear once the frame is over.
TEST_F(SoundFixture, ListenerTakenBackInTheFrameItWasRemovedStaysOn) {
    MakeCar([](CarSFX&, GameObject&) {});
    sfx->AddStudioListiner();
    Frame();
    ASSERT_EQ(platform::AudioListener::Active(), car->GetGameObject().GetComponent<platform::AudioListener>());
    sfx->RemoveStudioListiner();
    EXPECT_EQ(platform::AudioListener::Active(), nullptr) << "off at once";
    sfx->AddStudioListiner();
    Frame();
    auto* active = platform::AudioListener::Active();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(&active->GetGameObject(), &car->GetGameObject());
    sfx->RemoveStudioListiner();
    Frame();
    EXPECT_EQ(platform::AudioListener::Active(), nullptr);
}
