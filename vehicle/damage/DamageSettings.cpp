#include "vehicle/damage/DamageSettings.h"

#include <cmath>
#include <functional>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace Velk {

using platform::JsonValue;

namespace {

// One settable field: where it goes and how it is checked.
struct Field {
    const char* name;
    std::function<bool(const JsonValue&)> set;  // false: wrong type or range
    const char* expected;
};

Field Number(const char* name, float& out, float min = -INFINITY) {
    return {name,
            [&out, min](const JsonValue& v) {
                if (!v.IsNumber() || !std::isfinite(v.AsDouble()) || v.AsDouble() < min) return false;
                out = static_cast<float>(v.AsDouble());
                return true;
            },
            min > -INFINITY ? "must be a number of at least 0" : "must be a number"};
}

Field Integer(const char* name, int& out, int min) {
    return {name,
            [&out, min](const JsonValue& v) {
                if (!v.IsInt() || v.AsInt() < min || v.AsInt() > 1000000) return false;
                out = static_cast<int>(v.AsInt());
                return true;
            },
            min == 0 ? "must be a whole number of at least 0" : "must be a whole number of at least 1"};
}

Field Flag(const char* name, bool& out) {
    return {name,
            [&out](const JsonValue& v) {
                if (!v.IsBool()) return false;
                out = v.AsBool();
                return true;
            },
            "must be true or false"};
}

// Keys as [time, value] or [time, value, inTangent, outTangent], times rising.
Field Curve(const char* name, platform::AnimationCurve& out) {
    return {name,
            [&out](const JsonValue& v) {
                if (!v.IsArray() || v.AsArray().empty()) return false;
                std::vector<platform::Keyframe> keys;
                for (const auto& k : v.AsArray()) {
                    if (!k.IsArray()) return false;
                    const auto& a = k.AsArray();
                    if (a.size() != 2 && a.size() != 4) return false;
                    for (const auto& n : a)
                        if (!n.IsNumber() || !std::isfinite(n.AsDouble())) return false;
                    auto f = [&](std::size_t i) { return static_cast<float>(a[i].AsDouble()); };
                    platform::Keyframe key = a.size() == 4 ? platform::Keyframe(f(0), f(1), f(2), f(3))
                                                           : platform::Keyframe(f(0), f(1));
                    if (!keys.empty() && !(key.time > keys.back().time)) return false;
                    keys.push_back(key);
                }
                platform::AnimationCurve curve(keys);
                for (std::size_t i = 0; i < keys.size(); ++i)
                    if (v.AsArray()[i].AsArray().size() == 2) curve.SmoothTangents(static_cast<int>(i), 0.0f);
                out = curve;
                return true;
            },
            "must be a non-empty array of [time, value] or [time, value, inTangent, outTangent] keys, times rising"};
}

void Read(const JsonValue& obj, const std::string& prefix, const std::vector<Field>& fields, const std::string& source,
          std::vector<std::string>& errors) {
    for (const Field& f : fields)
        if (const JsonValue* v = obj.Find(f.name))
            if (!f.set(*v)) errors.push_back(platform::Format("{0}: field \"{1}{2}\" {3}", source, prefix, f.name, f.expected));
}

void ReadPart(const JsonValue& parts, const char* name, DetachablePartSettings& p, const std::string& source,
              std::vector<std::string>& errors) {
    const JsonValue* v = parts.Find(name);
    if (!v) return;
    const std::string prefix = platform::Format("Damage.Parts.{0}.", name);
    if (!v->IsObject()) {
        errors.push_back(platform::Format("{0}: field \"Damage.Parts.{1}\" must be an object", source, name));
        return;
    }
    Read(*v, prefix,
         {Number("LooseForce", p.LooseForce), Number("BreakForce", p.BreakForce, 0.0f), Flag("UseLoseHealth", p.UseLoseHealth),
          Number("Drag", p.Drag, 0.0f), Number("AngularDrag", p.AngularDrag, 0.0f), Flag("UseSpring", p.UseSpring),
          Number("SpringForce", p.SpringForce, 0.0f), Number("SpringDamper", p.SpringDamper, 0.0f),
          Flag("UseDetachSpeed", p.UseDetachSpeed), Number("SpringForceMaxSpeed", p.SpringForceMaxSpeed, 0.0f),
          Number("MaxDetachSpeed", p.MaxDetachSpeed, 0.0f), Number("DetachTime", p.DetachTime, 0.0f),
          Number("OpenAtSpeed", p.OpenAtSpeed, 0.0f)},
         source, errors);
    if (const JsonValue* d = v->Find("CarDirection")) {
        if (d->IsInt() && d->AsInt() >= -1 && d->AsInt() <= 1)
            p.CarDirection = static_cast<int>(d->AsInt());
        else
            errors.push_back(platform::Format("{0}: field \"{1}CarDirection\" must be -1, 0 or 1", source, prefix));
    }
}

}  // namespace

DamageSettings::DamageSettings() {
    // Openings hang from the first hits; bumpers go first, doors last.
    Door = {30.0f, 7000.0f};
    Hood = {25.0f, 5000.0f};
    Hood.UseDetachSpeed = true;
    Hood.UseSpring = true;
    Hood.SpringForce = 5.0f;
    Hood.SpringDamper = 2.0f;
    Hood.SpringForceMaxSpeed = 60.0f;
    Hood.MaxDetachSpeed = 22.0f;
    Hood.DetachTime = 3.0f;
    Hood.CarDirection = 1;
    Hood.OpenAtSpeed = 0.8f;
    Trunk = {25.0f, 5000.0f};
    Tailgate = {30.0f, 6000.0f};
    FrontBumper = {12.0f, 2500.0f};
    RearBumper = {12.0f, 2500.0f};
}

std::optional<DamageSettings> DamageSettings::FromJson(const JsonValue& json, const std::string& source,
                                                       std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    DamageSettings s;
    if (!json.IsObject()) {
        errors.push_back(platform::Format("{0}: field \"Damage\" must be an object", source));
    } else {
        Read(json, "Damage.",
             {Number("MaxDamage", s.MaxDamage, 0.0f), Number("DamageFactor", s.DamageFactor, 0.0f),
              Number("MaxCollisionMagnitude", s.MaxCollisionMagnitude, 0.0f),
              Number("MaxImpulseMagnitude", s.MaxImpulseMagnitude, 0.0f),
              Number("MaxDeformRadiusInMaxMag", s.MaxDeformRadiusInMaxMag, 0.0f),
              Number("DeformMultiplier", s.DeformMultiplier, 0.0f), Integer("MaxContactPoints", s.MaxContactPoints, 1),
              Integer("MaxDamageQueueCount", s.MaxDamageQueueCount, 0), Flag("UseNoise", s.UseNoise),
              Integer("NoiseSize", s.NoiseSize, 0), Flag("CalculateNormals", s.CalculateNormals),
              Flag("MoveCarWhileRestoring", s.MoveCarWhileRestoring), Flag("SmoothMeshRestore", s.SmoothMeshRestore),
              Number("SmoothRestoreSpeed", s.SmoothRestoreSpeed, 0.0f), Curve("DamageDistanceCurve", s.DamageDistanceCurve),
              Number("GlassHealth", s.GlassHealth, 0.0f), Number("LampHealth", s.LampHealth, 0.0f)},
             source, errors);
        if (const JsonValue* parts = json.Find("Parts")) {
            if (!parts->IsObject()) {
                errors.push_back(platform::Format("{0}: field \"Damage.Parts\" must be an object", source));
            } else {
                ReadPart(*parts, "Door", s.Door, source, errors);
                ReadPart(*parts, "Hood", s.Hood, source, errors);
                ReadPart(*parts, "Trunk", s.Trunk, source, errors);
                ReadPart(*parts, "Tailgate", s.Tailgate, source, errors);
                ReadPart(*parts, "FrontBumper", s.FrontBumper, source, errors);
                ReadPart(*parts, "RearBumper", s.RearBumper, source, errors);
            }
        }
        if (const JsonValue* fast = json.Find("BreakingFast")) {
            auto& b = s.BreakingFast;
            if (!fast->IsObject())
                errors.push_back(platform::Format("{0}: field \"Damage.BreakingFast\" must be an object", source));
            else
                Read(*fast, "Damage.BreakingFast.",
                     {Number("BreakForce", b.BreakForce, 0.0f), Number("DetachTime", b.DetachTime, 0.0f),
                      Number("SpringForceMaxSpeed", b.SpringForceMaxSpeed, 0.0f),
                      Number("MaxDetachSpeed", b.MaxDetachSpeed, 0.0f)},
                     source, errors);
        }
    }
    if (errorsOut) *errorsOut = errors;
    if (!errors.empty()) return std::nullopt;
    return s;
}

DamageSettings DamageSettings::ForCar(std::string_view carType) {
    const std::string name = platform::Format("cars/{0}", carType);
    const std::string source = platform::Format("content/cars/{0}.json", carType);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return {};
    const JsonValue* damage = json->Find("Damage");
    if (!damage) return {};
    std::vector<std::string> errors;
    auto settings = FromJson(*damage, source, &errors);
    for (const auto& e : errors) platform::Log::Error(e);
    return settings ? *settings : DamageSettings{};
}

}  // namespace Velk
