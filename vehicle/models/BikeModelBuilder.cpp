#include "vehicle/models/BikeModelBuilder.h"

#include <cmath>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace Velk {

using platform::Color;
using platform::GameObject;
using platform::Quaternion;
using platform::Transform;
using platform::Vector3;

namespace {

constexpr float kDegToRad = 0.01745329f;
constexpr int kSpokes = 10;

struct Painter {
    std::shared_ptr<platform::Material> body, trim, metal, tyre, rider, visor, seat;
    int* vertices;

    GameObject& Node(Transform& parent, const std::string& name, Vector3 at, Quaternion rot = Quaternion::identity) {
        auto& go = GameObject::Create(name, &parent);
        go.SetLayer(parent.GetGameObject().Layer());
        go.GetTransform().SetLocalPosition(at);
        go.GetTransform().SetLocalRotation(rot);
        return go;
    }
    GameObject& Shape(Transform& parent, const std::string& name, std::shared_ptr<platform::Mesh> mesh,
                      const std::shared_ptr<platform::Material>& material, Vector3 at,
                      Quaternion rot = Quaternion::identity) {
        auto& go = Node(parent, name, at, rot);
        *vertices += static_cast<int>(mesh->VertexCount());
        go.AddComponent<platform::MeshFilter>().SetSharedMesh(std::move(mesh));
        go.AddComponent<platform::MeshRenderer>().SetSharedMaterial(material);
        return go;
    }
    GameObject& Box(Transform& parent, const std::string& name, Vector3 size, const std::shared_ptr<platform::Material>& m,
                    Vector3 at, Quaternion rot = Quaternion::identity) {
        return Shape(parent, name, platform::Mesh::CreateCube(size), m, at, rot);
    }
    // A rod between two points of the parent's space.
    GameObject& Rod(Transform& parent, const std::string& name, Vector3 a, Vector3 b, float radius,
                    const std::shared_ptr<platform::Material>& m) {
        Vector3 d = b - a;
        float length = std::fmax(0.01f, d.Magnitude());
        Quaternion rot = Quaternion::FromToRotation(Vector3::up, d / length);
        return Shape(parent, name, platform::Mesh::CreateCylinder(radius, length, 10), m, (a + b) * 0.5f, rot);
    }
};

// A spoked wheel: tyre of short segments around the rim, a hub and spokes;
// its object's origin at the centre, the axle along local X.
GameObject& SpokedWheel(Painter& p, Transform& parent, const std::string& name, Vector3 at, float radius, float width) {
    auto& wheel = p.Node(parent, name, at);
    Transform& w = wheel.GetTransform();
    const int segments = 20;
    float rim = radius * 0.72f;
    float tyreDepth = radius - rim;
    for (int i = 0; i < segments; ++i) {
        float a = 360.0f * static_cast<float>(i) / segments;
        Quaternion rot = Quaternion::AngleAxis(a, Vector3::right);
        float chord = 2.0f * radius * std::sin(3.14159265f / segments) * 1.04f;
        p.Box(w, "Tyre", {width, tyreDepth, chord}, p.tyre, rot * Vector3{0, radius - tyreDepth * 0.5f, 0}, rot);
        float rimChord = 2.0f * rim * std::sin(3.14159265f / segments) * 1.04f;
        p.Box(w, "Rim", {width * 0.55f, 0.025f, rimChord}, p.metal, rot * Vector3{0, rim, 0}, rot);
    }
    p.Shape(w, "Hub", platform::Mesh::CreateCylinder(radius * 0.16f, width * 0.9f, 14), p.metal, Vector3::zero,
            Quaternion::AngleAxis(90.0f, Vector3::forward));
    for (int i = 0; i < kSpokes; ++i) {
        float a = 360.0f * static_cast<float>(i) / kSpokes;
        Quaternion rot = Quaternion::AngleAxis(a, Vector3::right);
        float side = (i % 2 == 0 ? 1.0f : -1.0f) * width * 0.2f;
        p.Box(w, "Spoke", {0.018f, rim, 0.03f}, p.trim, rot * Vector3{side, rim * 0.5f, 0}, rot);
    }
    return wheel;
}

CarLampPart Lamp(Painter& p, Transform& parent, CarLampKind kind, const std::string& name, Vector3 at, Vector3 size,
                 Color off, Color on) {
    auto lens = platform::Material::Create(platform::ShaderKind::Emissive, off, name);
    lens->emissionColor = kind == CarLampKind::TailLight ? Color{on.r * 0.25f, on.g * 0.25f, on.b * 0.25f, 1} : Color{0, 0, 0, 1};
    auto& go = p.Shape(parent, name, platform::Mesh::CreateCube(size), lens, at);
    CarLampPart lamp;
    lamp.kind = kind;
    lamp.side = CarSide::Centre;
    lamp.name = name;
    lamp.transform = &go.GetTransform();
    lamp.renderer = go.GetComponent<platform::MeshRenderer>();
    lamp.onEmission = on;
    return lamp;
}

void Panel(CarModelParts& parts, GameObject& go) {
    parts.panels.push_back({go.Name(), &go.GetTransform(), go.GetComponent<platform::MeshFilter>()});
}

}  // namespace

float BikeModelBuilder::ForkLength(const BikePlan& plan) { return plan.frontWheelRadius + 0.45f; }

Vector3 BikeModelBuilder::SteeringHead(const BikePlan& plan) {
    float rake = plan.rake * kDegToRad;
    float l = ForkLength(plan);
    return {0.0f, plan.frontWheelRadius + l * std::cos(rake), plan.wheelbase * 0.5f - l * std::sin(rake)};
}

Vector3 BikeModelBuilder::SwingArmPivot(const BikePlan& plan) {
    return {0.0f, plan.rearWheelRadius + 0.08f, -plan.wheelbase * 0.5f + plan.swingArmLength};
}

BikeModelParts BikeModelBuilder::Build(const BikePlan& s, const std::string& name, GameObject& root) {
    BikeModelParts out;
    CarModelParts& parts = out.common;
    Painter p;
    p.vertices = &parts.vertexCount;
    p.body = platform::Material::Create(platform::ShaderKind::Lit, s.bodyColor, name + " paint");
    p.trim = platform::Material::Create(platform::ShaderKind::Lit, s.trimColor, name + " trim");
    p.metal = platform::Material::Create(platform::ShaderKind::Lit, {0.62f, 0.63f, 0.66f, 1}, name + " metal");
    p.tyre = platform::Material::Create(platform::ShaderKind::Lit, {0.07f, 0.07f, 0.07f, 1}, "Tyre");
    p.rider = platform::Material::Create(platform::ShaderKind::Lit, s.riderColor, name + " leathers");
    p.visor = platform::Material::Create(platform::ShaderKind::Lit, {0.05f, 0.06f, 0.08f, 1}, name + " visor");
    p.seat = platform::Material::Create(platform::ShaderKind::Lit, {0.09f, 0.08f, 0.08f, 1}, name + " seat");

    Transform& r = root.GetTransform();
    parts.root = &r;
    auto& body = p.Node(r, "Body", Vector3::zero);
    Transform& b = body.GetTransform();
    parts.body = &b;

    const float half = s.wheelbase * 0.5f;
    const Vector3 head = SteeringHead(s);
    const Vector3 pivot = SwingArmPivot(s);
    const float seatZ = pivot.z - 0.12f;

    // Frame rails from the steering head down to the swing-arm pivot, each side of the engine.
    for (float x : {-0.11f, 0.11f}) {
        p.Rod(b, "Frame rail", {x, head.y - 0.05f, head.z - 0.05f}, {x, pivot.y + 0.12f, pivot.z + 0.02f}, 0.028f, p.metal);
        p.Rod(b, "Subframe", {x, pivot.y + 0.16f, pivot.z}, {x, s.seatHeight - 0.04f, -half + 0.12f}, 0.016f, p.metal);
    }
    auto& engine = p.Box(b, "Engine", {0.30f, 0.34f, 0.42f}, p.trim, {0, pivot.y + 0.02f, pivot.z + 0.28f},
                         Quaternion::AngleAxis(-12.0f, Vector3::right));
    (void)engine;
    p.Rod(b, "Exhaust", {0.1f, pivot.y - 0.1f, pivot.z + 0.35f}, {0.16f, pivot.y + 0.12f, -half + 0.05f}, 0.045f, p.metal);
    auto& tank = p.Box(b, "Tank", {0.34f, 0.24f, 0.46f}, p.body, {0, head.y - 0.06f, (head.z + seatZ) * 0.5f + 0.04f},
                       Quaternion::AngleAxis(8.0f, Vector3::right));
    Panel(parts, tank);
    auto& fairing = p.Box(b, "Side fairing", {0.36f, 0.36f, 0.5f}, p.body,
                          {0, head.y - 0.36f, head.z - 0.12f}, Quaternion::AngleAxis(-25.0f, Vector3::right));
    Panel(parts, fairing);
    p.Box(b, "Seat", {0.26f, 0.07f, 0.42f}, p.seat, {0, s.seatHeight - 0.035f, seatZ});
    auto& tail = p.Box(b, "Tail", {0.22f, 0.14f, 0.38f}, p.body, {0, s.seatHeight + 0.02f, -half + 0.2f},
                       Quaternion::AngleAxis(-10.0f, Vector3::right));
    Panel(parts, tail);
    parts.lamps.push_back(Lamp(p, b, CarLampKind::TailLight, "Tail light", {0, s.seatHeight + 0.02f, -half + 0.005f},
                               {0.14f, 0.05f, 0.03f}, {0.5f, 0.05f, 0.04f, 1}, {2.6f, 0.15f, 0.1f, 1}));
    parts.lamps.push_back(Lamp(p, b, CarLampKind::BrakeLight, "Brake light", {0, s.seatHeight - 0.04f, -half + 0.03f},
                               {0.1f, 0.04f, 0.03f}, {0.45f, 0.04f, 0.03f, 1}, {3.2f, 0.2f, 0.12f, 1}));
    p.Box(b, "Plate", {0.18f, 0.12f, 0.01f}, p.metal, {0, s.seatHeight - 0.16f, -half - 0.02f},
          Quaternion::AngleAxis(-20.0f, Vector3::right));

    // Handlebar on the steering head, its up along the steering axis.
    auto& bar = p.Node(r, "Handlebar", head, Quaternion::AngleAxis(-s.rake, Vector3::right));
    Transform& hb = bar.GetTransform();
    out.handlebar = &hb;
    for (float x : {-1.0f, 1.0f}) {
        p.Rod(hb, "Clip-on", {x * 0.06f, 0.02f, -0.02f}, {x * 0.34f, 0.0f, -0.12f}, 0.014f, p.trim);
        p.Box(hb, "Grip", {0.1f, 0.035f, 0.035f}, p.seat, {x * 0.32f, 0.0f, -0.11f});
    }
    p.Box(hb, "Top clamp", {0.24f, 0.04f, 0.08f}, p.metal, {0, 0.0f, 0.0f});
    auto& nose = p.Box(hb, "Nose fairing", {0.34f, 0.3f, 0.3f}, p.body, {0, -0.02f, 0.2f},
                       Quaternion::AngleAxis(20.0f, Vector3::right));
    Panel(parts, nose);
    p.Box(hb, "Screen", {0.28f, 0.2f, 0.02f}, p.visor, {0, 0.17f, 0.23f}, Quaternion::AngleAxis(-35.0f, Vector3::right));
    parts.lamps.push_back(Lamp(p, hb, CarLampKind::HeadLight, "Head light", {0, -0.04f, 0.36f}, {0.2f, 0.09f, 0.03f},
                               {0.75f, 0.75f, 0.7f, 1}, {3.0f, 2.9f, 2.6f, 1}));

    // The fork slides along the steering axis and carries the front wheel.
    const float fork = ForkLength(s);
    auto& forkGo = p.Node(hb, "Front fork", Vector3::zero);
    Transform& f = forkGo.GetTransform();
    out.frontFork = &f;
    for (float x : {-0.09f, 0.09f}) {
        p.Rod(f, "Fork leg", {x, -0.02f, 0}, {x, -fork, 0}, 0.024f, p.metal);
    }
    p.Box(f, "Front mudguard", {0.14f, 0.03f, 0.42f}, p.body, {0, -fork + s.frontWheelRadius + 0.05f, 0.02f},
          Quaternion::AngleAxis(s.rake, Vector3::right));
    auto& front = SpokedWheel(p, f, "FrontWheel", {0, -fork, 0}, s.frontWheelRadius, s.frontTyreWidth);
    // The wheel sits upright whatever the rake.
    front.GetTransform().SetRotation(r.Rotation());

    // Swing arm from its pivot to the rear axle.
    const Vector3 rearCentre{0, s.rearWheelRadius, -half};
    auto& armGo = p.Node(r, "RearFork", pivot);
    Transform& arm = armGo.GetTransform();
    out.rearFork = &arm;
    for (float x : {-0.12f, 0.12f})
        p.Rod(arm, "Swing arm", {x, 0, 0}, {x, rearCentre.y - pivot.y, rearCentre.z - pivot.z}, 0.03f, p.trim);
    auto& rear = SpokedWheel(p, arm, "RearWheel", rearCentre - pivot, s.rearWheelRadius, s.rearTyreWidth);

    // The rider, pivoting at the hips over the seat.
    auto& riderGo = p.Node(r, "Rider", {0, s.seatHeight + 0.04f, seatZ + 0.02f});
    Transform& rider = riderGo.GetTransform();
    out.rider = &rider;
    const Vector3 grip = head + Vector3{0, -0.02f, -0.14f} - rider.LocalPosition();
    auto& torso = p.Node(rider, "Torso", Vector3::zero, Quaternion::AngleAxis(42.0f, Vector3::right));
    p.Box(torso.GetTransform(), "Chest", {0.36f, 0.56f, 0.22f}, p.rider, {0, 0.3f, 0});
    p.Shape(torso.GetTransform(), "Helmet", platform::Mesh::CreateSphere(0.14f, 16, 10), p.body, {0, 0.7f, 0.04f});
    p.Box(torso.GetTransform(), "Visor", {0.2f, 0.08f, 0.06f}, p.visor, {0, 0.7f, 0.14f});
    for (float x : {-1.0f, 1.0f}) {
        p.Rod(rider, "Arm", {x * 0.17f, 0.42f, 0.32f}, {x * 0.3f, grip.y, grip.z}, 0.045f, p.rider);
        p.Rod(rider, "Thigh", {x * 0.12f, 0.0f, 0.0f}, {x * 0.19f, -0.18f, 0.36f}, 0.065f, p.rider);
        p.Rod(rider, "Shin", {x * 0.19f, -0.18f, 0.36f}, {x * 0.17f, -0.5f, 0.12f}, 0.05f, p.rider);
        p.Box(rider, "Boot", {0.09f, 0.08f, 0.22f}, p.seat, {x * 0.17f, -0.52f, 0.17f});
    }

    CarWheelPart& fw = parts.wheels[0];
    fw.name = "FrontWheel";
    fw.front = true;
    fw.left = false;
    fw.transform = &front.GetTransform();
    fw.position = {0, s.frontWheelRadius, half};
    fw.radius = s.frontWheelRadius;
    fw.width = s.frontTyreWidth;
    CarWheelPart& rw = parts.wheels[1];
    rw.name = "RearWheel";
    rw.front = false;
    rw.left = false;
    rw.transform = &rear.GetTransform();
    rw.position = rearCentre;
    rw.radius = s.rearWheelRadius;
    rw.width = s.rearTyreWidth;
    out.frontWheelCentre = fw.position;
    out.rearWheelCentre = rearCentre;

    float length = s.wheelbase + s.frontWheelRadius + s.rearWheelRadius;
    float height = s.seatHeight + 0.9f;
    parts.bodyBounds.center = {0, height * 0.5f, (s.frontWheelRadius - s.rearWheelRadius) * 0.5f};
    parts.bodyBounds.extents = {0.38f, height * 0.5f, length * 0.5f};
    return out;
}

}  // namespace Velk
