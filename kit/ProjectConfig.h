#pragma once
// The kit's per-build settings, shipped as the data asset "ProjectConfig".
#include <optional>
#include <string>
#include <vector>

namespace RuvuveroderadUra {

struct ProjectConfig {
    float adCooldownAndroid = 60.0f;  // seconds between interstitials
    float adCooldownIos = 60.0f;
    std::string mediationAndroidManagerID;
    std::string analyticsSdkId;
    std::string disableAdsRemoteKey = "-";
    // Names of the purchase consumer assets.
    std::vector<std::string> iapConsumators;

    // Loads the asset at each call; nullopt (with an error) when it is
    // missing or malformed. A field of the wrong kind keeps its default and
    // is reported by name.
    static std::optional<ProjectConfig> LoadConfig();
};

}  // namespace RuvuveroderadUra
