#include "vehicle/fx/CarEffectsSetup.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "vehicle/damage/LightObject.h"
#include "vehicle/fx/CarLighting.h"
#include "vehicle/fx/CarVFX.h"
#include "vehicle/fx/EffectLibrary.h"
#include "vehicle/fx/CarSFX.h"
#include "vehicle/fx/SoundBank.h"

namespace Velk {


using platform::AudioSource;
using platform::GameObject;
using platform::Transform;

namespace {

AudioSource& Source(GameObject& parent, const char* name, ClipPtr clip, bool loop, bool playOnAwake) {
    auto& go = GameObject::Create(name, &parent.GetTransform());
    go.SetLayer(parent.Layer());
    auto& s = go.AddComponent<AudioSource>();
    s.clip = std::move(clip);
    s.loop = loop;
    s.playOnAwake = playOnAwake && s.clip;
    s.spatialBlend = 1.0f;
    s.minDistance = 4.0f;
    s.maxDistance = 150.0f;
    return s;
}

void AddSound(GameObject& root, std::string_view carType) {
    auto set = SoundBank::ForCar(carType);
    auto& holder = GameObject::Create("Sound", &root.GetTransform());
    holder.SetLayer(root.Layer());
    auto& sfx = holder.AddComponent<CarSFX>();
    sfx.ApplyCar(*set);
    // Started by the sound component once it has set the pitch for the engine state.
    auto& engine = Source(holder, "Engine source", sfx.LowEngineClip, true, false);
    engine.priority = 0;
    sfx.EngineSourceRef = &engine;
    // The template source rolls on the most common ground; others are cloned as needed.
    ClipPtr roll = set->Grounds.empty() ? nullptr : set->Grounds.front().Idle;
    auto& wheels = Source(holder, "Wheels source", roll, true, false);
    wheels.priority = 60;
    sfx.WheelsEffectSourceRef = &wheels;
    auto& friction = Source(holder, "Friction source", nullptr, true, false);
    friction.priority = 60;
    sfx.FrictionEffectSourceRef = &friction;
    auto& other = Source(holder, "Other effects source", nullptr, false, false);
    other.priority = 10;
    sfx.OtherEffectsSource = &other;
    sfx.TurboSource = &Source(holder, "Turbo source", set->Turbo, true, false);
    sfx.BoostSource = &Source(holder, "Boost source", set->Boost, true, false);
    sfx.SpeedWindSource = &Source(holder, "Wind source", set->Wind, true, false);
}

// A real light for a lamp, switched with it. Head lamps throw a beam ahead;
// brake and reverse lamps only wash the ground behind.
void AddLightSource(LightObject& lamp, CarLightType type) {
    auto& go = GameObject::Create("Light", &lamp.GetTransform());
    auto& light = go.AddComponent<platform::Light>();
    switch (type) {
        case CarLightType::Main:
            light.type = platform::LightType::Spot;
            light.spotAngle = 60.0f;
            light.range = 30.0f;
            light.intensity = 1.6f;
            light.color = {1.0f, 0.95f, 0.85f, 1};
            go.GetTransform().SetLocalRotation(platform::Quaternion::Euler(6.0f, 0.0f, 0.0f));
            break;
        case CarLightType::Brake:
            light.range = 3.5f;
            light.intensity = 1.2f;
            light.color = {1.0f, 0.1f, 0.05f, 1};
            go.GetTransform().SetLocalPosition({0, 0, -0.4f});
            break;
        default:
            light.range = 5.0f;
            light.intensity = 1.0f;
            light.color = {1.0f, 1.0f, 1.0f, 1};
            go.GetTransform().SetLocalPosition({0, 0, -0.5f});
            break;
    }
    go.SetActive(false);
    lamp.LightGO = &light;
}

// Amber indicators beside the head and tail lamps, breakable like the others.
void AddIndicator(const CarLampPart& beside, float health) {
    Transform* at = beside.transform.Get();
    if (!at || !at->Parent()) return;
    const bool left = beside.side == CarSide::Left;
    const bool front = beside.kind == CarLampKind::HeadLight;
    auto& go = GameObject::Create(std::string(left ? "Indicator_L" : "Indicator_R") + (front ? "_Front" : "_Rear"), at->Parent());
    go.SetLayer(at->GetGameObject().Layer());
    const platform::Vector3 p = at->LocalPosition();
    go.GetTransform().SetLocalPosition({p.x + (left ? -0.06f : 0.06f), p.y - 0.1f, p.z + (front ? 0.01f : -0.01f)});
    go.AddComponent<platform::MeshFilter>().SetSharedMesh(platform::Mesh::CreateCube({0.14f, 0.06f, 0.05f}));
    auto off = platform::Material::Create(platform::ShaderKind::Lit, {0.55f, 0.33f, 0.05f, 1}, "Indicator");
    go.AddComponent<platform::MeshRenderer>().SetSharedMaterial(off);
    auto on = platform::Material::Create(platform::ShaderKind::Emissive, {1.0f, 0.6f, 0.1f, 1}, "Indicator_On");
    on->emissionColor = {2.4f, 1.3f, 0.15f, 1};
    auto& lamp = go.AddComponent<LightObject>();
    lamp.CarLightType = left ? CarLightType::TurnLeft : CarLightType::TurnRight;
    lamp.OnLightMaterial = on;
    lamp.Health = health;
    lamp.SoundShardsType = GlassShardsType::Easy;
}

void AddLighting(GameObject& root, const CarModelParts& parts) {
    float health = 2.0f;
    for (const auto& part : parts.lamps) {
        if (!part.transform) continue;
        auto* lamp = part.transform->GetGameObject().GetComponent<LightObject>();
        if (!lamp) continue;
        health = lamp->Health;
        if (part.kind == CarLampKind::HeadLight || part.kind == CarLampKind::BrakeLight ||
            part.kind == CarLampKind::ReverseLight)
            AddLightSource(*lamp, lamp->CarLightType);
    }
    for (const auto& part : parts.lamps)
        if (part.side != CarSide::Centre && (part.kind == CarLampKind::HeadLight || part.kind == CarLampKind::TailLight))
            AddIndicator(part, health);
    root.AddComponent<CarLighting>();
}

platform::Ref<platform::ParticleSystem> At(const char* look, Transform& parent, platform::Vector3 local, float yaw,
                                           std::uint32_t seed) {
    auto* ps = EffectLibrary::Make(look, &parent, seed);
    if (!ps) return {};
    ps->GetTransform().SetLocalPosition(local);
    ps->GetTransform().SetLocalRotation(platform::Quaternion::Euler(0.0f, yaw, 0.0f));
    return ps;
}

void AddEffects(GameObject& root, const CarModelParts& parts) {
    auto& holder = GameObject::Create("Effects", &root.GetTransform());
    holder.SetLayer(root.Layer());
    auto& vfx = holder.AddComponent<CarVFX>();
    Transform& h = holder.GetTransform();
    const platform::Bounds& b = parts.bodyBounds;
    // The tail pipe: low under the rear bumper, right of centre, blowing backwards.
    const platform::Vector3 pipe{b.center.x + b.extents.x * 0.45f, b.center.y - b.extents.y * 0.7f,
                                 b.center.z - b.extents.z - 0.05f};
    vfx.ExhaustParticles.push_back(At("Exhaust", h, pipe, 180.0f, 11));
    vfx.BackFireParticles.push_back(At("BackFire", h, pipe, 180.0f, 12));
    vfx.BoostParticles.push_back(At("Boost", h, pipe, 180.0f, 13));
    // Engine smoke comes up through the front of the bonnet.
    const platform::Vector3 bonnet{b.center.x, b.center.y + b.extents.y * 0.1f, b.center.z + b.extents.z * 0.65f};
    for (auto* list : {&vfx.ExhaustParticles, &vfx.BackFireParticles, &vfx.BoostParticles})
        list->erase(std::remove_if(list->begin(), list->end(), [](const auto& p) { return !p; }), list->end());
    vfx.EngineHealth75Particles = At("EngineSmoke75", h, bonnet, 0.0f, 14);
    vfx.EngineHealth50Particles = At("EngineSmoke50", h, bonnet, 0.0f, 15);
    vfx.EngineHealth25Particles = At("EngineSmoke25", h, bonnet, 0.0f, 16);
    for (auto& smoke : {vfx.EngineHealth75Particles, vfx.EngineHealth50Particles, vfx.EngineHealth25Particles})
        if (smoke) {
            smoke->GetTransform().SetLocalRotation(platform::Quaternion::Euler(-90.0f, 0.0f, 0.0f));  // up
            smoke->playOnAwake = true;
        }
    vfx.DefaultCollisionParticles = At("Sparks", h, platform::Vector3::zero, 0.0f, 17);
    auto& trail = EffectLibrary::MakeTrail(&h);
    vfx.TrailRef = &trail;
}

}  // namespace

void CarEffectsSetup::Apply(GameObject& root, const CarModelParts& parts, std::string_view carType) {
    AddSound(root, carType);
    AddLighting(root, parts);
    AddEffects(root, parts);
}

}  // namespace Velk
