#pragma once
// The languages the device's user prefers, as the system reports them, with
// an override for tests.
#include <optional>
#include <string>
#include <vector>

namespace platform {

class SystemLocale {
public:
    // Lower-case language codes, most wanted first ("ru", "en"); empty when
    // the system names none.
    static std::vector<std::string> PreferredLanguages();
    // Replaces what the system reports; nullopt restores it.
    static void SetOverride(std::optional<std::vector<std::string>> languages);
};

}  // namespace platform
