/*
 * Picks a starting frame-rate cap by platform, then flips it on request and mirrors the engine's
 * current value in a label.
 */
#include "vehicle/TargetFrameSwitch.h"

#include "kit/Platform.h"
#include "platform/core/Format.h"
#include "platform/core/Time.h"

namespace Velk {

void TargetFrameSwitch::Start() {
    using RuvuveroderadUra::Platform;
    const auto type = Platform::Get();
    const bool mobile = type == Platform::PlatformType::MOBILE || type == Platform::PlatformType::MOBILE_WEBGL;
    // Phones save battery at 30; desktops have frames to spare.
    platform::Time::SetTargetFrameRate(mobile ? 30 : 60);
    ShowRate();
}

void TargetFrameSwitch::Toggle() {
    // A cap other than 60 goes to 60 first, so the toggle cannot stick on a foreign value.
    platform::Time::SetTargetFrameRate(platform::Time::TargetFrameRate() == 60 ? 30 : 60);
    ShowRate();
}

void TargetFrameSwitch::ShowRate() {
    if (auto* label = CurrentFpsText.Get())
        label->SetText(platform::Format("Max FPS: {0}", platform::Time::TargetFrameRate()));
}

}  // namespace Velk
