#include "vehicle/ai/AIConfigJson.h"

#include <algorithm>
#include <vector>

namespace Velk {

namespace {

using platform::JsonFieldReader;
using platform::JsonValue;

template <typename Config>
struct Field {
    std::string_view name;
    float Config::*member;
    float min, max;
};

template <typename Config, std::size_t N>
void ReadFields(JsonFieldReader& r, const JsonValue& obj, const std::string& path, Config& out,
                const Field<Config> (&fields)[N]) {
    std::vector<std::string_view> known;
    for (const auto& f : fields) {
        known.push_back(f.name);
        r.Float(obj, JsonFieldReader::Join(path, f.name), out.*(f.member), false, f.min, f.max);
    }
    RefuseUnknownFields(r, obj, path, known);
}

// Wide enough for any tuning, narrow enough that no value breaks the driving.
const Field<BaseAIConfig> kBaseFields[] = {
    {"MaxSpeed", &BaseAIConfig::MaxSpeed, 0.1f, 200.0f},
    {"MinSpeed", &BaseAIConfig::MinSpeed, 0.0f, 200.0f},
    {"SetSteerAngleMultiplayer", &BaseAIConfig::SetSteerAngleMultiplayer, 0.0f, 20.0f},
    {"OffsetToTargetPoint", &BaseAIConfig::OffsetToTargetPoint, 0.0f, 100.0f},
    {"SpeedFactorToTargetPoint", &BaseAIConfig::SpeedFactorToTargetPoint, 0.0f, 10.0f},
    {"OffsetTurnPrediction", &BaseAIConfig::OffsetTurnPrediction, 0.0f, 200.0f},
    {"SpeedFactorToTurnPrediction", &BaseAIConfig::SpeedFactorToTurnPrediction, 0.0f, 10.0f},
    {"LookAngleSppedFactor", &BaseAIConfig::LookAngleSppedFactor, 1.0f, 180.0f},
    {"ReverseWaitTime", &BaseAIConfig::ReverseWaitTime, 0.1f, 60.0f},
    {"ReverseTime", &BaseAIConfig::ReverseTime, 0.1f, 60.0f},
    {"BetweenReverseTimeForReset", &BaseAIConfig::BetweenReverseTimeForReset, 0.0f, 600.0f},
};

const Field<RaceAIConfig> kRaceFields[] = {
    {"Aggressiveness", &RaceAIConfig::Aggressiveness, 0.0f, 1.0f},
    {"ObstacleHitDistance", &RaceAIConfig::ObstacleHitDistance, 0.5f, 200.0f},
    {"HitPointHeight", &RaceAIConfig::HitPointHeight, 0.0f, 5.0f},
    {"ChangeHorizontalOffsetSpeed", &RaceAIConfig::ChangeHorizontalOffsetSpeed, 0.0f, 100.0f},
    {"OffsetForMainHitPoints", &RaceAIConfig::OffsetForMainHitPoints, 0.0f, 10.0f},
    {"OffsetForMainHitDirections", &RaceAIConfig::OffsetForMainHitDirections, 0.0f, 10.0f},
    {"OffsetForAdditionalHitPoints", &RaceAIConfig::OffsetForAdditionalHitPoints, 0.0f, 10.0f},
    {"MainHitDellayTime", &RaceAIConfig::MainHitDellayTime, 0.0f, 10.0f},
    {"AdditionalHitDellayTime", &RaceAIConfig::AdditionalHitDellayTime, 0.0f, 10.0f},
};

}  // namespace

void ReadBaseAIConfig(JsonFieldReader& r, const JsonValue& obj, const std::string& path, BaseAIConfig& out) {
    ReadFields(r, obj, path, out, kBaseFields);
    if (out.MinSpeed > out.MaxSpeed) r.Fail(JsonFieldReader::Join(path, "MinSpeed"), "must not be above MaxSpeed");
}

void ReadRaceAIConfig(JsonFieldReader& r, const JsonValue& obj, const std::string& path, RaceAIConfig& out) {
    ReadFields(r, obj, path, out, kRaceFields);
}

void RefuseUnknownFields(JsonFieldReader& r, const JsonValue& obj, const std::string& path,
                         const std::vector<std::string_view>& known) {
    if (!obj.IsObject()) return;
    for (const auto& [key, value] : obj.AsObject())
        if (std::find(known.begin(), known.end(), key) == known.end())
            r.Fail(JsonFieldReader::Join(path, key), "is not a known field");
}

}  // namespace Velk
