/*
 * Reports the operating system the game runs on, preferring a stored override to values detected
 * once and then cached. Both sit in function-local statics, so they are constructed on first use,
 * even when that happens during static initialisation elsewhere.
 */
#include "platform/sdk/Device.h"

#include <sys/utsname.h>

namespace platform {

namespace {
std::optional<DeviceInfo>& Override() {
    static std::optional<DeviceInfo> info;
    return info;
}

const DeviceInfo& Detected() {
    static const DeviceInfo info = [] {
        DeviceInfo d;
#if defined(__ANDROID__)
        d.os = RuntimeOS::Android;
#elif defined(__APPLE__)
        d.os = RuntimeOS::MacOS;
#elif defined(_WIN32)
        d.os = RuntimeOS::Windows;
#elif defined(__linux__)
        d.os = RuntimeOS::Linux;
#endif
        // If uname fails, operatingSystem stays empty while os keeps the value chosen at compile
        // time.
        utsname u{};
        if (uname(&u) == 0) {
            d.operatingSystem = std::string(u.sysname) + " " + u.release;
#if defined(__ANDROID__)
            d.operatingSystem = "Android OS (" + d.operatingSystem + ")";
#endif
        }
        return d;
    }();
    return info;
}
}  // namespace

RuntimeOS Device::Runtime() { return Override() ? Override()->os : Detected().os; }

std::string Device::OperatingSystem() {
    return Override() ? Override()->operatingSystem : Detected().operatingSystem;
}

void Device::SetOverride(std::optional<DeviceInfo> info) { Override() = std::move(info); }

}  // namespace platform
