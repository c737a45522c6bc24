#pragma once
// A window that shatters when its health runs out: it takes a broken-glass
// material (or vanishes), sprays shards, and comes back on a repair.
#include <memory>
#include <vector>

#include "platform/render/Effects.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "vehicle/damage/DamageableObject.h"

namespace Velk {

enum class GlassShardsType { None = 0, Easy = 1, Medium = 2, Hard = 3 };

class GlassDO : public DamageableObject {
public:
    std::shared_ptr<platform::Material> BrokenGlassMaterial;
    platform::Ref<platform::ParticleSystem> ShardsParticles;
    int GlassMaterialIndex = 0;
    GlassShardsType SoundShardsType = GlassShardsType::None;

    platform::Renderer* Renderer() const { return renderer_.Get(); }
    const std::vector<std::shared_ptr<platform::Material>>& Materials() const { return materials_; }
    const std::shared_ptr<platform::Material>& DefaultGlassMaterial() const { return defaultGlassMaterial_; }

    void InitDamageObject() override;
    void DoDeath() override;
    void RestoreObject() override;

protected:
    // Puts one material into the glass slot and writes the array back.
    void SetGlassMaterial(const std::shared_ptr<platform::Material>& material);
    bool HasGlassSlot() const;

private:
    bool glassInited_ = false;
    platform::Ref<platform::Renderer> renderer_;
    std::vector<std::shared_ptr<platform::Material>> materials_;
    std::shared_ptr<platform::Material> defaultGlassMaterial_;
};

}  // namespace Velk
