/*
 * Swaps the window between whole and broken looks. InitDamageObject hides the shards and remembers
 * the renderer's materials, DoDeath puts in the broken glass or hides the renderer, and
 * RestoreObject reverses whichever was done. The base class calls DoDeath when health runs out.
 */
#include "vehicle/damage/GlassDO.h"

#include "platform/scene/GameObject.h"
#include "vehicle/SceneExtensions.h"

namespace Velk {

void GlassDO::InitDamageObject() {
    if (glassInited_) return;
    glassInited_ = true;
    DamageableObject::InitDamageObject();
    if (auto* shards = ShardsParticles.Get()) OtherExtentions::SetActive(shards, false);
    renderer_ = GetComponent<platform::Renderer>();
    if (auto* r = renderer_.Get()) {
        materials_ = r->SharedMaterials();
        // Saved while the pane is whole; RestoreObject has no other copy of this material.
        if (HasGlassSlot()) defaultGlassMaterial_ = materials_[static_cast<std::size_t>(GlassMaterialIndex)];
    }
}

bool GlassDO::HasGlassSlot() const {
    // Also false without a renderer, as materials_ is then empty.
    return GlassMaterialIndex >= 0 && static_cast<std::size_t>(GlassMaterialIndex) < materials_.size();
}

void GlassDO::SetGlassMaterial(const std::shared_ptr<platform::Material>& material) {
    auto* r = renderer_.Get();
    if (!r || !HasGlassSlot()) return;
    materials_[static_cast<std::size_t>(GlassMaterialIndex)] = material;
    r->SetSharedMaterials(materials_);
}

void GlassDO::DoDeath() {
    if (auto* r = renderer_.Get()) {
        // RestoreObject repeats this same test, so BrokenGlassMaterial must not change between a
        // break and its repair.
        if (BrokenGlassMaterial)
            SetGlassMaterial(BrokenGlassMaterial);
        else
            r->SetEnabled(false);
    }
    if (auto* shards = ShardsParticles.Get()) {
        OtherExtentions::SetActive(shards, true);
        shards->Play();
    }
}

void GlassDO::RestoreObject() {
    DamageableObject::RestoreObject();
    if (auto* r = renderer_.Get()) {
        if (BrokenGlassMaterial)
            SetGlassMaterial(defaultGlassMaterial_);
        else
            r->SetEnabled(true);
    }
    if (auto* shards = ShardsParticles.Get()) OtherExtentions::SetActive(shards, false);
}

}  // namespace Velk
