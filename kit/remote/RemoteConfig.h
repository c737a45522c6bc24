#pragma once
// Named remote flags with typed, cached reads. No remote source is attached,
// so every read falls back to the caller's default once loaded.
#include <string>
#include <string_view>

namespace RuvuveroderadUra::Remote {

class RemoteConfig {
public:
    static bool IsLoaded();
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static int GetInt(std::string_view key, int defaultValue);
    static float GetFloat(std::string_view key, float defaultValue);
    // All flags as "key: value" joined by ",\n", for diagnostics.
    static std::string GetRawFlags();

    // Run once by start-up right after the first scene has loaded.
    static void Init();

    // For a remote source, which fills the flags before Init, and for tests.
    static void SetFlag(std::string key, std::string value);
    // Back to the process-start state: unloaded, no flags, empty caches.
    static void ResetForTesting();
};

// Strict number parsing as the flags need it; exposed for tests.
namespace detail {
// Decimal 32-bit integer; surrounding white space and one leading sign allowed.
bool ParseInt(std::string_view text, int& out);
// Decimal float with optional point and exponent, no thousands separators,
// no inf/nan; must be finite as a 32-bit float.
bool ParseFloat(std::string_view text, float& out);
}  // namespace detail

}  // namespace RuvuveroderadUra::Remote
