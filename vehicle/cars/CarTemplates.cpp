#include "vehicle/cars/CarTemplates.h"

#include <algorithm>
#include <array>

#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "vehicle/AirDrag.h"
#include "vehicle/TemplateLibrary.h"
#include "vehicle/Wheel.h"
#include "vehicle/bike/BikeTemplates.h"
#include "vehicle/damage/CarDamageSetup.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/fx/CarEffectsSetup.h"
#include "vehicle/ground/GroundDetection.h"
#include "vehicle/models/CarModelBuilder.h"

namespace Velk {

using platform::GameObject;
using platform::Vector3;

namespace {

// In m/s², to match masses in kg and springs in N/m.
constexpr float kGravity = 9.81f;

// Copies the parent's layer at the moment of creation and does not follow later changes, so a
// parent needs its final layer before children are added.
GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition) {
    auto& go = GameObject::Create(name, &parent.GetTransform());
    go.GetTransform().SetLocalPosition(localPosition);
    go.SetLayer(parent.Layer());
    return go;
}

void AddBox(GameObject& root, const std::string& name, Vector3 center, Vector3 size, platform::Color color) {
    auto& go = Child(root, name, center);
    // The size goes into the mesh itself, which leaves the transform's scale alone.
    go.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(size));
    go.AddComponent<platform::MeshRenderer>().SetSharedMaterial(
        platform::Material::Create(platform::ShaderKind::Lit, color, name));
}

// Stand-in model: a body box, a cabin box and four cylinders.
CarModelParts BuildPlainModel(const CarBodyPlan& s, GameObject& root) {
    CarModelParts parts;
    // Z = 0 lies midway between the axles and the front points to +Z. With a wheelbase of 2.5, a
    // front overhang of 0.8 and a length of 4.2, the front end is at 2.05 and the body's centre at
    // -0.05.
    float frontEnd = s.wheelbase * 0.5f + s.frontOverhang;
    float centreZ = frontEnd - s.length * 0.5f;
    float belt = s.cabin.beltHeight;
    AddBox(root, "Body", {0, (s.groundClearance + belt) * 0.5f, centreZ}, {s.width, belt - s.groundClearance, s.length},
           s.bodyColor);
    // The window bases are fractions of the car's length measured back from the nose. With the
    // front end at 2.05, a length of 4.2 and bases of 0.3 and 0.8, the cabin runs from 0.79 back
    // to -1.31.
    float roofFront = frontEnd - s.cabin.windscreenBase * s.length;
    float roofRear = frontEnd - s.cabin.rearWindowBase * s.length;
    AddBox(root, "Cabin", {0, (belt + s.height) * 0.5f, (roofFront + roofRear) * 0.5f},
           {s.width - 2 * s.cabin.roofInset, s.height - belt, roofFront - roofRear}, s.trimColor);
    for (int i = 0; i < 4; ++i) {
        // Gives the order front left, front right, rear left, rear right. Make pairs neighbouring
        // entries for the anti-roll bars, so this order must hold.
        bool front = i < 2, left = (i % 2) == 0;
        float track = front ? s.trackFront : s.trackRear;
        Vector3 p{(left ? -0.5f : 0.5f) * track, s.wheelRadius, (front ? 0.5f : -0.5f) * s.wheelbase};
        auto& wheel = Child(root, std::string(front ? "Front" : "Rear") + (left ? "Left" : "Right") + "Wheel", p);
        auto& tyre = Child(wheel, "Tyre", Vector3::zero);
        // The quarter turn about the forward axis lays the cylinder on its side. It sits on the
        // child, so the wheel's own transform, which is handed out below, stays unrotated.
        tyre.GetTransform().SetLocalRotation(platform::Quaternion::AngleAxis(90.0f, Vector3::forward));
        tyre.AddComponent<platform::MeshFilter>().SetSharedMesh(
            platform::Mesh::CreateCylinder(s.wheelRadius, s.wheelWidth, 16));
        tyre.AddComponent<platform::MeshRenderer>().SetSharedMaterial(
            platform::Material::Create(platform::ShaderKind::Lit, platform::Color{0.1f, 0.1f, 0.1f, 1}, "Tyre"));
        auto& part = parts.wheels[static_cast<std::size_t>(i)];
        part.front = front;
        part.left = left;
        part.transform = &wheel.GetTransform();
        part.position = p;
        part.radius = s.wheelRadius;
        part.width = s.wheelWidth;
    }
    // The name of each wheel part is left empty, and no steering wheel, glass, lamps or hinged
    // parts are filled in, so the later stages skip those.
    return parts;
}

}  // namespace

void CarTemplates::SetUpWheel(platform::WheelCollider& wc, Wheel& wheel, const CarWheelPart& part,
                              const WheelsDescription& wd, const AxleDescription& axle, float sag) {
    wc.SetRadius(part.radius);
    wc.SetMass(wd.mass);
    wc.SetSuspensionDistance(wd.suspensionDistance);
    // The wheel centre sits at the model's wheel position when the vehicle rests.
    wc.SetCenter({0, wd.suspensionDistance - sag, 0});
    wc.SetSuspensionSpring({axle.spring, axle.damper, wd.targetPosition});
    wc.SetWheelDampingRate(wd.dampingRate);
    wc.SetForceAppPointDistance(wd.forceAppPointDistance);
    wc.SetForwardFriction(wd.forwardFriction);
    wc.SetSidewaysFriction(wd.sidewaysFriction);
    wheel.Health = wd.health;
    wheel.DriveWheel = axle.drive;
    wheel.SteerPercent = axle.steerPercent;
    wheel.MaxBrakeTorque = axle.maxBrakeTorque;
    wheel.HandBrakeWheel = axle.handBrake;
}

// Compression is weight over stiffness: 360 kg on a 35000 N/m spring gives 360 * 9.81 / 35000,
// about 0.101 m. The result is capped at 90% of travel, 0.18 for a travel of 0.2, and a spring of
// zero or less ends at that cap too. Travel must not be negative, or the clamp's bounds would be
// reversed.
float CarTemplates::StaticSag(float sprungMass, float spring, float travel) {
    float sag = spring > 0.0f ? sprungMass * kGravity / spring : travel;
    return std::clamp(sag, 0.0f, travel * 0.9f);
}

platform::Template CarTemplates::Make(const CarDescription& d, CarBuildOptions options, AddController addController) {
    return {d.carType, [d, options, addController](GameObject& root) {
                const CarBodyPlan& s = d.body;
                int carLayer = platform::Layers::NameToLayer("Car");
                if (carLayer >= 0) root.SetLayer(carLayer);
                root.SetTag("Car");

                auto& rb = root.AddComponent<platform::Rigidbody>();
                rb.SetMass(d.mass);
                rb.SetAngularDrag(0.05f);
                rb.SetMaxAngularVelocity(20.0f);
                // Steps run at 50 Hz, screens at 60 and more: show the car between steps.
                rb.SetInterpolation(platform::RigidbodyInterpolation::Interpolate);

                CarModelParts parts;
                if (options.detailedModel) parts = CarModelBuilder::Build(s, root);
                if (!parts.wheels[0].transform) parts = BuildPlainModel(s, root);

                // Colliders: the lower body and the cabin.
                float frontEnd = s.wheelbase * 0.5f + s.frontOverhang;
                float belt = s.cabin.beltHeight;
                auto& lower = Child(root, "Body collider", Vector3::zero);
                auto& lowerBox = lower.AddComponent<platform::BoxCollider>();
                lowerBox.SetCenter({0, (s.groundClearance + belt) * 0.5f, frontEnd - s.length * 0.5f});
                lowerBox.SetSize({s.width, belt - s.groundClearance, s.length});
                float roofFront = frontEnd - s.cabin.windscreenBase * s.length;
                float roofRear = frontEnd - s.cabin.rearWindowBase * s.length;
                auto& cabinBox = lower.AddComponent<platform::BoxCollider>();
                cabinBox.SetCenter({0, (belt + s.height) * 0.5f, (roofFront + roofRear) * 0.5f});
                cabinBox.SetSize({s.width - 2 * s.cabin.roofInset, s.height - belt, std::max(0.2f, roofFront - roofRear)});

                auto& com = Child(root, "COM", d.centerOfMass);
                auto& engine = Child(root, "Engine", {0, belt * 0.7f, s.wheelbase * 0.5f});
                engine.SetTag("EngineDamageableObject");
                auto& engineHealth = engine.AddComponent<DamageableObject>();
                engineHealth.Health = d.engineHealth;

                auto& car = addController ? addController(root) : root.AddComponent<CarController>();
                car.VehicleName = d.vehicleName;
                car.COM = &com.GetTransform();
                car.Engine = d.engine;
                car.Steer = d.steer;
                car.Gearbox = d.gearbox;
                car.StartEngineDellay = d.startEngineDellay;
                car.StartEngineInAwake = options.startEngineInAwake;
                car.EngineDamageableObject = &engineHealth;
                car.SteerWheelMaxAngle = d.steerWheelMaxAngle;
                if (parts.steeringWheel) car.SteerWheel = parts.steeringWheel;

                auto& drag = root.AddComponent<AirDrag>();
                drag.DragArea = d.dragArea;
                drag.RollingResistance = d.rollingResistance;

                // Axle loads from where the centre of mass sits between the axles.
                float frontShare = s.wheelbase > 0.0f
                                       ? std::clamp(0.5f + d.centerOfMass.z / s.wheelbase, 0.05f, 0.95f)
                                       : 0.5f;
                const WheelsDescription& wd = d.wheels;
                std::array<Wheel*, 4> wheels{};
                for (std::size_t i = 0; i < 4; ++i) {
                    const CarWheelPart& part = parts.wheels[i];
                    const AxleDescription& axle = part.front ? wd.front : wd.rear;
                    float corner = d.mass * (part.front ? frontShare : 1.0f - frontShare) * 0.5f;
                    float sag = StaticSag(corner, axle.spring, wd.suspensionDistance);
                    auto& go = Child(root, part.name.empty() ? "Wheel" : part.name + " collider", part.position);
                    auto& wc = go.AddComponent<platform::WheelCollider>();
                    auto& wheel = go.AddComponent<Wheel>();
                    SetUpWheel(wc, wheel, part, wd, axle, sag);
                    wheel.AntiRollBar = axle.antiRollBar;
                    wheel.MaxSuspensionWheelAngle = wd.maxSuspensionWheelAngle;
                    if (part.transform) {
                        part.transform->SetParent(&go.GetTransform(), true);
                        wheel.WheelView = part.transform;
                    }
                    wheels[i] = &wheel;
                    car.Wheels.emplace_back(&wheel);
                }
                // Partners on the same axle: 0-1 front, 2-3 rear.
                for (std::size_t i = 0; i < 4; ++i) wheels[i]->AntiRollWheel = wheels[i ^ 1u];
                CarDamageSetup::Apply(root, parts, DamageSettings::ForCar(d.carType));
                CarEffectsSetup::Apply(root, parts, d.carType);
            }};
}

std::optional<platform::Template> CarTemplates::Make(std::string_view carType, CarBuildOptions options,
                                                    AddController addController) {
    if (BikeDescription::IsBike(carType)) return BikeTemplates::Make(carType, options, std::move(addController));
    auto d = CarDescription::Load(carType);
    if (!d) return std::nullopt;
    return Make(*d, options, std::move(addController));
}

bool CarTemplates::RegisterAll() {
    bool ok = true;
    for (const auto& type : CarDescription::CarTypes()) {
        if (auto t = Make(type))
            TemplateLibrary::Register(std::move(*t));
        else
            ok = false;
    }
    for (const auto& type : BikeDescription::BikeTypes()) {
        if (auto t = BikeTemplates::Make(type))
            TemplateLibrary::Register(std::move(*t));
        else
            ok = false;
    }
    TemplateLibrary::Register(GroundDetection::ContentTemplate());
    return ok;
}

}  // namespace Velk
