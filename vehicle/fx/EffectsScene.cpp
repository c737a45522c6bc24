#include "vehicle/fx/EffectsScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Layers.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Template.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/ICarControl.h"
#include "vehicle/cars/CarTemplates.h"
#include "vehicle/damage/DamageableObject.h"
#include "vehicle/fx/CarLighting.h"
#include "vehicle/ground/GroundDetection.h"

namespace Velk {

using platform::GameObject;
using platform::Quaternion;
using platform::Vector3;

namespace {

// Holds the pedals and the wheel where the scene puts them.
class FixedDriver : public platform::Behaviour, public ICarControl, public IComputerDriver {
public:
    float throttle = 0.0f, brake = 0.0f, steer = 0.0f;
    bool handBrake = false;
    float Acceleration() const override { return throttle; }
    float BrakeReverse() const override { return brake; }
    float Horizontal() const override { return steer; }
    float Pitch() const override { return 0.0f; }
    bool HandBrake() const override { return handBrake; }
    bool Boost() const override { return false; }
};

// Throws a car at the wall every `period` seconds, from the same spot.
class WallThrower : public platform::Behaviour {
public:
    platform::Ref<CarController> car;
    Vector3 from;
    float speed = 14.0f, period = 2.0f;

    void FixedUpdate() override {
        CarController* c = car.Get();
        if (!c || !c->RB()) return;
        timer_ -= platform::Time::FixedDeltaTime();
        if (timer_ > 0.0f) return;
        timer_ = period;
        // Repaired and reset first: its lamps and glass break again on the
        // next hit, and its skid marks stay where they were drawn.
        c->RestoreVehicle();
        c->ResetVehicle();
        platform::Rigidbody& rb = *c->RB();
        rb.SetPosition(from);
        rb.SetRotation(Quaternion::identity);
        c->GetTransform().SetPositionAndRotation(from, Quaternion::identity);
        rb.SetVelocity(Vector3::forward * speed);
        rb.SetAngularVelocity(Vector3::zero);
    }

private:
    float timer_ = 0.0f;
};

// Back-fires on a beat, so a picture taken at any moment is near a flame.
class BackFirer : public platform::Behaviour {
public:
    platform::Ref<CarController> car;
    void Update() override {
        timer_ -= platform::Time::DeltaTime();
        if (timer_ > 0.0f || !car) return;
        timer_ = 0.12f;
        car->BackFireAction.Invoke();
    }

private:
    float timer_ = 0.0f;
};

// Looks at each effect in turn, `seconds` each: a fixed spot and target, or
// a car followed from an offset.
class CameraTour : public platform::Behaviour {
public:
    struct Stop {
        platform::Ref<CarController> follow;
        Vector3 from, at;
    };
    std::vector<Stop> stops;
    float seconds = 4.0f;

    void LateUpdate() override {
        if (stops.empty()) return;
        const float t = static_cast<float>(platform::Time::TimeSinceLevelLoad());
        const auto i = static_cast<std::size_t>(std::max(0.0f, t / std::max(seconds, 0.1f))) % stops.size();
        const Stop& s = stops[i];
        Vector3 from = s.from, at = s.at;
        if (CarController* car = s.follow.Get()) {
            at = car->GetTransform().Position() + Vector3::up * 0.6f;
            from = at + s.from;
        }
        GetTransform().SetPosition(from);
        GetTransform().LookAt(at);
    }
};

// Rolls off, then stands on the brake pedal (the brake lamps), and holds the
// hand brake once stopped, since the pedal held at a standstill means reverse.
class BrakeDemo : public platform::Behaviour {
public:
    platform::Ref<CarController> car;
    FixedDriver* driver = nullptr;
    float rollSeconds = 2.2f;
    void FixedUpdate() override {
        if (!car || !driver) return;
        t_ += platform::Time::FixedDeltaTime();
        const bool rolling = t_ < rollSeconds;
        const bool stopped = !rolling && car->CurrentSpeed() < 0.3f;
        if (stopped) stopped_ = true;
        driver->throttle = rolling ? 0.5f : 0.0f;
        driver->brake = rolling || stopped_ ? 0.0f : 1.0f;
        driver->handBrake = stopped_;
    }

private:
    float t_ = 0.0f;
    bool stopped_ = false;
};

// Pulls the hand brake for half a second in every two: circling at full
// lock, the tail steps out and the rear tyres slide.
class HandBrakePulses : public platform::Behaviour {
public:
    FixedDriver* driver = nullptr;
    void FixedUpdate() override {
        if (!driver) return;
        t_ += platform::Time::FixedDeltaTime();
        driver->handBrake = std::fmod(t_, 2.0f) > 1.5f;
    }

private:
    float t_ = 0.0f;
};

// Takes the engine down to a share of its health once everything has started.
class EngineWrecker : public platform::Behaviour {
public:
    platform::Ref<CarController> car;
    float health = 0.2f;
    void Update() override {
        if (done_ || !car) return;
        done_ = true;
        if (auto* engine = car->EngineDamageableObject.Get()) engine->SetDamage(engine->Health * (1.0f - health));
    }

private:
    bool done_ = false;
};

GameObject& Slab(const char* name, Vector3 center, Vector3 size, platform::Color colour, GroundType surface) {
    auto& o = GameObject::Create(name);
    o.SetLayer(platform::Layers::NameToLayer("Ground"));
    o.GetTransform().SetPosition(center);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube(size));
    auto material = platform::Material::Create(platform::ShaderKind::Lit, colour, std::string(name) + "-Surface");
    material->smoothness = 0.1f;
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(material);
    o.AddComponent<platform::BoxCollider>().SetSize(size);
    o.AddComponent<ObjectGroundEntity>().GroundType = surface;
    return o;
}

CarController* Car(const char* type, Vector3 at, float yaw, FixedDriver** driver) {
    CarBuildOptions options;
    options.startEngineInAwake = true;
    auto t = CarTemplates::Make(type, options);
    if (!t) return nullptr;
    auto& root = platform::Instantiate(*t, at, Quaternion::Euler(0.0f, yaw, 0.0f));
    auto* car = root.GetComponent<CarController>();
    if (!car) return nullptr;
    auto& d = root.AddComponent<FixedDriver>();
    car->CarControl = &d;
    if (driver) *driver = &d;
    return car;
}

void Build() {
    platform::RenderSettings::Reset();
    platform::RenderSettings::ambientLight = {0.40f, 0.42f, 0.48f, 1};
    platform::RenderSettings::shadowDistance = 60.0f;
    auto& sun = GameObject::Create("Sun");
    sun.GetTransform().SetRotation(Quaternion::Euler(50, -30, 0));
    auto& light = sun.AddComponent<platform::Light>();
    light.type = platform::LightType::Directional;
    light.color = {1.0f, 0.96f, 0.9f, 1};
    light.intensity = 1.15f;
    light.shadows = platform::LightShadows::Soft;

    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0f, 6.0f, -12.0f});
    cameraObject.GetTransform().LookAt(Vector3{0.0f, 0.6f, 8.0f});
    cameraObject.AddComponent<platform::Camera>().fieldOfView = 60.0f;

    platform::Instantiate(GroundDetection::ContentTemplate());
    Slab("Asphalt", {-15.0f, -0.5f, 60.0f}, {50.0f, 1.0f, 160.0f}, {0.22f, 0.22f, 0.23f, 1}, GroundType::Asphalt);
    Slab("Dirt", {25.0f, -0.5f, 60.0f}, {30.0f, 1.0f, 160.0f}, {0.45f, 0.35f, 0.24f, 1}, GroundType::Dirt);
    auto& wall = GameObject::Create("Wall");
    wall.GetTransform().SetPosition({0.0f, 1.0f, 30.0f});
    wall.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({8.0f, 2.0f, 1.0f}));
    wall.AddComponent<platform::MeshRenderer>().SetSharedMaterial(
        platform::Material::Create(platform::ShaderKind::Lit, {0.6f, 0.6f, 0.58f, 1}, "Wall-Concrete"));
    wall.AddComponent<platform::BoxCollider>().SetSize({8.0f, 2.0f, 1.0f});

    // The parked row, tails to the camera.
    FixedDriver* d = nullptr;
    if (CarController* c = Car("Suv", {-4.5f, 0.3f, 0.0f}, 0.0f, &d)) {
        auto& demo = GameObject::Create("Brake demo").AddComponent<BrakeDemo>();
        demo.car = c;
        demo.driver = d;
        if (auto* l = c->GetComponent<CarLighting>()) {
            l->SwitchMainLights();
            l->TurnsEnable(CarLighting::TurnsStates::Left);
        }
    }
    if (CarController* c = Car("Sport", {0.0f, 0.3f, 0.0f}, 0.0f, &d)) {
        d->handBrake = true;
        // An engine down to a fifth: the thick black smoke.
        GameObject::Create("Engine wrecker").AddComponent<EngineWrecker>().car = c;
    }
    if (CarController* c = Car("S34_Race", {4.5f, 0.3f, 0.0f}, 0.0f, &d)) {
        d->handBrake = true;
        GameObject::Create("Back-fires").AddComponent<BackFirer>().car = c;
    }
    // Spinning on the hand brake on asphalt.
    CarController* spinner = Car("Velk86_Stock", {-24.0f, 0.3f, 20.0f}, 0.0f, &d);
    if (spinner) {
        d->throttle = 1.0f;
        d->steer = -1.0f;
        auto& pulse = GameObject::Create("Hand brake pulses").AddComponent<HandBrakePulses>();
        pulse.driver = d;
    }
    // Down the dirt, raising dust.
    CarController* dusty = Car("ZUV_4x4", {25.0f, 0.3f, -15.0f}, 0.0f, &d);
    if (dusty) d->throttle = 0.6f;
    // Into the wall, again and again.
    const Vector3 from{0.0f, 0.3f, 18.0f};
    CarController* thrown = Car("Van", from, 0.0f, &d);
    if (thrown) {
        auto& thrower = GameObject::Create("Wall thrower").AddComponent<WallThrower>();
        thrower.car = thrown;
        thrower.from = from;
    }
    auto& tour = cameraObject.AddComponent<CameraTour>();
    // The parked row first: its brake lamps light in the first seconds.
    tour.stops = {{nullptr, {0.0f, 3.0f, -7.5f}, {0.0f, 0.8f, 2.0f}},
                  {spinner, {-5.0f, 3.5f, -6.0f}, {}},
                  {dusty, {-4.0f, 3.0f, -6.0f}, {}},
                  {nullptr, {6.5f, 1.8f, 25.5f}, {0.0f, 0.8f, 29.0f}},
                  {nullptr, {0.0f, 6.0f, -12.0f}, {0.0f, 0.6f, 8.0f}}};
}

}  // namespace

void RegisterEffectsScene(platform::World& world) {
    world.RegisterScene({"Effects", nullptr, [](platform::Scene, const std::shared_ptr<void>&) {
                             CarTemplates::RegisterAll();
                             Build();
                         }});
}

}  // namespace Velk
