// The phone controls and the dashboard on the screens phones and tablets
// have: every control inside the 5 % safe margin, none over another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/Platform.h"
#include "platform/core/Mathf.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"
#include "platform/storage/Preferences.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/InputHelper.h"
#include "vehicle/PlayerController.h"
#include "vehicle/damage/RespawnPointSource.h"
#include "vehicle/ui/ButtonCustom.h"
#include "vehicle/ui/DrivingLayout.h"
#include "vehicle/ui/MobileControls.h"
#include "vehicle/ui/MobileUI.h"

using platform::Rect;

namespace {

struct ScreenSize {
    const char* name;
    int w, h;
};

class PhoneLayout : public ::testing::TestWithParam<ScreenSize> {
protected:
    ~PhoneLayout() override { RuvuveroderadUra::Platform::SetForcedType(std::nullopt); }
};

bool Overlap(const Rect& a, const Rect& b) {
    return a.XMin() < b.XMax() && b.XMin() < a.XMax() && a.YMin() < b.YMax() && b.YMin() < a.YMax();
}

bool Under(const platform::GameObject& o, const std::string& rootName) {
    for (const platform::GameObject* p = &o; p; p = p->ParentObject())
        if (p->Name() == rootName) return true;
    return false;
}

}  // namespace

TEST_P(PhoneLayout, ControlsStayInsideTheSafeAreaAndApart) {
    const ScreenSize s = GetParam();
    RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
    DrivingFixture f;
    auto& ui = f.world.AddSystem(std::make_unique<platform::UISystem>());
    ui.SetScreenSize(platform::Vector2(static_cast<float>(s.w), static_cast<float>(s.h)));
    auto& playerObject = platform::GameObject::Create("PlayerController");
    auto& player = playerObject.AddComponent<Velk::PlayerController>();
    auto& input = platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
    Velk::MobileUI& mobile = Velk::DrivingLayout::BuildMobileControls(input, player);
    Velk::DrivingLayout::BuildDashboard(player);
    f.Frame();
    ASSERT_TRUE(mobile.GetGameObject().ActiveInHierarchy());
    ASSERT_EQ(mobile.AllControls.size(), 3u);

    const float mx = s.w * Velk::DrivingLayout::kSafeMargin, my = s.h * Velk::DrivingLayout::kSafeMargin;
    // Each scheme with the panel of the secondary buttons shut, open, and open on a
    // checkpoint level (with its respawn button).
    for (int round = 0; round < 9; ++round) {
        const int scheme = round % 3;
        const bool panelOpen = round >= 3;
        const bool respawn = round >= 6;
        if (round == 6) platform::GameObject::Create("Respawn points").AddComponent<Velk::RespawnPointSource>();
        mobile.Select(scheme);
        mobile.SetMoreControlsOpen(panelOpen);
        f.Frame();
        struct Placed {
            std::string name;
            Rect rect;
            bool thumb;  // held by a thumb while driving
            bool inPanel;  // one of the secondary buttons
        };
        std::vector<Placed> placed;
        for (platform::Graphic* g : f.world.FindObjectsOfType<platform::Graphic>(false)) {
            const std::string& name = g->GetGameObject().Name();
            const bool control = g->GetComponent<Velk::ButtonCustom>() || g->GetComponent<platform::Selectable>() ||
                                 g->GetComponent<Velk::SteerWheelUI>() || name == "Dashboard";
            if (!control || !g->IsActiveAndEnabled()) continue;
            const bool thumb = g->GetComponent<Velk::ButtonCustom>() || g->GetComponent<Velk::SteerWheelUI>();
            placed.push_back({name, g->GetRectTransform().ScreenRect(), thumb, Under(g->GetGameObject(), "More controls")});
        }
        // The chase camera shows the car and the road ahead in the middle half of the
        // screen, from 30 % below its top down: the open panel keeps out of it.
        const Rect view = Rect::MinMaxRect(0.25f * s.w, 0.0f, 0.75f * s.w, 0.7f * s.h);
        int panelKeys = 0;
        float rowStart = static_cast<float>(s.w), rowEnd = 0.0f;
        for (const Placed& p : placed) {
            if (!p.inPanel) continue;
            ++panelKeys;
            rowStart = std::min(rowStart, p.rect.XMin());
            rowEnd = std::max(rowEnd, p.rect.XMax());
            EXPECT_FALSE(Overlap(p.rect, view)) << s.name << ": " << p.name << " covers the view of the car and the road";
        }
        EXPECT_EQ(panelKeys, panelOpen ? (respawn ? 5 : 4) : 0) << s.name;
        // Four buttons or five, the row stays in the middle, under the coin counter.
        if (panelKeys > 0) {
            EXPECT_NEAR((rowStart + rowEnd) / 2, s.w / 2.0f, 1.0f) << s.name << " with " << panelKeys;
        }
        // The pedals, steering, the three buttons and the dashboard; boost only with a boost
        // car; with the panel open its four buttons (respawn only on a checkpoint level).
        EXPECT_GE(placed.size(), (scheme == 1 ? 7u : 8u) + (panelOpen ? 4u : 0u)) << s.name << " scheme " << scheme;
        for (const Placed& p : placed) {
            EXPECT_GE(p.rect.XMin(), mx - 0.5f) << s.name << " " << p.name;
            EXPECT_LE(p.rect.XMax(), s.w - mx + 0.5f) << s.name << " " << p.name;
            EXPECT_GE(p.rect.YMin(), my - 0.5f) << s.name << " " << p.name;
            EXPECT_LE(p.rect.YMax(), s.h - my + 0.5f) << s.name << " " << p.name;
            // Big enough for a thumb, and where the thumbs are: the pedals under the
            // right one, the steering under the left one, both in the lower part.
            const float shortSide = static_cast<float>(std::min(s.w, s.h));
            const float side = std::min(p.rect.width, p.rect.height);
            if (p.thumb) {
                EXPECT_GE(side, 0.09f * shortSide) << s.name << " " << p.name;
                EXPECT_LE(p.rect.Center().y, 0.6f * s.h) << s.name << " " << p.name;
            } else if (p.name != "Dashboard") {
                EXPECT_GE(side, 0.06f * shortSide) << s.name << " " << p.name;
            }
            if (p.name == "Throttle" || p.name == "Brake") {
                EXPECT_GE(p.rect.Center().x, s.w * 2.0f / 3) << s.name << " " << p.name;
            }
            if (p.name == "Left" || p.name == "Right" || p.name == "SteeringWheel") {
                EXPECT_LE(p.rect.Center().x, s.w / 3.0f) << s.name << " " << p.name;
            }
        }
        for (std::size_t i = 0; i < placed.size(); ++i)
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(Overlap(placed[i].rect, placed[j].rect))
                    << s.name << " scheme " << scheme << (panelOpen ? " panel open" : "") << ": " << placed[i].name
                    << " over " << placed[j].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayout,
                         ::testing::Values(ScreenSize{"1920x1080", 1920, 1080}, ScreenSize{"2400x1080", 2400, 1080},
                                           ScreenSize{"1600x720", 1600, 720}, ScreenSize{"2048x1536", 2048, 1536},
                                           ScreenSize{"1280x720", 1280, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PhoneControls, AFingerOnAControlDrivesAndOnlyOneElsewhereTurnsTheCamera) {
    RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
    {
        DrivingFixture f;
        auto& ui = f.world.AddSystem(std::make_unique<platform::UISystem>());
        ui.SetScreenSize(platform::Vector2(1280, 720));
        auto& car = f.MakeCar("car");
        auto& playerObject = platform::GameObject::Create("PlayerController");
        auto& player = playerObject.AddComponent<Velk::PlayerController>();
        auto& input =
            platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
        player.InitializeObjects = {&input};
        player.TargetVehicle = &car;
        Velk::DrivingLayout::BuildMobileControls(input, player);
        f.Frame();
        ASSERT_TRUE(input.IsInitialized());
        platform::Vector2 throttle;
        for (auto* b : f.world.FindObjectsOfType<Velk::ButtonCustom>(false))
            if (b->GetGameObject().Name() == "Throttle") throttle = b->GetComponent<platform::RectTransform>()->ScreenRect().Center();
        ASSERT_GT(throttle.x, 0.0f);

        f.script.TouchDown(1, throttle);
        f.Frame();
        f.script.TouchMove(1, throttle + platform::Vector2{6, 4});  // a thumb on the pedal moves a little
        f.Frames(2);
        EXPECT_FLOAT_EQ(input.Acceleration(), 1.0f);
        EXPECT_FALSE(input.ManualCameraRotation);

        f.script.TouchDown(2, {640, 500});  // a second finger on the open road
        f.Frame();
        f.script.TouchMove(2, {700, 500});
        f.Frames(2);
        EXPECT_TRUE(input.ManualCameraRotation);
        EXPECT_FLOAT_EQ(input.Acceleration(), 1.0f);

        // The button scheme shows Boost only for a car whose engine has it.
        auto boostShown = [&f] {
            for (auto* b : f.world.FindObjectsOfType<Velk::ButtonCustom>(false))
                if (b->GetGameObject().Name() == "Boost") return true;
            return false;
        };
        EXPECT_FALSE(car.Engine.EnableBoost);
        EXPECT_FALSE(boostShown());
        car.Engine.EnableBoost = true;
        f.Frame();
        EXPECT_TRUE(boostShown());
    }
    Velk::InputHelper::SetUIQuery({});
    RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
}

// A finger going a quarter round the wheel's rim, clockwise: the wheel turns a
// quarter right about its middle and stays where it is on the screen.
TEST(PhoneControls, TheWheelTurnsAboutItsMiddleUnderAFinger) {
    RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
    {
        DrivingFixture f;
        auto& ui = f.world.AddSystem(std::make_unique<platform::UISystem>());
        ui.SetScreenSize(platform::Vector2(2400, 1080));
        auto& playerObject = platform::GameObject::Create("PlayerController");
        auto& player = playerObject.AddComponent<Velk::PlayerController>();
        auto& input =
            platform::GameObject::Create("Input", &playerObject.GetTransform()).AddComponent<Velk::CarControllerInput>();
        Velk::MobileUI& mobile = Velk::DrivingLayout::BuildMobileControls(input, player);
        f.Frame();
        mobile.Select(2);
        f.Frame();
        Velk::SteerWheelUI* wheel = nullptr;
        for (auto* w : f.world.FindObjectsOfType<Velk::SteerWheelUI>(false)) wheel = w;
        ASSERT_NE(wheel, nullptr);
        auto& rt = *wheel->GetComponent<platform::RectTransform>();
        const platform::Vector2 centre = rt.ScreenRect().Center();
        const float r = 0.4f * rt.ScreenRect().width;
        f.script.TouchDown(1, centre + platform::Vector2{0, r});
        f.Frame();
        ASSERT_TRUE(wheel->WheelIsPressed);
        for (int i = 1; i <= 9; ++i) {
            const float a = 90.0f * platform::Mathf::Deg2Rad * static_cast<float>(i) / 9.0f;
            f.script.TouchMove(1, centre + platform::Vector2{std::sin(a), std::cos(a)} * r);
            f.Frame();
            EXPECT_LT((rt.ScreenRect().Center() - centre).Magnitude(), 1.0f) << "step " << i;
        }
        EXPECT_NEAR(wheel->CurrentSteerAngle, -90.0f, 0.5f);
        EXPECT_NEAR(wheel->HorizontalControl, 0.5f, 0.01f);
        f.script.TouchUp(1, centre + platform::Vector2{r, 0});
        f.Frame();
        EXPECT_FALSE(wheel->WheelIsPressed);
    }
    Velk::InputHelper::SetUIQuery({});
    RuvuveroderadUra::Platform::SetForcedType(std::nullopt);
}
