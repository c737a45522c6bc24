/*
 * Turns authored upgrade levels into complete engine and steering configurations. FromJson checks
 * every level against the field lists below and stores it as raw JSON, because the car's own
 * settings are not known at load time. EngineLevels and SteerLevels later lay each stored level
 * over the base they are given. The same field lists drive both checking and applying, so a field
 * added there is handled by both.
 */
#include "game/economy/UpgradeTables.h"

#include "game/level/ContentReader.h"
#include "platform/storage/DataAssets.h"

namespace Game {

using platform::JsonValue;
using EngineConfig = Velk::CarController::EngineConfig;
using SteerConfig = Velk::CarController::SteerConfig;

namespace {

// The fields an upgrade level may change. Curves stay the car's own.
template <typename Config>
struct Field {
    // The JSON key, matched exactly.
    const char* name;
    // Each row sets either number or flag and leaves the other null; the code tells the two kinds
    // apart by that.
    float Config::*number = nullptr;
    bool Config::*flag = nullptr;
    // Limits for a plain number, both ends included. Flag rows leave them at the defaults, where
    // they are not used.
    float min = 0.0f, max = 1.0e6f;
};

const std::vector<Field<EngineConfig>>& EngineFields() {
    static const std::vector<Field<EngineConfig>> f{
        {"MaxMotorTorque", &EngineConfig::MaxMotorTorque, nullptr, 1.0f, 5000.0f},
        {"MaxRPM", &EngineConfig::MaxRPM, nullptr, 1000.0f, 20000.0f},
        {"CutOffRPM", &EngineConfig::CutOffRPM, nullptr, 1000.0f, 20000.0f},
        {"TargetCutOffRPM", &EngineConfig::TargetCutOffRPM, nullptr, 1000.0f, 20000.0f},
        {"RPMToNextGear", &EngineConfig::RPMToNextGear, nullptr, 1000.0f, 20000.0f},
        {"SpeedLimit", &EngineConfig::SpeedLimit, nullptr, 0.0f, 200.0f},
        {"EnableTurbo", nullptr, &EngineConfig::EnableTurbo},
        {"TurboAdditionalTorque", &EngineConfig::TurboAdditionalTorque, nullptr, 0.0f, 5.0f},
        {"EnableBoost", nullptr, &EngineConfig::EnableBoost},
        {"BoostAmount", &EngineConfig::BoostAmount, nullptr, 0.0f, 100.0f},
        {"BoostAdditionalPower", &EngineConfig::BoostAdditionalPower, nullptr, 0.0f, 10.0f},
    };
    return f;
}

const std::vector<Field<SteerConfig>>& SteerFields() {
    static const std::vector<Field<SteerConfig>> f{
        {"MaxSteerAngle", &SteerConfig::MaxSteerAngle, nullptr, 1.0f, 89.0f},
        {"EnableSteerLimit", nullptr, &SteerConfig::EnableSteerLimit},
        {"HelpDriftIntensity", &SteerConfig::HelpDriftIntensity, nullptr, 0.0f, 10.0f},
        {"MaxSpeedForMaxAngularHelp", &SteerConfig::MaxSpeedForMaxAngularHelp, nullptr, 0.0f, 200.0f},
        {"DriftLimitAngle", &SteerConfig::DriftLimitAngle, nullptr, 0.0f, 180.0f},
        {"ABS", &SteerConfig::ABS, nullptr, 0.0f, 1.0f},
        {"TCS", &SteerConfig::TCS, nullptr, 0.0f, 1.0f},
    };
    return f;
}

// Takes the config by value, so the base stays untouched and fields the level doesn't name keep
// the base's value. With a base MaxMotorTorque of 200, {"times": 1.5} gives 300 and a plain 250
// gives 250.
template <typename Config>
Config Apply(Config c, const JsonValue& changes, const std::vector<Field<Config>>& fields) {
    for (const auto& f : fields) {
        const JsonValue* v = changes.Find(f.name);
        if (!v) continue;
        if (f.number && v->IsObject()) {
            if (const JsonValue* times = v->Find("times")) c.*f.number *= static_cast<float>(times->AsDouble(1.0));
        } else if (f.number) {
            c.*f.number = static_cast<float>(v->AsDouble(c.*f.number));
        }
        if (f.flag) c.*f.flag = v->AsBool(c.*f.flag);
    }
    return c;
}

// Checks one track of one car and appends its levels to out. Problems go to r and reading goes on,
// so one load reports as many as it can.
template <typename Config>
void ReadLevels(ContentReader& r, const JsonValue& car, const std::string& path, const char* key,
                const std::vector<Field<Config>>& fields, std::vector<JsonValue>& out) {
    const std::string p = ContentReader::Join(path, key);
    const JsonValue* levels = r.Array(car, p, true);
    if (!levels) return;
    if (levels->AsArray().empty()) r.Fail(p, "needs at least one level");
    for (std::size_t i = 0; i < levels->AsArray().size(); ++i) {
        const JsonValue& level = levels->AsArray()[i];
        const std::string lp = ContentReader::Index(p, i);
        if (!level.IsObject()) {
            r.Fail(lp, "must be an object of changed fields");
            // Skipping the entry shifts the later levels down by one, but the failure just
            // recorded makes FromJson drop the whole result.
            continue;
        }
        // Goes over the keys that are written, not the known fields, so that a misspelt key is
        // reported instead of silently having no effect.
        for (const auto& [name, value] : level.AsObject()) {
            const Field<Config>* f = nullptr;
            for (const auto& candidate : fields)
                if (name == candidate.name) f = &candidate;
            const std::string fp = ContentReader::Join(lp, name);
            if (!f) {
                r.Fail(fp, "is not an upgradable field");
            } else if (f->flag) {
                // b, k and x are scratch values: only the check matters here, and Apply reads the
                // JSON again later.
                bool b = false;
                r.Bool(level, fp, b, true);
            } else if (value.IsObject()) {
                // {"times": k}: k times the car's own value.
                float k = 1.0f;
                // The factor has its own range, 0.01 to 100; the field's min and max are for plain
                // values.
                r.Float(value, ContentReader::Join(fp, "times"), k, true, 0.01f, 100.0f);
            } else {
                float x = 0.0f;
                r.Float(level, fp, x, true, f->min, f->max);
            }
        }
        out.push_back(level);
    }
}

}  // namespace

std::vector<EngineConfig> CarUpgradeTable::EngineLevels(const EngineConfig& base) const {
    std::vector<EngineConfig> out;
    // Every level starts from base, not from the level before it. If level 1 raises MaxRPM and
    // level 2 should keep that, level 2 has to name MaxRPM too.
    for (const auto& l : engineLevels) out.push_back(Apply(base, l, EngineFields()));
    // Keeps the result non-empty, so a table without levels still gives the car its own settings
    // as level 0.
    if (out.empty()) out.push_back(base);
    return out;
}

std::vector<SteerConfig> CarUpgradeTable::SteerLevels(const SteerConfig& base) const {
    std::vector<SteerConfig> out;
    for (const auto& l : steerLevels) out.push_back(Apply(base, l, SteerFields()));
    if (out.empty()) out.push_back(base);
    return out;
}

// The map's transparent comparison lets a string_view be looked up without building a string. The
// pointer refers into the map and lasts only as long as the entry does.
const CarUpgradeTable* UpgradeTables::Find(std::string_view carName) const {
    auto it = cars.find(carName);
    return it == cars.end() ? nullptr : &it->second;
}

// All or nothing: one bad field in one car rejects the tables of all cars. The car's name is the
// start of each field path, as in "Van.Engine[1].MaxRPM".
std::optional<UpgradeTables> UpgradeTables::FromJson(const JsonValue& json, const std::string& source,
                                                     std::vector<std::string>* errors) {
    ContentReader r(source);
    UpgradeTables t;
    if (!json.IsObject()) r.Fail("", "the file must hold an object of cars");
    for (const auto& [name, car] : json.AsObject()) {
        if (!car.IsObject()) {
            r.Fail(name, "must be an object");
            continue;
        }
        CarUpgradeTable table;
        ReadLevels(r, car, name, "Engine", EngineFields(), table.engineLevels);
        ReadLevels(r, car, name, "Steer", SteerFields(), table.steerLevels);
        const std::string dp = ContentReader::Join(name, "DamageFactor");
        if (const JsonValue* d = r.Array(car, dp, true)) {
            if (d->AsArray().empty()) r.Fail(dp, "needs at least one level");
            for (std::size_t i = 0; i < d->AsArray().size(); ++i) {
                const JsonValue& v = d->AsArray()[i];
                // Both ends are allowed: 0 and 10 pass, 10.5 fails. The check comes before
                // narrowing to float.
                if (!v.IsNumber() || v.AsDouble() < 0.0 || v.AsDouble() > 10.0)
                    r.Fail(ContentReader::Index(dp, i), "must be a factor between 0 and 10");
                else
                    table.damageFactorLevels.push_back(static_cast<float>(v.AsDouble()));
            }
        }
        t.cars.emplace(name, std::move(table));
    }
    if (errors) *errors = r.Errors();
    if (!r.Ok()) {
        r.LogErrors();
        return std::nullopt;
    }
    return t;
}

// Read on the first call and kept for the rest of the run. After a failed load Find returns null
// for every car, and cars then run on their own settings.
const UpgradeTables& UpgradeTables::Shared() {
    static const UpgradeTables shared = [] {
        auto json = platform::DataAssets::LoadJson("upgrades");
        if (!json) return UpgradeTables{};
        auto t = FromJson(*json, "content/upgrades.json");
        return t ? *t : UpgradeTables{};
    }();
    return shared;
}

}  // namespace Game
