// Presses and releases from the input system reach buttons in order, however
// short: a click inside one frame is a full click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

using namespace platform;

namespace {

// How the pointer reaches the input system.
enum class Device { Mouse, Finger, MouseAsTouch };

std::string DeviceName(Device d) {
    switch (d) {
        case Device::Mouse: return "mouse";
        case Device::Finger: return "finger";
        case Device::MouseAsTouch: return "mouse as touch";
    }
    return "?";
}

// One step between frames: over a button, press, release, or let a frame run.
enum class Step { OverA, OverB, Down, Up, Frame };

struct Case {
    const char* name;
    std::vector<Step> steps;
    int clicksA;
    int clicksB;
};

class PointerReplay : public ::testing::TestWithParam<Device> {
protected:
    World world;
    InputSystem& input = world.AddSystem(std::make_unique<InputSystem>());
    UISystem& ui = world.AddSystem(std::make_unique<UISystem>());
    ScriptedInput script{input};
    int clicksA = 0, clicksB = 0;
    Vector2 at;

    PointerReplay() {
        ui.SetScreenSize(Vector2(1280, 720));
        input.mouseAsTouch = GetParam() == Device::MouseAsTouch;
        RectTransform& root = CreateUIObject("Canvas");
        root.GetGameObject().AddComponent<Canvas>();
        MakeButton(root, "A", -200, clicksA);
        MakeButton(root, "B", 200, clicksB);
        ui.UpdateLayout();
        Frame();
    }
    void MakeButton(RectTransform& root, const char* name, float x, int& clicks) {
        RectTransform& rt = CreateUIObject(name, &root);
        rt.SetAnchoredPosition({x, 0});
        rt.SetSizeDelta({200, 80});
        rt.GetGameObject().AddComponent<Image>();
        rt.GetGameObject().AddComponent<Button>().onClick.Subscribe([&clicks] { ++clicks; });
    }
    void Frame() { world.Tick(1.0f / 60.0f); }

    void Run(const std::vector<Step>& steps) {
        const bool finger = GetParam() == Device::Finger;
        for (Step s : steps) {
            switch (s) {
                case Step::OverA:
                case Step::OverB:
                    at = Vector2(s == Step::OverA ? 440.0f : 840.0f, 360.0f);
                    if (finger) script.TouchMove(3, at);
                    else script.MoveMouse(at);
                    break;
                case Step::Down:
                    if (finger) script.TouchDown(3, at);
                    else script.MouseButton(0, true);
                    break;
                case Step::Up:
                    if (finger) script.TouchUp(3, at);
                    else script.MouseButton(0, false);
                    break;
                case Step::Frame: Frame(); break;
            }
        }
        Frame();
        Frame();
    }
};

TEST_P(PointerReplay, EveryPressAndReleaseReachesTheButtonsInOrder) {
    using S = Step;
    const Case cases[] = {
        {"press and release within one frame", {S::OverA, S::Down, S::Up}, 1, 0},
        {"press in one frame, release in the next", {S::OverA, S::Down, S::Frame, S::Up}, 1, 0},
        {"press held for frames", {S::OverB, S::Down, S::Frame, S::Frame, S::Frame, S::Up}, 0, 1},
        {"two quick clicks in one frame", {S::OverA, S::Down, S::Up, S::Down, S::Up}, 2, 0},
        {"clicks on both buttons in one frame", {S::OverA, S::Down, S::Up, S::OverB, S::Down, S::Up}, 1, 1},
        {"press on one button, release on the other, in one frame", {S::OverA, S::Down, S::OverB, S::Up}, 0, 0},
        {"press on one button, release on the other, frames apart",
         {S::OverA, S::Down, S::Frame, S::OverB, S::Frame, S::Up}, 0, 0},
        {"a release with no press", {S::OverA, S::Up}, 0, 0},
    };
    for (const Case& c : cases) {
        clicksA = clicksB = 0;
        Run(c.steps);
        EXPECT_EQ(clicksA, c.clicksA) << DeviceName(GetParam()) << ": " << c.name;
        EXPECT_EQ(clicksB, c.clicksB) << DeviceName(GetParam()) << ": " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, PointerReplay,
                         ::testing::Values(Device::Mouse, Device::Finger, Device::MouseAsTouch),
                         [](const auto& info) {
                             std::string n = DeviceName(info.param);
                             std::erase(n, ' ');
                             return n;
                         });

}  // namespace
