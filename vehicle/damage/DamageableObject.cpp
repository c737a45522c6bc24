/*
 * Keeps a part's health and announces its changes. Awake records the starting Health as the full
 * mark, SetDamage and Kill lower it, and RestoreObject returns to that mark. Each change updates
 * the cached percentage and raises OnChangeHealthAction; reaching zero also raises OnDeathAction
 * and then calls DoDeath, the hook for subclasses.
 */
#include "vehicle/damage/DamageableObject.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/render/Renderer.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"
#include "vehicle/Extensions.h"

namespace Velk {

void DamageableObject::Awake() {
    InitDamageObject();
    localCenterPoint_ = CalculateLocalCenterPoint();
}

void DamageableObject::InitDamageObject() {
    // Runs once, because a second pass after a hit would take the reduced Health as the full mark.
    if (isInited_) return;
    isInited_ = true;
    initHealth_ = Health;
    healthPercent_ = ComputeHealthPercent();
}

float DamageableObject::ComputeHealthPercent() const {
    if (!(initHealth_ > 0.0f)) return Health > 0.0f ? 1.0f : 0.0f;
    return platform::Mathf::Clamp01(Health / initHealth_);
}

platform::Vector3 DamageableObject::CalculateLocalCenterPoint() {
    if (centerComputed_) return localCenterPoint_;
    centerComputed_ = true;
    localCenterPoint_ = platform::Vector3::zero;
    auto* filter = GetComponent<platform::MeshFilter>();
    std::shared_ptr<platform::Mesh> mesh = filter ? filter->SharedMesh() : nullptr;
    if (mesh && mesh->VertexCount() > 0) {
        double x = 0, y = 0, z = 0;
        for (const auto& v : mesh->Vertices()) {
            x += v.x;
            y += v.y;
            z += v.z;
        }
        double n = mesh->VertexCount();
        localCenterPoint_ = {static_cast<float>(x / n), static_cast<float>(y / n), static_cast<float>(z / n)};
    }
    return localCenterPoint_;
}

float DamageableObject::GetClampedDamage(float damage) const {
    // NaN counts as no damage; let through, it would make Health NaN, which never reads as dead.
    if (std::isnan(damage) || damage < 0.0f) return 0.0f;
    return damage > MaxDamage ? MaxDamage : damage;
}

void DamageableObject::SetDamage(float damage) {
    damage = GetClampedDamage(damage);
    if (IsDead()) return;
    // Health may go below zero: 5 less a hit of 8 leaves -3, the event reports -8, and a later
    // restore to 100 reports 103.
    Health -= damage;
    healthPercent_ = ComputeHealthPercent();
    ActionExtentions::SafeInvoke(OnChangeHealthAction, -damage);
    if (IsDead()) {
        ActionExtentions::SafeInvoke(OnDeathAction);
        DoDeath();
    }
}

void DamageableObject::Kill() {
    if (Health <= 0.0f) return;
    // Handlers here still see the old Health, while in SetDamage it has already dropped.
    ActionExtentions::SafeInvoke(OnChangeHealthAction, -Health);
    Health = 0.0f;
    healthPercent_ = 0.0f;
    ActionExtentions::SafeInvoke(OnDeathAction);
    DoDeath();
}

void DamageableObject::RestoreObject() {
    float d = initHealth_ - Health;
    if (d == 0.0f) return;
    healthPercent_ = 1.0f;
    Health = initHealth_;
    ActionExtentions::SafeInvoke(OnChangeHealthAction, d);
}

}  // namespace Velk
