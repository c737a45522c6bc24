#include "game/level/run/Checkpoint.h"

#include <algorithm>

#include "game/screens/CheckpointAquiredPanel.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "vehicle/VehicleController.h"
#include "vehicle/damage/DamageableObject.h"

namespace Game {

namespace {

// textScale / own scale per axis; an axis scaled to 0 keeps textScale (nothing to undo).
float Undo(float wanted, float own) { return own != 0.0f ? wanted / own : wanted; }

constexpr const char* kBotTag = "Bot";

}  // namespace

bool Checkpoint::IsContainsVehicle(const Velk::VehicleController& vehicle) const {
    return std::any_of(passedVehicles.begin(), passedVehicles.end(),
                       [&vehicle](const auto& v) { return v.Get() == &vehicle; });
}

void Checkpoint::UpdateLineMat(float alpha) {
    if (line)
        if (auto material = line->GetMaterial()) material->color.a = alpha;
    if (text) text->GetGameObject().SetActive(alpha != 0.0f);
}

void Checkpoint::Pass(Velk::VehicleController& vehicle, bool isBot) {
    if (IsContainsVehicle(vehicle)) return;
    passedVehicles.emplace_back(&vehicle);
    if (isBot) return;
    if (CheckpointAquiredPanel* panel = CheckpointAquiredPanel::Instance()) panel->Show();
}

void Checkpoint::Start() {
    // Its own copy of the material, so each line fades alone.
    if (line) line->GetMaterial();
    UpdateLineMat(1.0f);
}

void Checkpoint::Update() {
    if (!text) return;
    const platform::Vector3 own = GetTransform().LocalScale();
    text->SetLocalScale({Undo(textScale.x, own.x), Undo(textScale.y, own.y), Undo(textScale.z, own.z)});
}

void Checkpoint::OnTriggerEnter(platform::Collider& other) {
    // A damageable part names its vehicle; a car's body colliders carry none,
    // so the body the collider moves with counts as well.
    Velk::VehicleController* vehicle = nullptr;
    bool isBot = other.CompareTag(kBotTag);
    if (other.GetComponent<Velk::DamageableObject>()) vehicle = other.GetComponentInParent<Velk::VehicleController>();
    if (!vehicle)
        if (platform::Rigidbody* body = other.AttachedRigidbody()) vehicle = body->GetComponent<Velk::VehicleController>();
    if (!vehicle) return;
    isBot = isBot || vehicle->CompareTag(kBotTag);
    Pass(*vehicle, isBot);
}

}  // namespace Game
