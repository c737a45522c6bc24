#include "vehicle/TrailerTemplate.h"

#include <algorithm>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "vehicle/CarController.h"
#include "vehicle/TrailerController.h"
#include "vehicle/Wheel.h"

namespace Velk {

using platform::Color;
using platform::GameObject;
using platform::Vector3;

namespace {

constexpr float kWheelRadius = 0.33f;
constexpr float kWheelX = 0.85f;

GameObject& Child(GameObject& parent, const std::string& name, Vector3 at) {
    auto& o = GameObject::Create(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(at);
    o.SetLayer(parent.Layer());
    return o;
}

GameObject& Box(GameObject& parent, const std::string& name, Vector3 at, Vector3 size,
                const std::shared_ptr<platform::Material>& paint) {
    auto& o = Child(parent, name, at);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(size));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(paint);
    return o;
}

void BuildTrailer(GameObject& root) {
    // A vehicle like the cars: the views' obstacle checks look past it as they look past the car.
    if (const int carLayer = platform::Layers::NameToLayer("Car"); carLayer >= 0) root.SetLayer(carLayer);
    auto& rb = root.AddComponent<platform::Rigidbody>();
    rb.SetMass(TrailerTemplate::kMass);
    rb.SetCenterOfMass({0, 0.5f, 0.3f});
    rb.SetInterpolation(platform::RigidbodyInterpolation::Interpolate);

    const auto paint = platform::Material::Create(platform::ShaderKind::Lit, Color{0.16f, 0.34f, 0.62f, 1}, "Trailer_Paint");
    const auto steel = platform::Material::Create(platform::ShaderKind::Lit, Color{0.32f, 0.32f, 0.34f, 1}, "Trailer steel");
    const auto rubber = platform::Material::Create(platform::ShaderKind::Lit, Color{0.08f, 0.08f, 0.08f, 1}, "Tyre");

    // An open box: floor and four sides; one collider for all of it.
    auto& body = Child(root, "Body", {0, 0.8f, 0.2f});
    body.AddComponent<platform::BoxCollider>().SetSize({1.6f, 0.6f, 2.6f});
    Box(body, "Floor", {0, -0.26f, 0}, {1.6f, 0.08f, 2.6f}, paint);
    for (float side : {-1.0f, 1.0f}) {
        Box(body, "Side", {side * 0.77f, 0.02f, 0}, {0.06f, 0.56f, 2.6f}, paint);
        Box(body, side < 0 ? "Tailboard" : "Headboard", {0, 0.02f, side * 1.27f}, {1.6f, 0.56f, 0.06f}, paint);
        Box(body, "Mudguard", {side * 0.85f, -0.12f, -0.2f}, {0.3f, 0.05f, 0.9f}, steel);
    }
    // The drawbar from the box to the coupling head.
    const float barFrom = 1.5f, barTo = TrailerTemplate::kCouplingAhead;
    Box(root, "Drawbar", {0, TrailerTemplate::kCouplingHeight, (barFrom + barTo) * 0.5f}, {0.12f, 0.1f, barTo - barFrom + 0.1f},
        steel);
    Box(root, "Coupling head", {0, TrailerTemplate::kCouplingHeight, barTo}, {0.16f, 0.14f, 0.2f}, steel);

    auto& coupling = Child(root, "Coupling", {0, TrailerTemplate::kCouplingHeight, barTo});
    const int triggerLayer = platform::Layers::NameToLayer("Trigger");
    if (triggerLayer >= 0) coupling.SetLayer(triggerLayer);
    auto& trigger = coupling.AddComponent<platform::SphereCollider>();
    trigger.SetRadius(0.6f);
    trigger.SetIsTrigger(true);

    // The stand the nose rests on while uncoupled; raised once coupled.
    const Vector3 down{0, 0.2f, 1.8f};
    auto& stand = Child(root, "Stand", down);
    stand.AddComponent<platform::BoxCollider>().SetSize({0.15f, 0.4f, 0.15f});
    Box(stand, "Stand leg", Vector3::zero, {0.1f, 0.4f, 0.1f}, steel);

    auto& t = root.AddComponent<TrailerController>();
    t.VehicleName = TrailerTemplate::kName;
    t.TrailerConnectorPosition = &coupling.GetTransform();
    t.TrailerSupportObject = &stand;
    t.DisconnectedSupportPosition = down;
    t.ConnectedSupportPosition = {0, 0.55f, 1.8f};
    for (float x : {-kWheelX, kWheelX}) {
        const std::string side = x < 0 ? "Left" : "Right";
        auto& go = Child(root, side + " wheel", {x, kWheelRadius, 0});
        // The wheel places its view in its own frame, where the collider says the wheel is.
        auto& view = Child(go, side + " wheel view", Vector3::zero);
        auto& tyre = Box(view, "Tyre", Vector3::zero, Vector3::one, rubber);
        tyre.GetComponent<platform::MeshFilter>()->SetSharedMesh(platform::Mesh::CreateCylinder(kWheelRadius, 0.2f, 16));
        tyre.GetTransform().SetLocalRotation(platform::Quaternion::AngleAxis(90.0f, Vector3::forward));

        auto& wc = go.AddComponent<platform::WheelCollider>();
        wc.SetRadius(kWheelRadius);
        wc.SetMass(15.0f);
        wc.SetSuspensionDistance(0.2f);
        wc.SetCenter({0, 0.15f, 0});
        wc.SetSuspensionSpring({18000.0f, 1500.0f, 0.5f});
        auto& wheel = go.AddComponent<Wheel>();
        wheel.MaxBrakeTorque = 800.0f;
        wheel.WheelView = &view.GetTransform();
        t.Wheels.emplace_back(&wheel);
    }
}

}  // namespace

platform::Template TrailerTemplate::Make() { return {kName, [](GameObject& root) { BuildTrailer(root); }}; }

platform::Transform& TrailerTemplate::FitTowBall(CarController& car) {
    // Where the body's colliders end at the back.
    float rear = 0.0f;
    const platform::Transform& frame = car.GetTransform();
    for (auto* box : car.GetComponentsInChildren<platform::BoxCollider>()) {
        if (box->IsTrigger()) continue;
        const Vector3 back = box->Center() - Vector3{0, 0, box->Size().z * 0.5f};
        rear = std::min(rear, frame.InverseTransformPoint(box->GetTransform().TransformPoint(back)).z);
    }
    auto& ball = GameObject::Create("Tow ball", &car.GetTransform());
    ball.GetTransform().SetLocalPosition({0, kCouplingHeight, rear + 0.05f});
    car.TrailerConnectorPosition = &ball.GetTransform();
    const int triggerLayer = platform::Layers::NameToLayer("Trigger");
    if (triggerLayer >= 0) car.TrailerConnectorMask = car.TrailerConnectorMask | (1 << triggerLayer);
    return ball.GetTransform();
}

}  // namespace Velk
