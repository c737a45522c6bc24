#pragma once
// Small input queries shared by the player's controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace Velk {

struct InputHelper {
    static constexpr bool InputSupportSplitScreen = false;

    static bool EscapeWasPresed();
    static int GetGamepadNames(std::vector<std::string>& names);
    static void EnableAccelerometer() {}
    static void DisableAccelerometer() {}
    // Zero without an accelerometer.
    static platform::Vector3 GetAccelerometerData();
    // On a phone the touch nearest `position` (zero without touches); elsewhere the mouse.
    static platform::Vector2 GetNearestTouchPosition(platform::Vector2 position);

    // Whether a screen point lies over an element of the on-screen UI. The UI
    // layer installs the query; without one nothing is over the UI.
    static bool IsOverUI(platform::Vector2 screenPosition);
    static void SetUIQuery(std::function<bool(platform::Vector2)> query);
};

}  // namespace Velk
