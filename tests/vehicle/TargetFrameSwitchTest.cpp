#include <gtest/gtest.h>

#include "kit/Platform.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"
#include "vehicle/SceneExtensions.h"
#include "vehicle/TargetFrameSwitch.h"

using namespace platform;
using RuvuveroderadUra::Platform;

namespace {

struct Case {
    Platform::PlatformType platform;
    int start, afterOneClick, afterTwoClicks;
};

TEST(TargetFrameSwitch, StartsByPlatformAndTogglesWithTheLabel) {
    const Case cases[] = {
        {Platform::PlatformType::MOBILE, 30, 60, 30},
        {Platform::PlatformType::DESKTOP, 60, 30, 60},
    };
    for (const auto& c : cases) {
        // Each row gets a fresh world, and the platform is forced before the switch exists because
        // its starting rate depends on it.
        World w;
        Platform::SetForcedType(c.platform);
        auto& labelObject = GameObject::Create("label");
        labelObject.AddComponent<RectTransform>();
        auto& label = labelObject.AddComponent<Text>();
        auto& sw = GameObject::Create("switch").AddComponent<Velk::TargetFrameSwitch>();
        sw.CurrentFpsText = &label;
        // The first tick starts the switch, which sets the rate and writes the label.
        w.Tick(Time::FixedDeltaTime());
        EXPECT_EQ(Time::TargetFrameRate(), c.start);
        EXPECT_EQ(label.GetText(), Format("Max FPS: {0}", c.start));
        PointerEventData click{};
        sw.OnPointerClick(click);
        EXPECT_EQ(Time::TargetFrameRate(), c.afterOneClick);
        EXPECT_EQ(label.GetText(), Format("Max FPS: {0}", c.afterOneClick));
        sw.Toggle();
        EXPECT_EQ(Time::TargetFrameRate(), c.afterTwoClicks);
        // EXPECT failures do not leave the loop, so this reset is reached for every row.
        Platform::SetForcedType(std::nullopt);
    }
}

TEST(TargetFrameSwitch, WithoutALabelItStillSwitches) {
    World w;
    Platform::SetForcedType(Platform::PlatformType::DESKTOP);
    auto& sw = GameObject::Create("switch").AddComponent<Velk::TargetFrameSwitch>();
    w.Tick(Time::FixedDeltaTime());
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    sw.Toggle();
    EXPECT_EQ(Time::TargetFrameRate(), 30);
    PointerEventData click{};
    sw.OnPointerClick(click);
    EXPECT_EQ(Time::TargetFrameRate(), 60);
    Platform::SetForcedType(std::nullopt);
}

}  // namespace

TEST(TransformExtensions, SetAnchoredYKeepsX) {
    platform::World w;
    auto& o = platform::GameObject::Create("rect");
    auto& rect = o.AddComponent<platform::RectTransform>();
    rect.SetAnchoredPosition({12, 5});
    Velk::TransformExtensions::SetAnchoredY(rect, -40);
    EXPECT_EQ(rect.AnchoredPosition(), platform::Vector2(12, -40));
}
