#include "vehicle/bike/BikeTemplates.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "vehicle/AirDrag.h"
#include "vehicle/bike/BikeController.h"
#include "vehicle/bike/BikeWheel.h"
#include "vehicle/damage/CarDamageSetup.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/damage/VehicleDamageController.h"
#include "vehicle/fx/CarEffectsSetup.h"
#include "vehicle/models/BikeModelBuilder.h"

namespace Velk {

using platform::GameObject;
using platform::Vector3;

namespace {

GameObject& Child(GameObject& parent, const std::string& name, Vector3 localPosition) {
    auto& go = GameObject::Create(name, &parent.GetTransform());
    go.GetTransform().SetLocalPosition(localPosition);
    go.SetLayer(parent.Layer());
    return go;
}

}  // namespace

platform::Template BikeTemplates::Make(const BikeDescription& d, CarBuildOptions options, AddController addController) {
    return {d.car.carType, [d, options, addController](GameObject& root) {
                const BikePlan& s = d.plan;
                const CarDescription& c = d.car;
                int carLayer = platform::Layers::NameToLayer("Car");
                if (carLayer >= 0) root.SetLayer(carLayer);
                root.SetTag("Car");

                auto& rb = root.AddComponent<platform::Rigidbody>();
                rb.SetMass(c.mass);
                rb.SetAngularDrag(0.05f);
                rb.SetMaxAngularVelocity(20.0f);
                rb.SetInterpolation(platform::RigidbodyInterpolation::Interpolate);

                BikeModelParts parts = BikeModelBuilder::Build(s, c.carType, root);
                const Vector3 head = BikeModelBuilder::SteeringHead(s);
                const Vector3 pivot = BikeModelBuilder::SwingArmPivot(s);

                // Colliders: the frame and tank, and the rider's body above it.
                auto& shell = Child(root, "Body collider", Vector3::zero);
                auto& frame = shell.AddComponent<platform::BoxCollider>();
                float low = std::max(s.frontWheelRadius, s.rearWheelRadius) * 0.9f;
                float top = s.seatHeight + 0.1f;
                frame.SetCenter({0, (low + top) * 0.5f, (head.z + 0.35f - s.wheelbase * 0.5f) * 0.5f});
                frame.SetSize({0.4f, top - low, head.z + 0.35f + s.wheelbase * 0.5f});
                auto& riderBox = shell.AddComponent<platform::BoxCollider>();
                riderBox.SetCenter({0, s.seatHeight + 0.4f, pivot.z + 0.05f});
                riderBox.SetSize({0.45f, 0.6f, 0.5f});

                auto& com = Child(root, "COM", c.centerOfMass);
                auto& frontCom = Child(root, "FrontComPosition", s.frontCom);
                auto& rearCom = Child(root, "RearComPosition", s.rearCom);
                auto& engine = Child(root, "Engine", {0, pivot.y + 0.05f, pivot.z + 0.28f});
                engine.SetTag("EngineDamageableObject");
                auto& engineHealth = engine.AddComponent<DamageableObject>();
                engineHealth.Health = c.engineHealth;

                CarController& car = addController ? addController(root) : root.AddComponent<BikeController>();
                car.VehicleName = c.vehicleName;
                car.COM = &com.GetTransform();
                car.Engine = c.engine;
                car.Steer = c.steer;
                car.Gearbox = c.gearbox;
                car.StartEngineDellay = c.startEngineDellay;
                car.StartEngineInAwake = options.startEngineInAwake;
                car.EngineDamageableObject = &engineHealth;
                car.SteerWheelMaxAngle = 0.0f;
                if (auto* bike = dynamic_cast<IBike*>(&car)) {
                    BikeBalance& b = bike->Balance();
                    b.Bike = d.balance;
                    b.Handlebar = parts.handlebar;
                    b.FrontFork = parts.frontFork;
                    b.RearFork = parts.rearFork;
                    b.FrontComPosition = &frontCom.GetTransform();
                    b.RearComPosition = &rearCom.GetTransform();
                    b.Rider = parts.rider;
                } else {
                    platform::Log::ErrorFormat("[{0}] a motorcycle needs a bike controller", c.carType);
                }

                auto& drag = root.AddComponent<AirDrag>();
                drag.DragArea = c.dragArea;
                drag.RollingResistance = c.rollingResistance;

                float frontShare = std::clamp(0.5f + c.centerOfMass.z / s.wheelbase, 0.05f, 0.95f);
                const WheelsDescription& wd = c.wheels;
                for (std::size_t i = 0; i < 2; ++i) {
                    const CarWheelPart& part = parts.common.wheels[i];
                    const AxleDescription& axle = part.front ? wd.front : wd.rear;
                    float load = c.mass * (part.front ? frontShare : 1.0f - frontShare);
                    float sag = CarTemplates::StaticSag(load, axle.spring, wd.suspensionDistance);
                    auto& go = Child(root, part.name + " collider", part.position);
                    auto& wc = go.AddComponent<platform::WheelCollider>();
                    auto& wheel = go.AddComponent<BikeWheel>();
                    CarTemplates::SetUpWheel(wc, wheel, part, wd, axle, sag);
                    wheel.BrakeSpeed = s.brakeSpeed;
                    wheel.MaxSuspensionWheelAngle = 0.0f;
                    // The view stays on its fork or swing arm.
                    wheel.WheelView = part.transform;
                    car.Wheels.emplace_back(&wheel);
                }
                auto& damage = CarDamageSetup::Apply(root, parts.common, DamageSettings::ForCar(c.carType));
                // The rider and the forks move on their own: their meshes never dent.
                for (const auto& t : {parts.rider, parts.handlebar, parts.rearFork})
                    if (t) damage.IgnoreFindInChildsMeshesAndColliders.push_back(t);
                CarEffectsSetup::Apply(root, parts.common, c.carType);
            }};
}

std::optional<platform::Template> BikeTemplates::Make(std::string_view type, CarBuildOptions options,
                                                     AddController addController) {
    auto d = BikeDescription::Load(type);
    if (!d) return std::nullopt;
    return Make(*d, options, std::move(addController));
}

}  // namespace Velk
