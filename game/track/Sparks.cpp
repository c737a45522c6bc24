#include "game/track/Sparks.h"

#include "platform/render/Effects.h"
#include "platform/scene/GameObject.h"

namespace Game::Sparks {

platform::Component& Make(platform::Transform& parent, const char* name, platform::Color color, float speed,
                               float size) {
    auto& o = platform::GameObject::Create(name, &parent);
    auto& ps = o.AddComponent<platform::ParticleSystem>();
    ps.playOnAwake = false;
    ps.loop = false;
    ps.rateOverTime = 0.0f;
    ps.startLifetime = 0.7f;
    ps.startSpeed = speed;
    ps.startSpeedVariation = 0.5f;
    ps.startSize = size;
    ps.startSizeVariation = 0.4f;
    ps.startColor = color;
    ps.gravityModifier = 1.0f;
    ps.shape = platform::ParticleShape::Sphere;
    ps.shapeRadius = 0.4f;
    ps.simulationSpace = platform::ParticleSimulationSpace::World;
    ps.maxParticles = 300;
    return ps;
}

void Fire(platform::Component& effect, platform::Vector3 at, int count) {
    auto* ps = dynamic_cast<platform::ParticleSystem*>(&effect);
    if (!ps) return;
    ps->GetTransform().SetPosition(at);
    ps->Emit(count);
}

bool SetLabel(platform::GameObject& object, std::string text) {
    auto* mesh = object.GetComponent<platform::TextMesh>();
    if (!mesh) return false;
    mesh->SetText(std::move(text));
    return true;
}

void AddLabel(platform::GameObject& object, float characterSize, platform::Color color) {
    auto& text = object.AddComponent<platform::TextMesh>();
    text.characterSize = characterSize;
    text.color = color;
}

}  // namespace Game::Sparks
