#pragma once
// Draws the ground of a TerrainCollider: the same height field and layer
// weights the physics uses, so what the car drives on is what the player sees.
// Up to four ground layers blend by weight in one lit, shadowed draw.
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace platform {

struct TerrainLayer {
    std::shared_ptr<Texture> texture;  // null: plain white
    Vector2 tileSize{4, 4};            // metres one repeat of the texture covers
};

class Terrain final : public Renderer {
public:
    static constexpr int kMaxLayers = 4;

    Terrain();

    // Texture per weight layer, in the order of the field's weight maps.
    // Layers past kMaxLayers are not drawn (logged once).
    void SetLayers(std::vector<TerrainLayer> layers);
    const std::vector<TerrainLayer>& Layers() const { return layers_; }

    // The collider whose field is drawn; by default the one on this object.
    void SetSource(TerrainCollider* collider);
    TerrainCollider* Source() const;

    // Rebuilds the mesh and weight texture now. A new height field on the
    // collider is picked up on its own before the next draw.
    void Refresh();

    // The surface mesh and the weights as a texture (layer i in channel i),
    // null before there is a field.
    const Mesh* SurfaceMesh() const;
    const Texture* WeightTexture() const;

    void Awake() override;
    void CollectDraws(const Camera& camera, DrawList& out) override;
    const Bounds* LocalBounds() const override;

private:
    bool Stale() const;
    void Rebuild() const;
    void ApplyLayers();

    std::vector<TerrainLayer> layers_;
    Ref<TerrainCollider> source_;
    std::shared_ptr<Material> material_;
    // Built on demand from the collider's field, so const readers see it current.
    mutable std::shared_ptr<Mesh> mesh_;
    mutable std::shared_ptr<Texture> weights_;
    mutable const float* builtHeights_ = nullptr;
    mutable std::size_t builtCount_ = 0;
    mutable std::size_t builtLayers_ = 0;
    mutable const float* builtWeights_ = nullptr;
    mutable bool warnedLayers_ = false;
};

}  // namespace platform
