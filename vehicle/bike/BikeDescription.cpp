#include "vehicle/bike/BikeDescription.h"

#include <algorithm>

#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"

namespace Velk {

namespace {

using platform::JsonFieldReader;
using platform::JsonValue;

void ReadColor(JsonFieldReader& r, const JsonValue& obj, const std::string& path, platform::Color& out) {
    platform::Vector3 v{out.r, out.g, out.b};
    r.Vector(obj, path, v);
    if (v.x < 0 || v.y < 0 || v.z < 0 || v.x > 1 || v.y > 1 || v.z > 1) r.Fail(path, "must hold values from 0 to 1");
    out = {v.x, v.y, v.z, 1.0f};
}

void ReadBike(JsonFieldReader& r, const JsonValue& b, BikeDescription& d) {
    BikePlan& p = d.plan;
    r.Float(b, "Bike.Wheelbase", p.wheelbase, true, 0.5f, 4.0f);
    r.Float(b, "Bike.FrontWheelRadius", p.frontWheelRadius, true, 0.1f, 1.0f);
    r.Float(b, "Bike.RearWheelRadius", p.rearWheelRadius, true, 0.1f, 1.0f);
    r.Float(b, "Bike.FrontTyreWidth", p.frontTyreWidth, false, 0.03f, 0.5f);
    r.Float(b, "Bike.RearTyreWidth", p.rearTyreWidth, false, 0.03f, 0.5f);
    r.Float(b, "Bike.Rake", p.rake, false, 0.0f, 45.0f);
    r.Float(b, "Bike.SwingArmLength", p.swingArmLength, false, 0.2f, 1.5f);
    r.Float(b, "Bike.SeatHeight", p.seatHeight, false, 0.4f, 1.5f);
    r.Float(b, "Bike.BrakeSpeed", p.brakeSpeed, false, 0.1f, 100.0f);
    ReadColor(r, b, "Bike.BodyColor", p.bodyColor);
    ReadColor(r, b, "Bike.TrimColor", p.trimColor);
    ReadColor(r, b, "Bike.RiderColor", p.riderColor);
    r.Vector(b, "Bike.FrontComPosition", p.frontCom);
    r.Vector(b, "Bike.RearComPosition", p.rearCom);
    if (p.swingArmLength >= p.wheelbase) r.Fail("Bike.SwingArmLength", "must be shorter than the wheelbase");

    BikeConfig& c = d.balance;
    r.Curve(b, "Bike.SpeedRollAngle", c.SpeedRollAngle, true);
    r.Curve(b, "Bike.RollAngualrLimit", c.RollAngualrLimit, true);
    r.Float(b, "Bike.WheelOffsetInMaxRoll", c.WheelOffsetInMaxRoll, false, 0.0f, 1.0f);
    r.Float(b, "Bike.MaxHeightDiffWheelsForChangeCom", c.MaxHeightDiffWheelsForChangeCom, false, 0.01f);
    r.Float(b, "Bike.MaxPitchAngularInAir", c.MaxPitchAngularInAir, false, 0.0f, 100.0f);
    r.Float(b, "Bike.MaxYawAngularInAir", c.MaxYawAngularInAir, false, 0.0f, 100.0f);
    r.Float(b, "Bike.MaxReverseSpeedForCrash", c.MaxReverseSpeedForCrash, false, 0.0f);
    r.Float(b, "Bike.MaxSqrGForceForCrash", c.MaxSqrGForceForCrash, false, 0.0f);
    r.Float(b, "Bike.TargetReverseSpeed", c.TargetReverseSpeed, false, 0.0f, 50.0f);
    r.Float(b, "Bike.MaxLeanForCrash", c.MaxLeanForCrash, false, 10.0f, 180.0f);
    r.Float(b, "Bike.LowsideLeanMargin", c.LowsideLeanMargin, false, 0.0f, 90.0f);
    r.Float(b, "Bike.MinSpeedForLowside", c.MinSpeedForLowside, false, 0.0f);
    r.Float(b, "Bike.RearLiftLoadShare", c.RearLiftLoadShare, false, 0.0f, 1.0f);
    r.Float(b, "Bike.RecoverAfterCrashSeconds", c.RecoverAfterCrashSeconds, false, 0.0f, 600.0f);
    r.Float(b, "Bike.PitchDampingOnGround", c.PitchDampingOnGround, false, 0.0f, 50.0f);
    r.Float(b, "Bike.BrakingYawHold", c.BrakingYawHold, false, 0.0f, 50.0f);
}

}  // namespace

std::optional<BikeDescription> BikeDescription::FromJson(const JsonValue& json, std::string_view type,
                                                         const std::string& source, std::vector<std::string>* errors) {
    std::vector<std::string> carErrors;
    auto car = CarDescription::FromJson(json, type, source, &carErrors);
    JsonFieldReader r(source);
    BikeDescription d;
    if (car) d.car = *car;
    if (json.IsObject())
        if (const JsonValue* b = r.Object(json, "Bike", true)) ReadBike(r, *b, d);
    r.LogErrors();
    if (errors) {
        *errors = carErrors;
        errors->insert(errors->end(), r.Errors().begin(), r.Errors().end());
    }
    if (!car || !r.Ok()) return std::nullopt;
    return d;
}

std::optional<BikeDescription> BikeDescription::Load(std::string_view type) {
    std::string name = "cars/" + std::string(type);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return std::nullopt;
    return FromJson(*json, type, "content/" + name + ".json");
}

const std::vector<std::string>& BikeDescription::BikeTypes() {
    static const std::vector<std::string> types{"V600_Moto"};
    return types;
}

bool BikeDescription::IsBike(std::string_view type) {
    const auto& types = BikeTypes();
    return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace Velk
