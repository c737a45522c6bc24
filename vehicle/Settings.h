#pragma once
// Game-wide settings, read once from the "Settings" data asset
// (content/Settings.json) and reached through B.
#include <string>
#include <vector>

#include "platform/storage/Json.h"
#include "vehicle/Constants.h"

namespace Velk {

struct GameSettings {
    MeasurementSystem EnumMeasurementSystem = MeasurementSystem::KM;
    // Layer of every vehicle's AI-detection trigger box.
    Layer LayerForAiDetection = 0;
    // Names of vehicle templates in the TemplateLibrary; the first is spawned
    // when a scene has no car of its own.
    std::vector<std::string> AvailableVehicles;

    // True for the phone and mobile-web platform types.
    static bool IsMobilePlatform();
};

struct ResourcesSettings {
    // Template names in the TemplateLibrary.
    std::string DrovMainCamera;
    std::string DefaultGroundDetection;
};

struct Settings {
    Velk::GameSettings GameSettings;
    Velk::ResourcesSettings ResourcesSettings;

    // Reads the asset's tree. A field that is present but wrong is an error
    // naming `source` and the field; the other fields keep their defaults.
    static Settings FromJson(const platform::JsonValue& json, const std::string& source, bool* ok = nullptr);
};

// Static accessors of the settings asset.
struct B {
    // Loaded on first use; a missing or malformed asset is logged and the
    // defaults are used, so the game still starts.
    static Velk::Settings& Settings();
    static Velk::GameSettings& GameSettings() { return Settings().GameSettings; }
    static Velk::ResourcesSettings& ResourcesSettings() { return Settings().ResourcesSettings; }
    // Drops the cached asset so the next use loads it again (tests, content reloads).
    static void Reload();
};

}  // namespace Velk
