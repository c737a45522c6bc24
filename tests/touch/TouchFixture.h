#pragma once
// A world with input, UI on a 1280 x 720 screen, and on-screen controls a
// test presses with scripted fingers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/Platform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "tests/vehicle/DrivingFixture.h"
#include "vehicle/ui/ButtonCustom.h"
#include "vehicle/ui/ButtonManager.h"

struct TouchFixture : DrivingFixture {
    platform::UISystem& ui = world.AddSystem(std::make_unique<platform::UISystem>());
    platform::RectTransform& canvas = platform::CreateUIObject("Canvas");
    Velk::ButtonManager& manager = canvas.GetGameObject().AddComponent<Velk::ButtonManager>();
    std::vector<std::string> events;

    TouchFixture() {
        ui.SetScreenSize(platform::Vector2(1280, 720));
        canvas.GetGameObject().AddComponent<platform::Canvas>();
        RuvuveroderadUra::Platform::SetForcedType(RuvuveroderadUra::Platform::PlatformType::MOBILE);
    }
    ~TouchFixture() { RuvuveroderadUra::Platform::SetForcedType(std::nullopt); }

    // A 100 x 100 control centred at (x, y) screen pixels, its callbacks logged.
    Velk::ButtonCustom& Control(const std::string& name, float x, float y) {
        platform::RectTransform& rt = platform::CreateUIObject(name, &canvas);
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetAnchoredPosition({x, y});
        rt.SetSizeDelta({100, 100});
        rt.GetGameObject().AddComponent<platform::Image>();
        auto& b = rt.GetGameObject().AddComponent<Velk::ButtonCustom>();
        b.OnPointerEnterAction.Subscribe([this, name] { events.push_back("enter " + name); });
        b.OnPointerExitAction.Subscribe([this, name] { events.push_back("exit " + name); });
        b.OnPointerDownAction.Subscribe([this, name] { events.push_back("down " + name); });
        b.OnPointerUpAction.Subscribe([this, name] { events.push_back("up " + name); });
        ui.UpdateLayout();
        return b;
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(events);
        return out;
    }
};
