#pragma once
// Which kind of device the game runs on: touch (MOBILE) or keyboard (DESKTOP).
#include <optional>
#include <string>

namespace RuvuveroderadUra {

class Platform {
public:
    enum class PlatformType { NONE = 0, DESKTOP_WEBGL = 1, MOBILE_WEBGL = 2, DESKTOP = 3, MOBILE = 4 };

    static PlatformType Get();
    static std::string GetWebGLPlatform() { return {}; }

    // Makes Get() answer `type` whatever the device (the phone layout on a
    // desktop); nullopt returns to detection.
    static void SetForcedType(std::optional<PlatformType> type);
};

std::string ToString(Platform::PlatformType type);

}  // namespace RuvuveroderadUra
