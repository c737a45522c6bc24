/*
 * Decides between desktop and mobile from the runtime and the operating system's name, unless a
 * forced type is set. The forced type is process-wide state that Get consults on each call, so a
 * change takes effect at the next call.
 */
#include "kit/Platform.h"

#include <algorithm>
#include <cctype>

#include "platform/sdk/Device.h"

namespace RuvuveroderadUra {

namespace {
std::optional<Platform::PlatformType>& Forced() {
    static std::optional<Platform::PlatformType> type;
    return type;
}

// The lambda takes unsigned char because tolower is undefined for negative char values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}
}  // namespace

Platform::PlatformType Platform::Get() {
    // Presence is what counts, so even a forced NONE is returned as it is.
    if (Forced()) return *Forced();
    const std::string system = platform::Device::OperatingSystem();
    switch (platform::Device::Runtime()) {
        case platform::RuntimeOS::IOS:
            // An iOS build can run on a Mac, where the system name tells it apart from a phone.
            return system.find("Mac") != std::string::npos ? PlatformType::DESKTOP : PlatformType::MOBILE;
        case platform::RuntimeOS::Android: {
            // Android running on a desktop system.
            const std::string lower = Lower(system);
            if (lower.find("chrome os") != std::string::npos || lower.find("windows") != std::string::npos)
                return PlatformType::DESKTOP;
            return PlatformType::MOBILE;
        }
        default: return PlatformType::DESKTOP;
    }
}

void Platform::SetForcedType(std::optional<PlatformType> type) { Forced() = type; }

std::string ToString(Platform::PlatformType type) {
    switch (type) {
        case Platform::PlatformType::NONE: return "NONE";
        case Platform::PlatformType::DESKTOP_WEBGL: return "DESKTOP_WEBGL";
        case Platform::PlatformType::MOBILE_WEBGL: return "MOBILE_WEBGL";
        case Platform::PlatformType::DESKTOP: return "DESKTOP";
        case Platform::PlatformType::MOBILE: return "MOBILE";
    }
    // Reached only by a number cast to the enum without a matching name: 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

}  // namespace RuvuveroderadUra
