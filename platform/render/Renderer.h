#pragma once
// Things that draw: the renderer base with material slots and visibility,
// the mesh filter and the mesh renderer.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Matrix4x4.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

namespace platform {

class Camera;
struct DrawList;

class Renderer : public Behaviour {
public:
    Renderer();
    ~Renderer() override;

    // Shared slots; changing a shared material changes every renderer using it.
    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return sharedMaterials_; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> m);
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // Per-renderer copies, made on first access (the shared ones stay untouched).
    const std::vector<std::shared_ptr<Material>>& Materials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> m) { SetSharedMaterials(std::move(m)); instanced_ = true; }
    std::shared_ptr<Material> GetMaterial();  // first per-renderer copy (null without slots)

    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& PropertyBlock() const { return block_; }

    // Drawn by some camera in the last rendered frame (frustum culling).
    bool IsVisible() const { return forcedVisible_ ? *forcedVisible_ : visible_; }
    // Tests and headless tools may pin the answer; nullopt returns to culling.
    void ForceVisibility(std::optional<bool> v) { forcedVisible_ = v; }
    // World-space box from the current transform (no frame delay); worked out again
    // only when the transform or the local box has changed.
    virtual Bounds WorldBounds() const;
    // False when there is nothing to draw (an empty particle system, a missing mesh).
    virtual bool HasGeometry() const { return LocalBounds() != nullptr; }

    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;

    // Every awake renderer, in creation order.
    static const std::vector<Renderer*>& All();

    // Adds this renderer's draws for a camera. Returns false when there is nothing to draw.
    virtual void CollectDraws(const Camera& camera, DrawList& out);
    // Local bounds, null when there is nothing to draw.
    virtual const Bounds* LocalBounds() const { return nullptr; }
    void SetVisibleFromRender(bool v) { visible_ = v; }

    void Awake() override;
    void OnDestroy() override;

protected:
    void AddMeshDraws(const Mesh& mesh, const Matrix4x4& model, DrawList& out, const Camera& camera);

private:
    std::vector<std::shared_ptr<Material>> sharedMaterials_;
    bool instanced_ = false;
    MaterialPropertyBlock block_;
    bool visible_ = false;
    std::optional<bool> forcedVisible_;
    bool registered_ = false;
    mutable Bounds cachedLocal_, cachedWorld_;
    mutable std::uint64_t cachedPose_ = 0;
    mutable bool cacheValid_ = false;
};

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> SharedMesh() const { return mesh_; }
    void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); instanced_ = false; }
    // A per-instance copy, made on first access; writes to it touch this object only.
    std::shared_ptr<Mesh> GetMesh();
    void SetMesh(std::shared_ptr<Mesh> m) { mesh_ = std::move(m); instanced_ = true; }

private:
    std::shared_ptr<Mesh> mesh_;
    bool instanced_ = false;
};

class MeshRenderer : public Renderer {
public:
    void CollectDraws(const Camera& camera, DrawList& out) override;
    const Bounds* LocalBounds() const override;

private:
    // The object's mesh filter, looked up again only once it is gone (asked every frame).
    MeshFilter* Filter() const;
    mutable Ref<MeshFilter> filter_;
};

}  // namespace platform

namespace platform {
// The box around `local` after the transform `m`.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m);
Matrix4x4 LocalToWorldMatrix(const Transform& t);
}  // namespace platform
