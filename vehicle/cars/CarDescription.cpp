#include "vehicle/cars/CarDescription.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"

namespace Velk {

namespace {

using platform::JsonValue;

// Reads fields of one file, collecting errors that name the file and the field path.
class FieldReader {
public:
    FieldReader(std::string source, std::vector<std::string>& errors) : source_(std::move(source)), errors_(errors) {}

    void Fail(const std::string& path, const std::string& why) {
        errors_.push_back(platform::Format("{0}: field \"{1}\" {2}", source_, path, why));
    }

    const JsonValue* Object(const JsonValue& parent, const std::string& prefix, std::string_view key, bool required) {
        const JsonValue* v = parent.Find(key);
        std::string path = Join(prefix, key);
        if (!v) {
            if (required) Fail(path, "is missing");
            return nullptr;
        }
        if (!v->IsObject()) {
            Fail(path, "must be an object");
            return nullptr;
        }
        return v;
    }

    void Float(const JsonValue& obj, const std::string& prefix, std::string_view key, float& out, bool required = false,
               float min = -INFINITY, float max = INFINITY) {
        const JsonValue* v = obj.Find(key);
        std::string path = Join(prefix, key);
        if (!v) {
            if (required) Fail(path, "is missing");
            return;
        }
        if (!v->IsNumber() || !std::isfinite(v->AsDouble())) {
            Fail(path, "must be a number");
            return;
        }
        float f = static_cast<float>(v->AsDouble());
        if (f < min || f > max) {
            Fail(path, platform::Format("must be between {0} and {1}", min, max));
            return;
        }
        out = f;
    }

    void Bool(const JsonValue& obj, const std::string& prefix, std::string_view key, bool& out) {
        const JsonValue* v = obj.Find(key);
        if (!v) return;
        if (!v->IsBool()) {
            Fail(Join(prefix, key), "must be true or false");
            return;
        }
        out = v->AsBool();
    }

    void String(const JsonValue& obj, const std::string& prefix, std::string_view key, std::string& out) {
        const JsonValue* v = obj.Find(key);
        if (!v) return;
        if (!v->IsString()) {
            Fail(Join(prefix, key), "must be a string");
            return;
        }
        out = v->AsString();
    }

    void Vector(const JsonValue& obj, const std::string& prefix, std::string_view key, platform::Vector3& out) {
        const JsonValue* v = obj.Find(key);
        if (!v) return;
        const auto& a = v->AsArray();
        if (!v->IsArray() || a.size() != 3 || !a[0].IsNumber() || !a[1].IsNumber() || !a[2].IsNumber()) {
            Fail(Join(prefix, key), "must be an array of three numbers");
            return;
        }
        out = {static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()),
               static_cast<float>(a[2].AsDouble())};
    }

    void Floats(const JsonValue& obj, const std::string& prefix, std::string_view key, std::vector<float>& out,
                bool required, float min) {
        const JsonValue* v = obj.Find(key);
        std::string path = Join(prefix, key);
        if (!v) {
            if (required) Fail(path, "is missing");
            return;
        }
        if (!v->IsArray() || v->AsArray().empty()) {
            Fail(path, "must be a non-empty array of numbers");
            return;
        }
        std::vector<float> values;
        for (std::size_t i = 0; i < v->AsArray().size(); ++i) {
            const auto& e = v->AsArray()[i];
            if (!e.IsNumber() || !(e.AsDouble() > min)) {
                Fail(platform::Format("{0}[{1}]", path, i), platform::Format("must be a number above {0}", min));
                return;
            }
            values.push_back(static_cast<float>(e.AsDouble()));
        }
        out = std::move(values);
    }

    // A curve is an array of keys, each [time, value] (smooth tangents) or
    // [time, value, inTangent, outTangent]; times strictly increasing.
    void Curve(const JsonValue& obj, const std::string& prefix, std::string_view key, platform::AnimationCurve& out,
               bool required) {
        const JsonValue* v = obj.Find(key);
        std::string path = Join(prefix, key);
        if (!v) {
            if (required) Fail(path, "is missing");
            return;
        }
        if (!v->IsArray() || v->AsArray().empty()) {
            Fail(path, "must be a non-empty array of keys");
            return;
        }
        std::vector<platform::Keyframe> keys;
        std::vector<bool> smooth;
        for (std::size_t i = 0; i < v->AsArray().size(); ++i) {
            const auto& k = v->AsArray()[i];
            const auto& a = k.AsArray();
            bool ok = k.IsArray() && (a.size() == 2 || a.size() == 4);
            for (const auto& n : a) ok = ok && n.IsNumber() && std::isfinite(n.AsDouble());
            std::string at = platform::Format("{0}[{1}]", path, i);
            if (!ok) {
                Fail(at, "must be [time, value] or [time, value, inTangent, outTangent]");
                return;
            }
            platform::Keyframe key(static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()));
            if (a.size() == 4) {
                key.inTangent = static_cast<float>(a[2].AsDouble());
                key.outTangent = static_cast<float>(a[3].AsDouble());
            }
            if (!keys.empty() && !(key.time > keys.back().time)) {
                Fail(at, "time must be greater than the previous key's");
                return;
            }
            keys.push_back(key);
            smooth.push_back(a.size() == 2);
        }
        platform::AnimationCurve curve(keys);
        for (std::size_t i = 0; i < smooth.size(); ++i)
            if (smooth[i]) curve.SmoothTangents(static_cast<int>(i), 0.0f);
        out = std::move(curve);
    }

    void Friction(const JsonValue& obj, const std::string& prefix, std::string_view key,
                  platform::WheelFrictionCurve& out) {
        const JsonValue* f = Object(obj, prefix, key, false);
        if (!f) return;
        std::string p = Join(prefix, key);
        Float(*f, p, "ExtremumSlip", out.extremumSlip, false, 0.001f);
        Float(*f, p, "ExtremumValue", out.extremumValue, false, 0.0f);
        Float(*f, p, "AsymptoteSlip", out.asymptoteSlip, false, 0.001f);
        Float(*f, p, "AsymptoteValue", out.asymptoteValue, false, 0.0f);
        Float(*f, p, "Stiffness", out.stiffness, false, 0.0f);
        if (out.asymptoteSlip <= out.extremumSlip) Fail(p + ".AsymptoteSlip", "must be greater than ExtremumSlip");
    }

    static std::string Join(const std::string& prefix, std::string_view key) {
        return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
    }

private:
    std::string source_;
    std::vector<std::string>& errors_;
};

void ReadAxle(FieldReader& r, const JsonValue& wheels, const char* key, AxleDescription& axle) {
    const JsonValue* a = r.Object(wheels, "Wheels", key, true);
    if (!a) return;
    std::string p = std::string("Wheels.") + key;
    r.Float(*a, p, "Spring", axle.spring, true, 1.0f);
    r.Float(*a, p, "Damper", axle.damper, true, 0.0f);
    r.Bool(*a, p, "Drive", axle.drive);
    r.Float(*a, p, "SteerPercent", axle.steerPercent, false, -1.0f, 1.0f);
    r.Float(*a, p, "MaxBrakeTorque", axle.maxBrakeTorque, true, 0.0f);
    r.Bool(*a, p, "HandBrake", axle.handBrake);
    r.Float(*a, p, "AntiRollBar", axle.antiRollBar, false, 0.0f);
}

void ReadEngine(FieldReader& r, const JsonValue& root, CarController::EngineConfig& e) {
    const JsonValue* j = r.Object(root, "", "Engine", true);
    if (!j) return;
    const std::string p = "Engine";
    r.Float(*j, p, "MaxMotorTorque", e.MaxMotorTorque, true, 0.0f);
    r.Curve(*j, p, "MotorTorqueFromRpmCurve", e.MotorTorqueFromRpmCurve, true);
    r.Float(*j, p, "MaxRPM", e.MaxRPM, false, 1.0f);
    r.Float(*j, p, "MinRPM", e.MinRPM, false, 0.0f);
    r.Float(*j, p, "RPMEngineToRPMWheelsFast", e.RPMEngineToRPMWheelsFast, false, 0.0f);
    r.Float(*j, p, "RPMEngineToRPMWheelsSlow", e.RPMEngineToRPMWheelsSlow, false, 0.0f);
    r.Float(*j, p, "SpeedLimit", e.SpeedLimit, false, 0.0f);
    r.Float(*j, p, "CutOffRPM", e.CutOffRPM, false, 1.0f);
    r.Float(*j, p, "TargetCutOffRPM", e.TargetCutOffRPM, false, 0.0f);
    r.Float(*j, p, "CutOffTime", e.CutOffTime, false, 0.0f);
    r.Bool(*j, p, "EnableTurbo", e.EnableTurbo);
    r.Float(*j, p, "TurboIncreaseSpeed", e.TurboIncreaseSpeed, false, 0.0f);
    r.Float(*j, p, "TurboDecreaseSpeed", e.TurboDecreaseSpeed, false, 0.0f);
    r.Float(*j, p, "TurboAdditionalTorque", e.TurboAdditionalTorque, false, 0.0f);
    r.Bool(*j, p, "EnableBoost", e.EnableBoost);
    r.Float(*j, p, "BoostAmount", e.BoostAmount, false, 0.0f);
    r.Float(*j, p, "BoostAdditionalPower", e.BoostAdditionalPower, false, 0.0f);
    r.Float(*j, p, "ProbabilityBackfire", e.ProbabilityBackfire, false, 0.0f, 1.0f);
    r.Float(*j, p, "RPMToNextGear", e.RPMToNextGear, false, 0.0f);
    r.Float(*j, p, "RPMToPrevGearDiff", e.RPMToPrevGearDiff, false, 0.0f);
    if (e.MinRPM >= e.MaxRPM) r.Fail("Engine.MinRPM", "must be below MaxRPM");
}

void ReadSteer(FieldReader& r, const JsonValue& root, CarController::SteerConfig& s) {
    const JsonValue* j = r.Object(root, "", "Steer", true);
    if (!j) return;
    const std::string p = "Steer";
    r.Float(*j, p, "MaxSteerAngle", s.MaxSteerAngle, false, 0.0f, 89.0f);
    r.Bool(*j, p, "EnableSteerLimit", s.EnableSteerLimit);
    r.Curve(*j, p, "SteerLimitCurve", s.SteerLimitCurve, true);
    r.Curve(*j, p, "SteerChangeSpeedToVelocity", s.SteerChangeSpeedToVelocity, true);
    r.Curve(*j, p, "SteerChangeSpeedFromVelocity", s.SteerChangeSpeedFromVelocity, true);
    r.Float(*j, p, "MaxVelocityAngleForHelp", s.MaxVelocityAngleForHelp, false, 0.0f);
    r.Float(*j, p, "MinSpeedForHelp", s.MinSpeedForHelp, false, 0.0f);
    r.Float(*j, p, "HelpDriftIntensity", s.HelpDriftIntensity, false, 0.0f);
    r.Curve(*j, p, "HandBrakeAngularHelpCurve", s.HandBrakeAngularHelpCurve, true);
    r.Curve(*j, p, "DriftResistanceCurve", s.DriftResistanceCurve, true);
    r.Float(*j, p, "MaxSpeedForMaxAngularHelp", s.MaxSpeedForMaxAngularHelp, false, 0.0f);
    r.Float(*j, p, "DriftLimitAngle", s.DriftLimitAngle, false, 0.0f);
    r.Float(*j, p, "ABS", s.ABS, false, 0.0f, 2.0f);
    r.Float(*j, p, "TCS", s.TCS, false, 0.0f, 4.0f);
}

void ReadGearbox(FieldReader& r, const JsonValue& root, CarController::GearboxConfig& g) {
    const JsonValue* j = r.Object(root, "", "Gearbox", true);
    if (!j) return;
    const std::string p = "Gearbox";
    r.Float(*j, p, "ChangeUpGearTime", g.ChangeUpGearTime, false, 0.0f);
    r.Float(*j, p, "ChangeDownGearTime", g.ChangeDownGearTime, false, 0.0f);
    r.Bool(*j, p, "AutomaticGearBox", g.AutomaticGearBox);
    r.Floats(*j, p, "GearsRatio", g.GearsRatio, true, 0.0f);
    r.Float(*j, p, "MainRatio", g.MainRatio, true, 0.001f);
    r.Bool(*j, p, "HasRGear", g.HasRGear);
    r.Float(*j, p, "ReversGearRatio", g.ReversGearRatio, false, 0.001f);
}

}  // namespace

std::optional<CarDescription> CarDescription::FromJson(const JsonValue& json, std::string_view carType,
                                                       const std::string& source, std::vector<std::string>* errorsOut) {
    std::vector<std::string> errors;
    FieldReader r(source, errors);
    CarDescription d;
    d.carType = std::string(carType);
    d.vehicleName = d.carType;
    if (!json.IsObject()) {
        r.Fail("(root)", "must be an object");
    } else {
        r.String(json, "", "VehicleName", d.vehicleName);
        r.Float(json, "", "Mass", d.mass, true, 1.0f);
        r.Vector(json, "", "CenterOfMass", d.centerOfMass);
        r.Float(json, "", "DragArea", d.dragArea, false, 0.0f);
        r.Float(json, "", "RollingResistance", d.rollingResistance, false, 0.0f, 1.0f);
        r.Float(json, "", "EngineHealth", d.engineHealth, false, 0.0f);
        r.Float(json, "", "StartEngineDellay", d.startEngineDellay, false, 0.0f);
        r.Float(json, "", "SteerWheelMaxAngle", d.steerWheelMaxAngle, false, 0.0f);

        d.body = CarBodyPlan::Preset(carType).value_or(CarBodyPlan{});
        d.body.name = d.carType;
        if (const JsonValue* body = r.Object(json, "", "body", false)) {
            std::string error;
            if (!ReadCarBodyPlan(*body, d.body, error)) r.Fail("body", error);
        }

        if (const JsonValue* w = r.Object(json, "", "Wheels", true)) {
            auto& wd = d.wheels;
            r.Float(*w, "Wheels", "Mass", wd.mass, false, 0.1f);
            r.Float(*w, "Wheels", "SuspensionDistance", wd.suspensionDistance, true, 0.01f, 1.0f);
            r.Float(*w, "Wheels", "TargetPosition", wd.targetPosition, false, 0.0f, 1.0f);
            r.Float(*w, "Wheels", "DampingRate", wd.dampingRate, false, 0.0f);
            r.Float(*w, "Wheels", "ForceAppPointDistance", wd.forceAppPointDistance, false, 0.0f);
            r.Float(*w, "Wheels", "MaxSuspensionWheelAngle", wd.maxSuspensionWheelAngle, false, 0.0f);
            r.Float(*w, "Wheels", "Health", wd.health, false, 0.0f);
            r.Friction(*w, "Wheels", "ForwardFriction", wd.forwardFriction);
            r.Friction(*w, "Wheels", "SidewaysFriction", wd.sidewaysFriction);
            ReadAxle(r, *w, "Front", wd.front);
            ReadAxle(r, *w, "Rear", wd.rear);
        }
        ReadEngine(r, json, d.engine);
        ReadSteer(r, json, d.steer);
        ReadGearbox(r, json, d.gearbox);
    }
    for (const auto& e : errors) platform::Log::Error(e);
    if (errorsOut) *errorsOut = errors;
    if (!errors.empty()) return std::nullopt;
    return d;
}

std::optional<CarDescription> CarDescription::Load(std::string_view carType) {
    std::string name = "cars/" + std::string(carType);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return std::nullopt;
    return FromJson(*json, carType, "content/" + name + ".json");
}

const std::vector<std::string>& CarDescription::CarTypes() {
    static const std::vector<std::string> types{"Velk86_Stock", "ZUV_4x4", "S34_Race", "Sport", "Van", "Suv"};
    return types;
}

}  // namespace Velk
