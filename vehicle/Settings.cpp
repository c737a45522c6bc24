#include "vehicle/Settings.h"

#include <memory>
#include <optional>

#include "kit/Platform.h"
#include "platform/core/Log.h"
#include "platform/physics/Layers.h"
#include "platform/storage/DataAssets.h"

namespace Velk {
namespace {

using platform::JsonValue;
using platform::Log;

// The caller must leave the field untouched for the message to hold; ok may be null when the
// caller needs no verdict.
void FieldError(const std::string& source, std::string_view field, std::string_view expected, bool* ok) {
    Log::ErrorFormat("{0}: field \"{1}\" must be {2}; the default is used", source, field, expected);
    if (ok) *ok = false;
}

// A layer is written by name (as in content/layers.json) or by number.
std::optional<int> ResolveLayer(const JsonValue& v) {
    // Numbers outside 0 to 31 are refused and not wrapped, so 32 is an error here although
    // LayerInMask would read it as layer 0.
    if (v.IsInt()) {
        auto n = v.AsInt();
        if (n >= 0 && n <= 31) return static_cast<int>(n);
        return std::nullopt;
    }
    if (!v.IsString()) return std::nullopt;
    // Names can be looked up only once the layer table is loaded; numeric layers return earlier
    // and do not need it.
    platform::Layers::EnsureLoaded();
    int layer = platform::Layers::NameToLayer(v.AsString());
    return layer >= 0 ? std::optional<int>(layer) : std::nullopt;
}

void ReadGameSettings(const JsonValue& j, const std::string& src, GameSettings& out, bool* ok) {
    if (const auto* m = j.Find("EnumMeasurementSystem")) {
        std::string s = m->AsString();
        if (s == "KM") out.EnumMeasurementSystem = MeasurementSystem::KM;
        else if (s == "Mile") out.EnumMeasurementSystem = MeasurementSystem::Mile;
        else FieldError(src, "GameSettings.EnumMeasurementSystem", "\"KM\" or \"Mile\"", ok);
    }
    if (const auto* l = j.Find("LayerForAiDetection")) {
        if (auto layer = ResolveLayer(*l)) out.LayerForAiDetection = *layer;
        else FieldError(src, "GameSettings.LayerForAiDetection", "a layer name or a number from 0 to 31", ok);
    }
    if (const auto* v = j.Find("AvailableVehicles")) {
        if (!v->IsArray() || v->AsArray().empty()) {
            // No car to drive is not a game that can start.
            FieldError(src, "GameSettings.AvailableVehicles", "a non-empty list of template names", ok);
        } else {
            out.AvailableVehicles.clear();
            for (const auto& name : v->AsArray()) {
                if (name.IsString() && !name.AsString().empty()) out.AvailableVehicles.push_back(name.AsString());
                else FieldError(src, "GameSettings.AvailableVehicles[]", "a template name", ok);
            }
        }
    }
}

void ReadString(const JsonValue& j, std::string_view key, const std::string& src, std::string_view field,
                std::string& out, bool* ok) {
    if (const auto* v = j.Find(key)) {
        if (v->IsString()) out = v->AsString();
        else FieldError(src, field, "a template name", ok);
    }
}

std::unique_ptr<Settings>& Cached() {
    static std::unique_ptr<Settings> cached;
    return cached;
}

}  // namespace

bool GameSettings::IsMobilePlatform() {
    using RuvuveroderadUra::Platform;
    auto type = Platform::Get();
    return type == Platform::PlatformType::MOBILE || type == Platform::PlatformType::MOBILE_WEBGL;
}

Settings Settings::FromJson(const JsonValue& json, const std::string& source, bool* ok) {
    // Set before any reading, so a caller's stale false does not survive a good file.
    if (ok) *ok = true;
    Settings s;
    if (!json.IsObject()) {
        Log::ErrorFormat("{0}: the settings must be a JSON object; the defaults are used", source);
        if (ok) *ok = false;
        return s;
    }
    if (const auto* g = json.Find("GameSettings")) {
        if (g->IsObject()) ReadGameSettings(*g, source, s.GameSettings, ok);
        else FieldError(source, "GameSettings", "an object", ok);
    }
    if (const auto* r = json.Find("ResourcesSettings")) {
        if (r->IsObject()) {
            ReadString(*r, "DrovMainCamera", source, "ResourcesSettings.DrovMainCamera",
                       s.ResourcesSettings.DrovMainCamera, ok);
            ReadString(*r, "DefaultGroundDetection", source, "ResourcesSettings.DefaultGroundDetection",
                       s.ResourcesSettings.DefaultGroundDetection, ok);
        } else {
            FieldError(source, "ResourcesSettings", "an object", ok);
        }
    }
    return s;
}

Settings& B::Settings() {
    auto& cached = Cached();
    if (!cached) {
        // The defaults are stored before loading, so a missing file still leaves a usable object
        // and the load is not tried again on every call.
        cached = std::make_unique<Velk::Settings>();
        if (auto json = platform::DataAssets::LoadJson("Settings")) {
            auto path = platform::DataAssets::PathOf("Settings");
            *cached = Velk::Settings::FromJson(*json, path ? path->string() : std::string("Settings.json"));
        }
    }
    return *cached;
}

// This destroys the cached object, so references obtained earlier must not be used afterwards; the
// next access reads the file again.
void B::Reload() { Cached().reset(); }

}  // namespace Velk
