#include "game/bots/RivalsTuning.h"

#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"
#include "vehicle/ai/AIConfigJson.h"

namespace Game {

namespace {

using platform::JsonFieldReader;
using platform::JsonValue;

constexpr int kMostLevels = 100;

void ReadLevels(JsonFieldReader& r, const JsonValue& spawner, const std::string& path, RivalsTuning::Levels& out) {
    const JsonValue* v = r.Array(spawner, path, false);
    if (!v) return;
    const auto& a = v->AsArray();
    if (a.size() != 2 || !a[0].IsInt() || !a[1].IsInt()) {
        r.Fail(path, "must be [lowest, highest], two whole numbers");
        return;
    }
    const auto lo = a[0].AsInt(), hi = a[1].AsInt();
    if (lo < 0 || hi > kMostLevels || lo > hi) {
        r.Fail(path, "must run from 0 up, lowest first");
        return;
    }
    out = {static_cast<int>(lo), static_cast<int>(hi)};
}

}  // namespace

std::optional<RivalsTuning> RivalsTuning::FromJson(const JsonValue& json, const std::string& source,
                                                   std::vector<std::string>* errors) {
    JsonFieldReader r(source);
    RivalsTuning t;
    auto driving = std::make_shared<Velk::RaceAIConfigAsset>();
    if (!json.IsObject()) {
        r.Fail("(root)", "must be an object");
    } else {
        Velk::RefuseUnknownFields(r, json, "", {"Driving", "Racing", "Spawner"});
        if (const JsonValue* d = r.Object(json, "Driving", false)) Velk::ReadBaseAIConfig(r, *d, "Driving", driving->AIConfig);
        if (const JsonValue* d = r.Object(json, "Racing", false)) Velk::ReadRaceAIConfig(r, *d, "Racing", driving->RaceAIConfig);
        if (const JsonValue* s = r.Object(json, "Spawner", false)) {
            Velk::RefuseUnknownFields(r, *s, "Spawner", {"ChanceOfRandomCar", "EngineLevels", "SteerLevels"});
            r.Float(*s, "Spawner.ChanceOfRandomCar", t.chanceOfRandomCar, false, 0.0f, 1.0f);
            ReadLevels(r, *s, "Spawner.EngineLevels", t.engineLevels);
            ReadLevels(r, *s, "Spawner.SteerLevels", t.steerLevels);
        }
    }
    r.LogErrors();
    if (errors) *errors = r.Errors();
    if (!r.Ok()) return std::nullopt;
    t.driving = std::move(driving);
    return t;
}

RivalsTuning RivalsTuning::Load() {
    auto json = platform::DataAssets::LoadJson(kFile);
    std::optional<RivalsTuning> t;
    if (json) t = FromJson(*json, std::string("content/") + kFile + ".json");
    if (t) return *t;
    platform::Log::WarningFormat("The rivals drive on their built-in settings (content/{0}.json could not be used)", kFile);
    return {};
}

}  // namespace Game
