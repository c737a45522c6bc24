#pragma once
// The operating system the game runs on, with an override for tests.
#include <optional>
#include <string>

namespace platform {

enum class RuntimeOS { Linux, Windows, MacOS, Android, IOS, Other };

struct DeviceInfo {
    RuntimeOS os = RuntimeOS::Other;
    // Human-readable system description, e.g. "Linux 6.1.0-18-amd64".
    std::string operatingSystem;
};

class Device {
public:
    static RuntimeOS Runtime();
    static std::string OperatingSystem();
    // Replaces what the system reports; nullopt restores it.
    static void SetOverride(std::optional<DeviceInfo> info);
};

}  // namespace platform
