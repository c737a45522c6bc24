#include <gtest/gtest.h>

#include <cmath>

#include "game/tools/TestDriver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/World.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "vehicle/CarController.h"
#include "vehicle/Settings.h"
#include "vehicle/Wheel.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/ui/CarStateUI.h"

using platform::Color;
using Velk::CarStateUI;
using Velk::RpmState;

TEST(DashboardReadout, SpeedRoundsHalvesToEven) {
    struct Case {
        float speed;
        const char* shown;
    };
    const Case cases[] = {{10.5f, "10"}, {11.5f, "12"}, {11.49f, "11"}, {0, "0"}, {-3.2f, "-3"}, {std::nanf(""), "0"}};
    for (const Case& c : cases) EXPECT_EQ(CarStateUI::SpeedText(c.speed), c.shown) << c.speed;
}

TEST(DashboardReadout, GearLetters) {
    EXPECT_EQ(CarStateUI::GearText(-1), "R");
    EXPECT_EQ(CarStateUI::GearText(0), "N");
    EXPECT_EQ(CarStateUI::GearText(3), "3");
}

TEST(DashboardReadout, RevColourThresholdsBelowTheCutOff) {
    struct Case {
        float rpm;
        RpmState state;
    };
    const Case cases[] = {{800, RpmState::Low},      {5300, RpmState::Low},     {5301, RpmState::Medium},
                          {6500, RpmState::Medium},  {6501, RpmState::High},    {7200, RpmState::High}};
    for (const Case& c : cases) EXPECT_EQ(CarStateUI::RpmStateFor(c.rpm, 6800), c.state) << c.rpm;
}

TEST(DashboardReadout, PartColourFollowsHealth) {
    const Color full{0, 1, 0, 1}, high{1, 1, 0, 1}, low{1, 0, 0, 1}, dead{0.2f, 0.2f, 0.2f, 1};
    EXPECT_EQ(CarStateUI::PartColor(1.0f, full, high, low, dead), full);
    EXPECT_EQ(CarStateUI::PartColor(0.5f, full, high, low, dead), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(CarStateUI::PartColor(0.0f, full, high, low, dead), dead);
    EXPECT_EQ(CarStateUI::PartColor(std::nanf(""), full, high, low, dead), dead);
}

TEST(DashboardReadout, LampsLightAtOnceAndFadeAtTenPerSecond) {
    EXPECT_FLOAT_EQ(CarStateUI::LampAlpha(0.0f, true, 0.02f), 1.0f);
    EXPECT_FLOAT_EQ(CarStateUI::LampAlpha(1.0f, false, 0.05f), 0.5f);
    EXPECT_FLOAT_EQ(CarStateUI::LampAlpha(0.05f, false, 0.05f), 0.0f);
}

namespace {

class Dashboard : public ::testing::Test {
protected:
    void SetUp() override {
        platform::DataAssets::SetContentRoot(CRUMPLE_CONTENT_DIR);
        platform::Preferences::UseInMemory();
        world.AddSystem(std::make_unique<platform::PhysicsWorld>());
        auto& g = platform::GameObject::Create("Ground");
        g.GetTransform().SetPosition({0, -0.5f, 0});
        g.AddComponent<platform::BoxCollider>().SetSize({200, 1, 400});
    }
    void TearDown() override { Velk::B::GameSettings().EnumMeasurementSystem = Velk::MeasurementSystem::KM; }

    Velk::CarController& Spawn(float x = 0) {
        auto t = Velk::CarTemplates::Make("Velk86_Stock", {true, false});
        EXPECT_TRUE(t.has_value());
        auto& root = platform::Instantiate(*t, {x, 0.02f, 0}, platform::Quaternion::identity);
        auto* car = root.GetComponent<Velk::CarController>();
        car->CarControl = &root.AddComponent<Game::TestDriver>();
        return *car;
    }

    platform::Image& Icon(const char* name) {
        auto& img = platform::CreateUIObject(name, &canvas).GetGameObject().AddComponent<platform::Image>();
        return img;
    }

    CarStateUI& Hud() {
        auto& go = platform::GameObject::Create("Hud");
        go.SetActive(false);
        auto& hud = go.AddComponent<CarStateUI>();
        hud.CurrentSpeedText = &platform::CreateUIObject("Speed", &canvas).GetGameObject().AddComponent<platform::Text>();
        hud.MeasurementUnits = &platform::CreateUIObject("Unit", &canvas).GetGameObject().AddComponent<platform::Text>();
        hud.CurrentGearText = &platform::CreateUIObject("Gear", &canvas).GetGameObject().AddComponent<platform::Text>();
        hud.HandbrakeIcon = &Icon("Hand brake lamp");
        hud.ABSIcon = &Icon("ABS lamp");
        hud.TCSIcon = &Icon("TCS lamp");
        auto& diagram = platform::CreateUIObject("Wheels", &canvas);
        hud.WheelImageRef = &platform::CreateUIObject("Wheel", &diagram).GetGameObject().AddComponent<platform::Image>();
        hud.EngineImage = &Icon("Engine");
        hud.TurboStateGO = &Icon("Turbo").GetGameObject();
        hud.BoostStateGO = &Icon("Boost").GetGameObject();
        hud.MaxLocalDistanceBetweenWheels = 20;
        go.SetActive(true);
        return hud;
    }

    void Run(float seconds, float dt = 0.02f) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) world.Tick(dt);
    }

    platform::World world;
    platform::RectTransform& canvas = [] () -> platform::RectTransform& {
        auto& rt = platform::CreateUIObject("Canvas");
        rt.GetGameObject().AddComponent<platform::Canvas>();
        return rt;
    }();
};

}  // namespace

TEST_F(Dashboard, SpeedInThePlayersUnit) {
    for (auto unit : {Velk::MeasurementSystem::KM, Velk::MeasurementSystem::Mile}) {
        Velk::B::GameSettings().EnumMeasurementSystem = unit;
        auto& car = Spawn();
        CarStateUI& hud = Hud();
        ASSERT_TRUE(hud.Initialize(&car));
        Run(0.5f);
        car.RB()->SetVelocity(car.GetTransform().TransformDirection({0, 0, 20}));  // 72 km/h, 44.7 mph
        Run(0.04f);
        const bool miles = unit == Velk::MeasurementSystem::Mile;
        EXPECT_EQ(hud.MeasurementUnits->GetText(), miles ? "mph" : "kmh");
        const float shown = std::stof(hud.CurrentSpeedText->GetText());
        EXPECT_NEAR(shown, car.CurrentSpeed() * (miles ? 2.23694f : 3.6f), 1.01f);
        EXPECT_NEAR(shown, miles ? 44.7f : 72.0f, 4.0f);
        platform::Object::DestroyImmediate(&car.GetGameObject());
    }
}

TEST_F(Dashboard, LampsFollowTheCarsFlags) {
    auto& car = Spawn();
    CarStateUI& hud = Hud();
    ASSERT_TRUE(hud.Initialize(&car));
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 0.0f);  // all start dark
    EXPECT_FLOAT_EQ(hud.ABSIcon->Alpha(), 0.0f);
    auto* driver = car.GetComponent<Game::TestDriver>();
    driver->handBrake = true;
    Run(0.1f);
    EXPECT_TRUE(car.InHandBrake());
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 1.0f);
    driver->handBrake = false;
    Run(0.04f);
    EXPECT_NEAR(hud.HandbrakeIcon->Alpha(), 0.6f, 0.01f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 0.0f);
    EXPECT_EQ(hud.ABSIcon->Alpha() > 0.0f, car.ABSIsActive());
    EXPECT_FLOAT_EQ(hud.TCSIcon->Alpha(), 0.0f);  // standing still: nothing to cut
}

TEST_F(Dashboard, DamageDiagramHasAnIconPerWheelColouredByItsHealth) {
    auto& car = Spawn();
    CarStateUI& hud = Hud();
    ASSERT_TRUE(hud.Initialize(&car));
    ASSERT_EQ(hud.WheelImages().size(), car.Wheels.size());
    ASSERT_GE(car.Wheels.size(), 4u);
    EXPECT_FALSE(hud.WheelImageRef->GetGameObject().ActiveSelf());  // the template hides again
    // A top view: the farthest wheel sits MaxLocalDistanceBetweenWheels from the centre.
    float farthest = 0;
    for (std::size_t i = 0; i < car.Wheels.size(); ++i) {
        const auto& icon = *hud.WheelImages()[i];
        const auto p = icon.GetRectTransform().AnchoredPosition();
        const auto w = car.Wheels[i]->LocalPositionOnAwake;
        EXPECT_EQ(p.x > 0, w.x > 0) << i;
        EXPECT_EQ(p.y > 0, w.z > 0) << i;
        farthest = std::max(farthest, p.Magnitude());
        EXPECT_EQ(icon.Tint(), hud.FullHPPartColor) << i;
        EXPECT_EQ(icon.GetGameObject().Name(), "Wheel_" + std::to_string(i));
    }
    EXPECT_NEAR(farthest, 20.0f, 1e-3f);

    // One wheel hurt: only its icon changes.
    Velk::Wheel& hurt = *car.Wheels[1];
    hurt.SetDamage(hurt.InitHealth() * 0.5f);
    const float h = hurt.HealthPercent();
    ASSERT_GT(h, 0.0f);
    ASSERT_LT(h, 1.0f);
    EXPECT_EQ(hud.WheelImages()[1]->Tint(), hud.PartColor(h));
    EXPECT_EQ(hud.WheelImages()[0]->Tint(), hud.FullHPPartColor);
    hurt.Kill();
    EXPECT_EQ(hud.WheelImages()[1]->Tint(), hud.DeadPartColor);
    // The engine has its own icon.
    ASSERT_TRUE(car.EngineDamageableObject);
    EXPECT_TRUE(hud.EngineImage->GetGameObject().ActiveSelf());
    EXPECT_EQ(hud.EngineImage->Tint(), hud.FullHPPartColor);
}

TEST_F(Dashboard, AnotherCarReplacesTheIconsAndLeavesTheOldOneAlone) {
    auto& first = Spawn();
    auto& second = Spawn(10);
    CarStateUI& hud = Hud();
    ASSERT_TRUE(hud.Initialize(&first));
    auto oldIcon = hud.WheelImages()[0];
    ASSERT_TRUE(hud.Initialize(&second));
    world.Tick(0.02f);  // the old icons go at the frame's end
    EXPECT_FALSE(oldIcon);
    EXPECT_EQ(hud.WheelImages().size(), second.Wheels.size());
    EXPECT_FALSE(first.Wheels[0]->OnChangeHealthAction.HasSubscribers());
    EXPECT_FALSE(first.Wheels[0]->OnDeathAction.HasSubscribers());
    first.Wheels[0]->Kill();  // no icon of the new car changes
    for (const auto& icon : hud.WheelImages()) EXPECT_EQ(icon->Tint(), hud.FullHPPartColor);
}

TEST_F(Dashboard, GaugesShowOnlyForCarsThatHaveThem) {
    auto& car = Spawn();
    CarStateUI& hud = Hud();
    ASSERT_TRUE(hud.Initialize(&car));
    EXPECT_EQ(hud.TurboStateGO->ActiveSelf(), car.Engine.EnableTurbo);
    EXPECT_EQ(hud.BoostStateGO->ActiveSelf(), car.Engine.EnableBoost);
    car.Engine.EnableTurbo = !car.Engine.EnableTurbo;
    car.Engine.EnableBoost = !car.Engine.EnableBoost;
    car.EngineDamageableObject = nullptr;
    ASSERT_TRUE(hud.Initialize(&car));
    EXPECT_EQ(hud.TurboStateGO->ActiveSelf(), car.Engine.EnableTurbo);
    EXPECT_EQ(hud.BoostStateGO->ActiveSelf(), car.Engine.EnableBoost);
    EXPECT_FALSE(hud.EngineImage->GetGameObject().ActiveSelf());
}
