#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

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
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/PlayerController.h"
#include "vehicle/ui/CarStateUI.h"
#include "vehicle/ui/DrivingLayout.h"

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

// Relative luminance and contrast ratio as screen-reading guidance defines them (4.5 reads as body text).
float Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

}  // namespace

TEST(DashboardReadout, LampCaptionsSwitchColourAtHalfLight) {
    const Color unlit{0.8f, 0.8f, 0.8f, 1}, lit{0, 0, 0, 1};
    struct Case {
        float alpha;
        Color shown;
    };
    const Case cases[] = {{0.0f, unlit}, {0.49f, unlit}, {0.5f, lit}, {1.0f, lit}, {std::nanf(""), unlit}};
    for (const Case& c : cases) EXPECT_EQ(CarStateUI::LampTextColor(c.alpha, unlit, lit), c.shown) << c.alpha;
}

// The dashboard as a level builds it: every lamp's caption reads on its dark
// plate while unlit and on its colour while lit, and a lit lamp stands out.
TEST(DashboardLayout, LampCaptionsReadUnlitAndLit) {
    DrivingFixture f;
    auto& player = platform::GameObject::Create("PlayerController").AddComponent<Velk::PlayerController>();
    CarStateUI& hud = Velk::DrivingLayout::BuildDashboard(player);
    int lamps = 0;
    for (const platform::Ref<platform::Image>* icon : {&hud.HandbrakeIcon, &hud.ABSIcon, &hud.TCSIcon}) {
        ASSERT_TRUE(icon->Get());
        platform::Image& lamp = **icon;
        const std::string& name = lamp.GetGameObject().Name();
        const auto* parent = lamp.GetTransform().Parent();
        const auto* plate = parent ? parent->GetGameObject().GetComponent<platform::Image>() : nullptr;
        ASSERT_NE(plate, nullptr) << name;
        ASSERT_NE(lamp.GetComponentInChildren<platform::Text>(true), nullptr) << name;
        EXPECT_FLOAT_EQ(plate->Alpha(), 1.0f) << name << ": the scenery would show through";
        const Color unlit = CarStateUI::LampTextColor(0.0f, hud.UnlitLampTextColor, hud.LitLampTextColor);
        const Color lit = CarStateUI::LampTextColor(1.0f, hud.UnlitLampTextColor, hud.LitLampTextColor);
        Color fill = lamp.Tint();
        fill.a = 1;
        EXPECT_GE(Contrast(unlit, plate->Tint()), 4.5f) << name << " unlit";
        EXPECT_GE(Contrast(lit, fill), 4.5f) << name << " lit";
        EXPECT_GE(Contrast(fill, plate->Tint()), 3.0f) << name << ": lit looks like unlit";
        ++lamps;
    }
    EXPECT_EQ(lamps, 3);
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
    auto caption = [](platform::Image& lamp) -> platform::Text& {
        return platform::CreateUIObject("Lamp text", &lamp.GetRectTransform()).GetGameObject().AddComponent<platform::Text>();
    };
    platform::Text& handBrakeText = caption(*hud.HandbrakeIcon);
    platform::Text& absText = caption(*hud.ABSIcon);
    ASSERT_TRUE(hud.Initialize(&car));
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 0.0f);  // all start dark
    EXPECT_EQ(handBrakeText.Tint(), hud.UnlitLampTextColor);
    EXPECT_FLOAT_EQ(hud.ABSIcon->Alpha(), 0.0f);
    auto* driver = car.GetComponent<Game::TestDriver>();
    driver->handBrake = true;
    Run(0.1f);
    EXPECT_TRUE(car.InHandBrake());
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 1.0f);
    EXPECT_EQ(handBrakeText.Tint(), hud.LitLampTextColor);
    EXPECT_EQ(absText.Tint(), hud.UnlitLampTextColor);
    driver->handBrake = false;
    Run(0.04f);
    EXPECT_NEAR(hud.HandbrakeIcon->Alpha(), 0.6f, 0.01f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(hud.HandbrakeIcon->Alpha(), 0.0f);
    EXPECT_EQ(handBrakeText.Tint(), hud.UnlitLampTextColor);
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

TEST_F(Dashboard, TheGearStaysReadableWhenTheRevColourChanges) {
    auto& car = Spawn();
    CarStateUI& hud = Hud();
    auto& circle = Icon("Gear circle");
    circle.SetColor(Color(1, 1, 1, 0.25f));
    hud.GearCircleImage = &circle;
    ASSERT_TRUE(hud.Initialize(&car));
    car.GetComponent<Game::TestDriver>()->throttle = 1;
    for (int i = 0; i < 300 && hud.CurrentRpmState() == RpmState::Low; ++i) Run(0.02f);
    ASSERT_NE(hud.CurrentRpmState(), RpmState::Low) << "the engine never revved up";
    Run(0.2f);  // the blend is done
    const Color warn = hud.CurrentRpmState() == RpmState::High ? hud.HighRpmColor : hud.MediumRpmColor;
    EXPECT_EQ(hud.CurrentGearText->Tint(), warn);
    // The circle takes the colour but stays faint behind the number.
    EXPECT_EQ(circle.Tint(), Color(warn.r, warn.g, warn.b, 0.25f));
}

TEST_F(Dashboard, ShowsTheGearGoingInDuringAShiftAndNOnlyInNeutral) {
    auto& car = Spawn();
    CarStateUI& hud = Hud();
    ASSERT_TRUE(hud.Initialize(&car));
    Run(0.3f);
    const std::string& shown = hud.CurrentGearText->GetText();

    // A gearbox left to the driver, standing in neutral, then first put in by hand.
    car.Gearbox.AutomaticGearBox = false;
    car.SetCurrentGear(0);
    Run(0.04f);
    EXPECT_EQ(shown, "N");
    car.NextGear();
    Run(0.02f);
    ASSERT_TRUE(car.InChangeGear());
    EXPECT_EQ(shown, "1");

    // On full throttle the automatic box shifts up: each shift shows the gear going in.
    car.Gearbox.AutomaticGearBox = true;
    car.GetComponent<Game::TestDriver>()->throttle = 1;
    int framesInShift = 0, highestGearSeen = 0;
    for (int i = 0; i < 500 && highestGearSeen < 3; ++i) {
        Run(0.02f);
        if (!car.InChangeGear()) continue;
        ++framesInShift;
        highestGearSeen = std::max(highestGearSeen, car.CurrentGear());
        EXPECT_EQ(shown, CarStateUI::GearText(car.CurrentGear())) << "at " << car.SpeedInHour() << " km/h";
        EXPECT_NE(shown, "N") << "at " << car.SpeedInHour() << " km/h";
    }
    EXPECT_GE(highestGearSeen, 3) << "the car never shifted into third";
    EXPECT_GT(framesInShift, 0);
}
