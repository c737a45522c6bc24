#include <gtest/gtest.h>

#include "progress/SaveController.h"
#include "game/tools/TestDriver.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "vehicle/CarController.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/fx/CarLighting.h"
#include "vehicle/fx/CarVFX.h"

using namespace Velk;
using platform::GameObject;
using TS = CarLighting::TurnsStates;

namespace {

struct LightFixture : ::testing::Test {
    platform::World world;
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());

    LightFixture() {
        platform::Time::Reset();
        platform::Preferences::UseInMemory();
        Game::SaveController::SetIsKeyboardHelperAccepted(true);
    }
    ~LightFixture() override { platform::Time::Reset(); }

    struct Car {
        CarController* car;
        CarLighting* lighting;
        Game::TestDriver* driver;
        std::map<CarLightType, LightObject*> lamps;
    };

    LightObject& Lamp(GameObject& parent, CarLightType type, bool soft = false) {
        auto& go = GameObject::Create("Lamp", &parent.GetTransform());
        go.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({0.2f, 0.1f, 0.05f}));
        go.AddComponent<platform::MeshRenderer>().SetSharedMaterial(platform::Material::Create(platform::ShaderKind::Lit));
        auto& lamp = go.AddComponent<LightObject>();
        lamp.CarLightType = type;
        lamp.IsSoftSwitch = soft;
        lamp.OnLightMaterial = platform::Material::Create(platform::ShaderKind::Emissive);
        lamp.Health = 2.0f;
        return lamp;
    }

    Car MakeCar(const char* name = "Car") {
        auto& o = GameObject::Create(name);
        auto& body = o.AddComponent<platform::Rigidbody>();
        body.SetMass(1200);
        body.SetUseGravity(false);
        o.AddComponent<platform::BoxCollider>().SetSize({1.8f, 1.4f, 4.4f});
        Car c;
        c.car = &o.AddComponent<CarController>();
        c.driver = &o.AddComponent<Game::TestDriver>();
        c.car->CarControl = c.driver;
        for (CarLightType t : {CarLightType::Main, CarLightType::Brake, CarLightType::Reverse, CarLightType::TurnLeft,
                               CarLightType::TurnRight})
            c.lamps[t] = &Lamp(o, t);
        c.lighting = &o.AddComponent<CarLighting>();
        Frame();
        return c;
    }
    void Frame(float dt = 0.02f) { world.Tick(dt); }
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.02f) Frame();
    }
    void StartEngine(Car& c) {
        c.car->StartEngine();
        for (int i = 0; i < 100 && !c.car->EngineIsOn(); ++i) Frame();
        ASSERT_TRUE(c.car->EngineIsOn());
    }
};

}  // namespace

TEST_F(LightFixture, BrakeLampsFollowThePedal) {
    Car c = MakeCar();
    // Parked before the first start the car holds itself on the brakes.
    EXPECT_TRUE(c.lamps[CarLightType::Brake]->LightIsOn());
    StartEngine(c);
    Frame();
    EXPECT_FALSE(c.lamps[CarLightType::Brake]->LightIsOn());
    // A manual gearbox, so the pedal brakes instead of selecting reverse at a standstill.
    c.car->Gearbox.AutomaticGearBox = false;
    c.driver->brake = 0.6f;
    Frame();
    Frame();
    EXPECT_TRUE(c.lighting->InBrake());
    EXPECT_TRUE(c.lamps[CarLightType::Brake]->LightIsOn());
    c.driver->brake = 0.0f;
    Frame();
    Frame();
    EXPECT_FALSE(c.lamps[CarLightType::Brake]->LightIsOn());
}

TEST_F(LightFixture, ReverseLampsFollowTheGearOnlyWithTheEngineRunning) {
    Car c = MakeCar();
    int raised = 0;
    c.lighting->OnSetActiveLight.Subscribe([&](CarLightType t, bool) { raised += t == CarLightType::Reverse; });
    c.car->SetCurrentGear(-1);
    EXPECT_FALSE(c.lamps[CarLightType::Reverse]->LightIsOn()) << "engine off";
    EXPECT_EQ(raised, 0);
    c.car->SetCurrentGear(0);
    StartEngine(c);
    c.car->SetCurrentGear(-1);
    EXPECT_TRUE(c.lamps[CarLightType::Reverse]->LightIsOn());
    EXPECT_EQ(raised, 1);
    c.car->SetCurrentGear(1);
    EXPECT_FALSE(c.lamps[CarLightType::Reverse]->LightIsOn());
}

// Blinking at the set half period; the same command twice stops it; another switches side.
TEST_F(LightFixture, IndicatorsAndHazardsBlinkAndToggle) {
    Car c = MakeCar();
    c.lighting->TurnsSwitchHalfRepeatTime = 0.3f;
    LightObject* left = c.lamps[CarLightType::TurnLeft];
    LightObject* right = c.lamps[CarLightType::TurnRight];
    c.lighting->TurnsEnable(TS::Left);
    EXPECT_TRUE(left->LightIsOn());
    EXPECT_FALSE(right->LightIsOn());
    // Sampled mid-phase: on for 0.3 s, off for 0.3 s.
    std::vector<bool> seen;
    Run(0.15f);
    for (int i = 0; i < 6; ++i) {
        seen.push_back(left->LightIsOn());
        Run(0.3f);
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true, false, true, false}));
    c.lighting->TurnsEnable(TS::Left);
    EXPECT_EQ(c.lighting->CurrentTurnsState(), TS::Off);
    Run(1.0f);
    EXPECT_FALSE(left->LightIsOn());

    c.lighting->TurnsEnable(TS::Left);
    c.lighting->TurnsEnable(TS::Right);
    EXPECT_FALSE(left->LightIsOn());
    EXPECT_TRUE(right->LightIsOn());
    c.lighting->TurnsEnable(TS::Alarm);
    EXPECT_TRUE(left->LightIsOn());
    EXPECT_TRUE(right->LightIsOn());
    Run(0.4f);
    EXPECT_FALSE(left->LightIsOn());
    EXPECT_FALSE(right->LightIsOn());
    c.lighting->SwithOffAllLights();
    Run(1.0f);
    EXPECT_FALSE(left->LightIsOn() || right->LightIsOn());
}

TEST_F(LightFixture, CommandsMirrorToATrailer) {
    Car car = MakeCar("Car");
    Car trailer = MakeCar("Trailer");
    car.lighting->AdditionalLighting = trailer.lighting;
    StartEngine(car);
    std::vector<std::pair<CarLightType, bool>> events;
    trailer.lighting->OnSetActiveLight.Subscribe([&](CarLightType t, bool on) { events.push_back({t, on}); });
    car.lighting->SwitchMainLights();
    EXPECT_TRUE(trailer.lamps[CarLightType::Main]->LightIsOn());
    car.lighting->SetActiveBrake(true);
    EXPECT_TRUE(trailer.lamps[CarLightType::Brake]->LightIsOn());
    car.car->SetCurrentGear(-1);
    EXPECT_TRUE(trailer.lamps[CarLightType::Reverse]->LightIsOn());
    car.lighting->TurnsEnable(TS::Right);
    EXPECT_TRUE(trailer.lamps[CarLightType::TurnRight]->LightIsOn());
    EXPECT_EQ(trailer.lighting->CurrentTurnsState(), TS::Right);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0], (std::pair{CarLightType::Main, true}));
    EXPECT_EQ(events[3], (std::pair{CarLightType::TurnRight, true}));
    // A chain that loops back on itself still ends.
    trailer.lighting->AdditionalLighting = car.lighting;
    car.lighting->SetActiveMainLights(false);
    EXPECT_FALSE(trailer.lamps[CarLightType::Main]->LightIsOn());
}

// A broken lamp stays dark whatever it is told; a repair shows what it was last told.
TEST_F(LightFixture, BrokenLampStaysDarkAndComesBackInItsState) {
    for (bool soft : {false, true}) {
        SCOPED_TRACE(soft ? "soft lamp" : "hard lamp");
        auto& holder = GameObject::Create("Holder");
        LightObject& lamp = Lamp(holder, CarLightType::Main, soft);
        auto& beam = GameObject::Create("Beam", &lamp.GetTransform()).AddComponent<platform::Light>();
        lamp.LightGO = &beam;
        lamp.TryInitSoftSwitch();
        Frame();
        lamp.Switch(true, true);
        EXPECT_TRUE(lamp.LightIsOn());
        lamp.Kill();
        EXPECT_FALSE(lamp.LightIsOn());
        EXPECT_FALSE(beam.GetGameObject().ActiveInHierarchy());
        lamp.Switch(true, false);
        EXPECT_FALSE(lamp.LightIsOn());
        lamp.RestoreObject();
        Run(0.5f);
        EXPECT_TRUE(lamp.LightIsOn());
        EXPECT_TRUE(beam.GetGameObject().ActiveInHierarchy());
        if (!soft) {
            EXPECT_EQ(lamp.Materials()[0], lamp.OnLightMaterial);
        }

        // Switched off while broken: comes back dark.
        lamp.Kill();
        lamp.Switch(false, false);
        lamp.RestoreObject();
        Run(0.5f);
        EXPECT_FALSE(lamp.LightIsOn());
        EXPECT_FALSE(beam.GetGameObject().ActiveInHierarchy());
    }
}

TEST(EngineSmoke, ShowsByHealth) {
    struct Case {
        float p;
        bool at75, at50, at25;
    };
    for (Case c : {Case{1.0f, false, false, false}, Case{0.76f, false, false, false}, Case{0.75f, true, false, false},
                   Case{0.6f, true, false, false}, Case{0.5f, false, true, false}, Case{0.3f, false, true, false},
                   Case{0.25f, false, true, true}, Case{0.2f, false, true, true}, Case{0.0f, false, true, true}}) {
        const auto s = CarVFX::SmokesFor(c.p);
        EXPECT_EQ(s.at75, c.at75) << c.p;
        EXPECT_EQ(s.at50, c.at50) << c.p;
        EXPECT_EQ(s.at25, c.at25) << c.p;
    }
}
