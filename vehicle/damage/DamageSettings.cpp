#include "vehicle/damage/DamageSettings.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/storage/DataAssets.h"
#include "platform/storage/JsonFields.h"

namespace Velk {

using platform::JsonValue;

namespace {

using platform::JsonFieldReader;

// Shared upper limit for the integer counts and the noise size read in FromJson.
constexpr int kMaxCount = 1000000;

void ReadPart(JsonFieldReader& r, const JsonValue& parts, const std::string& p, DetachablePartSettings& s) {
    const JsonValue* v = r.Object(parts, p, false);
    if (!v) return;
    r.Float(*v, p + ".LooseForce", s.LooseForce);
    r.Float(*v, p + ".BreakForce", s.BreakForce, false, 0.0f);
    r.Float(*v, p + ".TearForce", s.TearForce, false, 0.0f);
    r.Bool(*v, p + ".UseLoseHealth", s.UseLoseHealth);
    r.Float(*v, p + ".Drag", s.Drag, false, 0.0f);
    r.Float(*v, p + ".AngularDrag", s.AngularDrag, false, 0.0f);
    r.Bool(*v, p + ".UseSpring", s.UseSpring);
    r.Float(*v, p + ".SpringForce", s.SpringForce, false, 0.0f);
    r.Float(*v, p + ".SpringDamper", s.SpringDamper, false, 0.0f);
    r.Bool(*v, p + ".UseDetachSpeed", s.UseDetachSpeed);
    r.Float(*v, p + ".SpringForceMaxSpeed", s.SpringForceMaxSpeed, false, 0.0f);
    r.Float(*v, p + ".MaxDetachSpeed", s.MaxDetachSpeed, false, 0.0f);
    r.Float(*v, p + ".DetachTime", s.DetachTime, false, 0.0f);
    r.Float(*v, p + ".OpenAtSpeed", s.OpenAtSpeed, false, 0.0f);
    r.Int(*v, p + ".CarDirection", s.CarDirection, false, -1, 1);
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
    // Hinge loads barely grow with the speed of a hit: the blows a hanging
    // part takes are what bring the panels at the ends of the car down.
    Hood.TearForce = FrontBumper.TearForce = RearBumper.TearForce = 150.0f;
}

std::optional<DamageSettings> DamageSettings::FromJson(const JsonValue& json, const std::string& source,
                                                       std::vector<std::string>* errorsOut) {
    JsonFieldReader r(source);
    DamageSettings s;
    if (!json.IsObject()) {
        r.Fail("Damage", "must be an object");
    } else {
        r.Float(json, "Damage.MaxDamage", s.MaxDamage, false, 0.0f);
        r.Float(json, "Damage.DamageFactor", s.DamageFactor, false, 0.0f);
        r.Float(json, "Damage.MaxCollisionMagnitude", s.MaxCollisionMagnitude, false, 0.0f);
        r.Float(json, "Damage.MaxImpulseMagnitude", s.MaxImpulseMagnitude, false, 0.0f);
        r.Float(json, "Damage.MaxDeformRadiusInMaxMag", s.MaxDeformRadiusInMaxMag, false, 0.0f);
        r.Float(json, "Damage.DeformMultiplier", s.DeformMultiplier, false, 0.0f);
        r.Int(json, "Damage.MaxContactPoints", s.MaxContactPoints, false, 1, kMaxCount);
        r.Int(json, "Damage.MaxDamageQueueCount", s.MaxDamageQueueCount, false, 0, kMaxCount);
        r.Bool(json, "Damage.UseNoise", s.UseNoise);
        r.Int(json, "Damage.NoiseSize", s.NoiseSize, false, 0, kMaxCount);
        r.Bool(json, "Damage.CalculateNormals", s.CalculateNormals);
        r.Bool(json, "Damage.MoveCarWhileRestoring", s.MoveCarWhileRestoring);
        r.Bool(json, "Damage.SmoothMeshRestore", s.SmoothMeshRestore);
        r.Float(json, "Damage.SmoothRestoreSpeed", s.SmoothRestoreSpeed, false, 0.0f);
        r.Curve(json, "Damage.DamageDistanceCurve", s.DamageDistanceCurve, false);
        r.Float(json, "Damage.GlassHealth", s.GlassHealth, false, 0.0f);
        r.Float(json, "Damage.LampHealth", s.LampHealth, false, 0.0f);
        if (const JsonValue* parts = r.Object(json, "Damage.Parts", false)) {
            ReadPart(r, *parts, "Damage.Parts.Door", s.Door);
            ReadPart(r, *parts, "Damage.Parts.Hood", s.Hood);
            ReadPart(r, *parts, "Damage.Parts.Trunk", s.Trunk);
            ReadPart(r, *parts, "Damage.Parts.Tailgate", s.Tailgate);
            ReadPart(r, *parts, "Damage.Parts.FrontBumper", s.FrontBumper);
            ReadPart(r, *parts, "Damage.Parts.RearBumper", s.RearBumper);
        }
        if (const JsonValue* fast = r.Object(json, "Damage.BreakingFast", false)) {
            auto& b = s.BreakingFast;
            r.Float(*fast, "Damage.BreakingFast.BreakForce", b.BreakForce, false, 0.0f);
            r.Float(*fast, "Damage.BreakingFast.DetachTime", b.DetachTime, false, 0.0f);
            r.Float(*fast, "Damage.BreakingFast.SpringForceMaxSpeed", b.SpringForceMaxSpeed, false, 0.0f);
            r.Float(*fast, "Damage.BreakingFast.MaxDetachSpeed", b.MaxDetachSpeed, false, 0.0f);
        }
    }
    // Copied before the check so the caller gets the messages on failure too; on success the list
    // is replaced as well, dropping what it held before.
    if (errorsOut) *errorsOut = r.Errors();
    if (!r.Ok()) return std::nullopt;
    return s;
}

DamageSettings DamageSettings::ForCar(std::string_view carType) {
    // name is what gets loaded; source only labels error messages.
    const std::string name = platform::Format("cars/{0}", carType);
    const std::string source = platform::Format("content/cars/{0}.json", carType);
    auto json = platform::DataAssets::LoadJson(name);
    if (!json) return {};
    const JsonValue* damage = json->Find("Damage");
    if (!damage) return {};
    std::vector<std::string> errors;
    auto settings = FromJson(*damage, source, &errors);
    for (const auto& e : errors) platform::Log::Error(e);
    // One bad field costs the car its whole damage block: with a valid MaxDamage of 500 and a
    // wrong NoiseSize, MaxDamage is back at 10000.
    return settings ? *settings : DamageSettings{};
}

}  // namespace Velk
