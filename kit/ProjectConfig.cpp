/*
 * Reads the project settings from a JSON data asset into a struct that already holds the defaults.
 * Each field is checked on its own, so one bad field costs only itself, while an asset that is not
 * an object yields no config at all.
 */
#include "kit/ProjectConfig.h"

#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace RuvuveroderadUra {

namespace {
constexpr const char* kAssetName = "ProjectConfig";

void FieldError(const char* field, const char* expected) {
    platform::Log::ErrorFormat("Data asset \"{0}\": field \"{1}\" must be {2}; using its default", kAssetName, field,
                               expected);
}

// An absent field leaves `out` alone without a message; a field of the wrong kind also leaves it
// alone but logs an error. The caller must therefore pass in a variable that already holds the
// default.
void ReadFloat(const platform::JsonValue& asset, const char* field, float& out) {
    auto v = asset.Find(field);
    if (!v) return;
    if (v->IsNumber()) out = static_cast<float>(v->AsDouble());
    else FieldError(field, "a number");
}

void ReadString(const platform::JsonValue& asset, const char* field, std::string& out) {
    auto v = asset.Find(field);
    if (!v) return;
    if (v->IsString()) out = v->AsString();
    else FieldError(field, "a string");
}
}  // namespace

std::optional<ProjectConfig> ProjectConfig::LoadConfig() {
    auto asset = platform::DataAssets::LoadJson(kAssetName);
    if (!asset) return std::nullopt;
    if (!asset->IsObject()) {
        platform::Log::ErrorFormat("Data asset \"{0}\" must be a JSON object", kAssetName);
        return std::nullopt;
    }
    ProjectConfig config;
    ReadFloat(*asset, "adCooldownAndroid", config.adCooldownAndroid);
    ReadFloat(*asset, "adCooldownIos", config.adCooldownIos);
    ReadString(*asset, "mediationAndroidManagerID", config.mediationAndroidManagerID);
    ReadString(*asset, "analyticsSdkId", config.analyticsSdkId);
    ReadString(*asset, "disableAdsRemoteKey", config.disableAdsRemoteKey);
    if (auto list = asset->Find("iapConsumators")) {
        bool allNames = list->IsArray();
        for (const auto& e : list->AsArray()) allNames = allNames && e.IsString();
        // The list is taken whole or not at all: ["a", 3] adds no names, not just "a", because
        // names are copied only after every element has passed.
        if (allNames) {
            for (const auto& e : list->AsArray()) config.iapConsumators.push_back(e.AsString());
        } else {
            FieldError("iapConsumators", "a list of names");
        }
    }
    return config;
}

}  // namespace RuvuveroderadUra
