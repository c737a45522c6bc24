// Made sounds are made when a device first plays them: a silent run (no
// device, no recording) and a parked car pay nothing, and a device that holds
// its own copy lets the samples go.
#include <gtest/gtest.h>

#include "game/tools/TestDriver.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "progress/SaveController.h"
#include "vehicle/CarController.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/fx/CarSFX.h"
#include "vehicle/fx/SoundBank.h"
#include "vehicle/fx/SoundSynth.h"

using namespace Velk;

namespace {

EngineSoundParams Engine(int cylinders, float rpm) {
    EngineSoundParams p;
    p.Cylinders = cylinders;
    p.Rpm = rpm;
    p.Seconds = 0.4f;
    return p;
}

ShapedSoundParams Shaped(bool loop) {
    ShapedSoundParams p;
    p.Seconds = 0.3f;
    p.Loop = loop;
    p.Tones = {{440.0f, 0.0f, 1.0f, 0.0f}};
    return p;
}

}  // namespace

TEST(DeferredClip, LengthIsKnownBeforeAndTheSamplesAreTheSameEachTimeTheyAreMade) {
    struct Case {
        const char* name;
        ClipPtr clip;
        std::vector<float> direct;
    };
    const Case cases[] = {
        {"four-cylinder loop", SoundSynth::EngineLoop("4", Engine(4, 3000)), SoundSynth::EngineSamples(Engine(4, 3000))},
        {"V8 loop at odd revs", SoundSynth::EngineLoop("8", Engine(8, 1234)), SoundSynth::EngineSamples(Engine(8, 1234))},
        {"looped effect", SoundSynth::Shaped("wind", Shaped(true)), SoundSynth::ShapedSamples(Shaped(true))},
        {"one-shot effect", SoundSynth::Shaped("hit", Shaped(false)), SoundSynth::ShapedSamples(Shaped(false))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.clip);
        EXPECT_FALSE(c.clip->HoldsSamples()) << "nothing is made up front";
        EXPECT_EQ(static_cast<std::size_t>(c.clip->Frames()), c.direct.size());
        EXPECT_FLOAT_EQ(c.clip->Length(), static_cast<float>(c.direct.size()) / SoundSynth::kFrequency);
        const int before = SoundSynth::ClipsMade();
        EXPECT_EQ(c.clip->Samples(), c.direct);
        EXPECT_TRUE(c.clip->HoldsSamples());
        c.clip->Samples();
        EXPECT_EQ(SoundSynth::ClipsMade(), before + 1) << "made once while held";
        c.clip->ReleaseSamples();
        EXPECT_FALSE(c.clip->HoldsSamples());
        EXPECT_EQ(c.clip->Frames(), static_cast<int>(c.direct.size())) << "the length stays after letting go";
        EXPECT_EQ(c.clip->Samples(), c.direct) << "made again, the same bytes";
    }
}

TEST(DeferredClip, AMakerThatBreaksItsPromiseKeepsTheLengthAndClampsBadNumbers) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto shortClip = platform::AudioClip::CreateDeferred("short", 1, 48000, 4, [=] { return std::vector<float>{0.5f, nan}; });
    auto longClip = platform::AudioClip::CreateDeferred("long", 1, 48000, 2, [] { return std::vector<float>{3.0f, -0.25f, 1.0f}; });
    ASSERT_TRUE(shortClip && longClip);
    EXPECT_EQ(shortClip->Samples(), (std::vector<float>{0.5f, 0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(longClip->Samples(), (std::vector<float>{1.0f, -0.25f}));
    EXPECT_EQ(platform::AudioClip::CreateDeferred("none", 1, 48000, 4, nullptr), nullptr);
    EXPECT_EQ(platform::AudioClip::CreateDeferred("negative", 1, 48000, -1, [] { return std::vector<float>{}; }), nullptr);
    // A clip given its samples keeps them: it could not make them again.
    auto held = platform::AudioClip::Create("held", 1, 48000, {0.1f, 0.2f});
    held->ReleaseSamples();
    EXPECT_EQ(held->Samples().size(), 2u);
}

struct CarSoundRun : ::testing::Test {
    CarSoundRun() {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
    }
    ~CarSoundRun() override { platform::Time::Reset(); }

    // A car on a plane at full throttle for `seconds`, heard through `backend`.
    static std::shared_ptr<const CarSoundSet> Drive(std::unique_ptr<platform::AudioBackend> backend, float seconds) {
        platform::World world;
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        auto& audio = world.AddSystem(std::make_unique<platform::AudioSystem>(std::move(backend)));
        auto& ground = platform::GameObject::Create("Ground");
        ground.GetTransform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<platform::BoxCollider>().SetSize({400, 1, 400});
        platform::GameObject::Create("Ears").AddComponent<platform::AudioListener>();
        auto t = CarTemplates::Make("Van");
        EXPECT_TRUE(t);
        if (!t) return nullptr;
        auto& root = platform::Instantiate(*t, {0, 0.2f, 0}, platform::Quaternion::identity);
        auto* car = root.GetComponent<CarController>();
        auto& driver = root.AddComponent<Game::TestDriver>();
        car->CarControl = &driver;
        driver.throttle = 1.0f;
        car->StartEngine();
        std::vector<float> mix(2 * 960);
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            world.Tick(0.02f);
            if (audio.Backend().Name() != std::string("null")) platform::AudioSystem::RenderLoopback(audio.Backend(), mix.data(), 960);
        }
        EXPECT_TRUE(car->EngineIsOn());
        return SoundBank::ForCar("Van");
    }
};

TEST_F(CarSoundRun, ASilentRunMakesNoSamplesAndADeviceLetsThemGoOnceItHasThem) {
    const int before = SoundSynth::ClipsMade();
    auto set = Drive(platform::AudioSystem::CreateNullBackend(), 3.0f);
    ASSERT_TRUE(set);
    ASSERT_FALSE(set->EngineLoops.empty());
    EXPECT_EQ(SoundSynth::ClipsMade(), before) << "the null backend keeps time from lengths alone";
    for (const auto& loop : set->EngineLoops) EXPECT_FALSE(loop->HoldsSamples());

    auto loopback = platform::AudioSystem::CreateLoopbackBackend(48000);
    if (!loopback) GTEST_SKIP() << "no OpenAL loopback device here";
    Drive(std::move(loopback), 3.0f);
    EXPECT_GT(SoundSynth::ClipsMade(), before) << "the device asked for the engine";
    EXPECT_TRUE(set->EngineLoops.front()->backendData) << "the low loop plays from the start";
    for (const auto& loop : set->EngineLoops) EXPECT_FALSE(loop->HoldsSamples()) << "the device keeps its own copy";
}
