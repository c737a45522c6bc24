#include "vehicle/cars/CarDescription.h"

#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"

namespace Velk {

namespace {

using platform::JsonFieldReader;
using platform::JsonValue;

// Far above any real car, far below what breaks the physics.
constexpr float kMaxMass = 100000.0f;      // kg
constexpr float kMaxTorque = 1000000.0f;   // N m
constexpr float kMaxRpm = 100000.0f;
constexpr float kMaxSeconds = 60.0f;

// The friction block is optional: without it the curve passed in keeps the values it came with,
// here the defaults in WheelsDescription.
void ReadFriction(JsonFieldReader& r, const JsonValue& obj, const std::string& p, platform::WheelFrictionCurve& out) {
    const JsonValue* f = r.Object(obj, p, false);
    if (!f) return;
    r.Float(*f, p + ".ExtremumSlip", out.extremumSlip, false, 0.001f);
    r.Float(*f, p + ".ExtremumValue", out.extremumValue, false, 0.0f);
    r.Float(*f, p + ".AsymptoteSlip", out.asymptoteSlip, false, 0.001f);
    r.Float(*f, p + ".AsymptoteValue", out.asymptoteValue, false, 0.0f);
    r.Float(*f, p + ".Stiffness", out.stiffness, false, 0.0f);
    // Compares the values as they stand after reading, so a file that sets just one of the two
    // slips is checked against the other's existing value. Equal slips fail too: 0.5 and 0.5 is an
    // error, 0.4 and 0.8 passes.
    if (out.asymptoteSlip <= out.extremumSlip) r.Fail(p + ".AsymptoteSlip", "must be greater than ExtremumSlip");
}

void ReadAxle(JsonFieldReader& r, const JsonValue& wheels, const char* key, AxleDescription& axle) {
    const std::string p = std::string("Wheels.") + key;
    const JsonValue* a = r.Object(wheels, p, true);
    if (!a) return;
    r.Float(*a, p + ".Spring", axle.spring, true, 1.0f);
    r.Float(*a, p + ".Damper", axle.damper, true, 0.0f);
    r.Bool(*a, p + ".Drive", axle.drive);
    r.Float(*a, p + ".SteerPercent", axle.steerPercent, false, -1.0f, 1.0f);
    r.Float(*a, p + ".MaxBrakeTorque", axle.maxBrakeTorque, true, 0.0f, kMaxTorque);
    r.Bool(*a, p + ".HandBrake", axle.handBrake);
    r.Float(*a, p + ".AntiRollBar", axle.antiRollBar, false, 0.0f);
}

void ReadEngine(JsonFieldReader& r, const JsonValue& root, CarController::EngineConfig& e) {
    const JsonValue* j = r.Object(root, "Engine", true);
    if (!j) return;
    r.Float(*j, "Engine.MaxMotorTorque", e.MaxMotorTorque, true, 0.0f, kMaxTorque);
    r.Curve(*j, "Engine.MotorTorqueFromRpmCurve", e.MotorTorqueFromRpmCurve, true);
    r.Float(*j, "Engine.MaxRPM", e.MaxRPM, false, 1.0f, kMaxRpm);
    r.Float(*j, "Engine.MinRPM", e.MinRPM, false, 0.0f);
    r.Float(*j, "Engine.RPMEngineToRPMWheelsFast", e.RPMEngineToRPMWheelsFast, false, 0.0f);
    r.Float(*j, "Engine.RPMEngineToRPMWheelsSlow", e.RPMEngineToRPMWheelsSlow, false, 0.0f);
    r.Float(*j, "Engine.SpeedLimit", e.SpeedLimit, false, 0.0f);
    r.Float(*j, "Engine.CutOffRPM", e.CutOffRPM, false, 1.0f, kMaxRpm);
    r.Float(*j, "Engine.TargetCutOffRPM", e.TargetCutOffRPM, false, 0.0f);
    r.Float(*j, "Engine.CutOffTime", e.CutOffTime, false, 0.0f);
    r.Bool(*j, "Engine.EnableTurbo", e.EnableTurbo);
    r.Float(*j, "Engine.TurboIncreaseSpeed", e.TurboIncreaseSpeed, false, 0.0f);
    r.Float(*j, "Engine.TurboDecreaseSpeed", e.TurboDecreaseSpeed, false, 0.0f);
    r.Float(*j, "Engine.TurboAdditionalTorque", e.TurboAdditionalTorque, false, 0.0f);
    r.Bool(*j, "Engine.EnableBoost", e.EnableBoost);
    r.Float(*j, "Engine.BoostAmount", e.BoostAmount, false, 0.0f);
    r.Float(*j, "Engine.BoostAdditionalPower", e.BoostAdditionalPower, false, 0.0f);
    r.Float(*j, "Engine.ProbabilityBackfire", e.ProbabilityBackfire, false, 0.0f, 1.0f);
    r.Float(*j, "Engine.RPMToNextGear", e.RPMToNextGear, false, 0.0f);
    r.Float(*j, "Engine.RPMToPrevGearDiff", e.RPMToPrevGearDiff, false, 0.0f);
    if (e.MinRPM >= e.MaxRPM) r.Fail("Engine.MinRPM", "must be below MaxRPM");
}

void ReadSteer(JsonFieldReader& r, const JsonValue& root, CarController::SteerConfig& s) {
    const JsonValue* j = r.Object(root, "Steer", true);
    if (!j) return;
    r.Float(*j, "Steer.MaxSteerAngle", s.MaxSteerAngle, false, 0.0f, 89.0f);
    r.Bool(*j, "Steer.EnableSteerLimit", s.EnableSteerLimit);
    // The curves are marked as required whatever the switches say: this one must be in the file
    // even with EnableSteerLimit off.
    r.Curve(*j, "Steer.SteerLimitCurve", s.SteerLimitCurve, true);
    r.Curve(*j, "Steer.SteerChangeSpeedToVelocity", s.SteerChangeSpeedToVelocity, true);
    r.Curve(*j, "Steer.SteerChangeSpeedFromVelocity", s.SteerChangeSpeedFromVelocity, true);
    r.Float(*j, "Steer.MaxVelocityAngleForHelp", s.MaxVelocityAngleForHelp, false, 0.0f);
    r.Float(*j, "Steer.MinSpeedForHelp", s.MinSpeedForHelp, false, 0.0f);
    r.Float(*j, "Steer.HelpDriftIntensity", s.HelpDriftIntensity, false, 0.0f);
    r.Curve(*j, "Steer.HandBrakeAngularHelpCurve", s.HandBrakeAngularHelpCurve, true);
    r.Curve(*j, "Steer.DriftResistanceCurve", s.DriftResistanceCurve, true);
    r.Float(*j, "Steer.MaxSpeedForMaxAngularHelp", s.MaxSpeedForMaxAngularHelp, false, 0.0f);
    r.Float(*j, "Steer.DriftLimitAngle", s.DriftLimitAngle, false, 0.0f);
    r.Float(*j, "Steer.ABS", s.ABS, false, 0.0f, 2.0f);
    r.Float(*j, "Steer.TCS", s.TCS, false, 0.0f, 4.0f);
}

void ReadGearbox(JsonFieldReader& r, const JsonValue& root, CarController::GearboxConfig& g) {
    const JsonValue* j = r.Object(root, "Gearbox", true);
    if (!j) return;
    r.Float(*j, "Gearbox.ChangeUpGearTime", g.ChangeUpGearTime, false, 0.0f);
    r.Float(*j, "Gearbox.ChangeDownGearTime", g.ChangeDownGearTime, false, 0.0f);
    r.Bool(*j, "Gearbox.AutomaticGearBox", g.AutomaticGearBox);
    r.Floats(*j, "Gearbox.GearsRatio", g.GearsRatio, true, 0.0f);
    // The lower bound of 0.001, used for the reverse ratio as well, keeps these ratios above zero;
    // the entries of GearsRatio may go down to 0.
    r.Float(*j, "Gearbox.MainRatio", g.MainRatio, true, 0.001f);
    r.Bool(*j, "Gearbox.HasRGear", g.HasRGear);
    r.Float(*j, "Gearbox.ReversGearRatio", g.ReversGearRatio, false, 0.001f);
}

}  // namespace

std::optional<CarDescription> CarDescription::FromJson(const JsonValue& json, std::string_view carType,
                                                       const std::string& source, std::vector<std::string>* errorsOut) {
    JsonFieldReader r(source);
    CarDescription d;
    d.carType = std::string(carType);
    d.vehicleName = d.carType;
    if (!json.IsObject()) {
        r.Fail("(root)", "must be an object");
    } else {
        r.String(json, "VehicleName", d.vehicleName);
        r.Float(json, "Mass", d.mass, true, 1.0f, kMaxMass);
        r.Vector(json, "CenterOfMass", d.centerOfMass);
        r.Float(json, "DragArea", d.dragArea, false, 0.0f);
        r.Float(json, "RollingResistance", d.rollingResistance, false, 0.0f, 1.0f);
        r.Float(json, "EngineHealth", d.engineHealth, false, 0.0f);
        r.Float(json, "StartEngineDellay", d.startEngineDellay, false, 0.0f, kMaxSeconds);
        r.Float(json, "SteerWheelMaxAngle", d.steerWheelMaxAngle, false, 0.0f);

        d.body = CarBodyPlan::Preset(carType).value_or(CarBodyPlan{});
        d.body.name = d.carType;
        if (const JsonValue* body = r.Object(json, "body", false)) {
            std::string error;
            if (!ReadCarBodyPlan(*body, d.body, error)) r.Fail("body", error);
        }

        if (const JsonValue* w = r.Object(json, "Wheels", true)) {
            auto& wd = d.wheels;
            r.Float(*w, "Wheels.Mass", wd.mass, false, 0.1f, kMaxMass);
            r.Float(*w, "Wheels.SuspensionDistance", wd.suspensionDistance, true, 0.01f, 1.0f);
            r.Float(*w, "Wheels.TargetPosition", wd.targetPosition, false, 0.0f, 1.0f);
            r.Float(*w, "Wheels.DampingRate", wd.dampingRate, false, 0.0f);
            r.Float(*w, "Wheels.ForceAppPointDistance", wd.forceAppPointDistance, false, 0.0f);
            r.Float(*w, "Wheels.MaxSuspensionWheelAngle", wd.maxSuspensionWheelAngle, false, 0.0f);
            r.Float(*w, "Wheels.Health", wd.health, false, 0.0f);
            ReadFriction(r, *w, "Wheels.ForwardFriction", wd.forwardFriction);
            ReadFriction(r, *w, "Wheels.SidewaysFriction", wd.sidewaysFriction);
            ReadAxle(r, *w, "Front", wd.front);
            ReadAxle(r, *w, "Rear", wd.rear);
        }
        ReadEngine(r, json, d.engine);
        ReadSteer(r, json, d.steer);
        ReadGearbox(r, json, d.gearbox);
    }
    r.LogErrors();
    if (errorsOut) *errorsOut = r.Errors();
    if (!r.Ok()) return std::nullopt;
    return d;
}

// For "Van" the asset name is "cars/Van" and errors cite "content/cars/Van.json". If no tree can
// be loaded the result is empty and FromJson never runs.
std::optional<CarDescription> CarDescription::Load(std::string_view carType) {
    std::string name = "cars/" + std::string(carType);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return std::nullopt;
    return FromJson(*json, carType, "content/" + name + ".json");
}

// The list is built once, on the first call, and the reference stays valid for the rest of the
// program. CarTemplates::RegisterAll loads each name in it, so a name without a good content file
// makes that call return false.
const std::vector<std::string>& CarDescription::CarTypes() {
    static const std::vector<std::string> types{"Velk86_Stock", "ZUV_4x4", "S34_Race", "Sport", "Van", "Suv"};
    return types;
}

}  // namespace Velk
