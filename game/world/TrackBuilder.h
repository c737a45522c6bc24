#pragma once
// Building blocks of hand-laid test scenes: static slabs, extruded ramps,
// loose crates and a height-field patch, each with its look and collider.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/scene/GameObject.h"

namespace Game {

// The pieces of one merged stripe batch, in the order they were laid.
struct StripePlan {
    struct Piece {
        std::uint32_t shape = 0;  // index into shapes
        platform::Vector3 center, scale;
        platform::Quaternion rotation;
    };
    std::vector<std::shared_ptr<const platform::Mesh>> shapes;
    std::vector<Piece> pieces;

    void Add(const std::shared_ptr<const platform::Mesh>& shape, platform::Vector3 center, platform::Vector3 scale,
             platform::Quaternion rotation);
    // Sets the merged mesh's data from the pieces; false (mesh untouched) when
    // nothing can be built: no pieces, or a shape without its vertices.
    bool Build(platform::Mesh& mesh) const;
};

class TrackBuilder {
public:
    explicit TrackBuilder(platform::Transform* parent = nullptr) : parent_(parent) {}

    static std::shared_ptr<platform::Material> Paint(platform::Color color, const std::string& name,
                                                     float smoothness = 0.2f);

    // A box whose top face lies at `top` (world y of its centre + size.y / 2).
    platform::GameObject& Slab(const std::string& name, platform::Vector3 center, platform::Vector3 size,
                               const std::shared_ptr<platform::Material>& material,
                               platform::Quaternion rotation = platform::Quaternion::identity);
    // Drawn only: markings, decals.
    platform::GameObject& Marking(const std::string& name, platform::Vector3 center, platform::Vector3 size,
                                  const std::shared_ptr<platform::Material>& material,
                                  platform::Quaternion rotation = platform::Quaternion::identity);
    // Drawn only, in the parent's space, merged with every other stripe of its material into one
    // mesh at FlushStripes(): hundreds of kerbs and lines cost one draw each.
    void Stripe(platform::Vector3 center, platform::Vector3 size, const std::shared_ptr<platform::Material>& material,
                platform::Quaternion rotation = platform::Quaternion::identity);
    // Any readable mesh, scaled, rotated and moved, into the same batches. Batches are cut into
    // stretches of kStripeChunk metres along z, so scenery behind the camera is culled.
    // The batch keeps the shape (shared) and where it goes, not the merged vertices: enough
    // to build the batch again when the GPU copy is lost with its context.
    void Stripe(const std::shared_ptr<const platform::Mesh>& shape, platform::Vector3 center, platform::Vector3 scale,
                platform::Quaternion rotation, const std::shared_ptr<platform::Material>& material);
    void FlushStripes(bool castShadows = false);
    static constexpr float kStripeChunk = 160.0f;
    // A solid extruded along X over `width`, from a convex or simple profile in
    // the (z, y) plane given counter-clockwise seen from +X; static collider.
    platform::GameObject& Prism(const std::string& name, platform::Vector3 origin, float width,
                                const std::vector<platform::Vector2>& profileZY,
                                const std::shared_ptr<platform::Material>& material);
    // A loose box with a rigid body.
    platform::GameObject& Crate(const std::string& name, platform::Vector3 center, platform::Vector3 size, float mass,
                                const std::shared_ptr<platform::Material>& material,
                                platform::Quaternion rotation = platform::Quaternion::identity);

    struct TerrainPatch {
        platform::Vector3 corner;          // world position of the (0, 0) sample
        platform::Vector2 size{100, 100};  // metres along x and z
        int resolution = 33;               // samples per side
        std::vector<float> heights;        // resolution² samples, x fastest
        std::vector<int> surfaceOfCell;    // (resolution-1)² cells, x fastest: 0 or 1
        std::shared_ptr<platform::Material> materials[2];
    };
    // A terrain collider with a two-layer weight map and a mesh drawn with the
    // material of each cell's surface.
    platform::GameObject& Terrain(const std::string& name, const TerrainPatch& patch);

private:
    platform::GameObject& Drawn(const std::string& name, std::shared_ptr<platform::Mesh> mesh,
                                const std::shared_ptr<platform::Material>& material);
    // Boxes of one size share a mesh, so the renderer can batch them.
    std::shared_ptr<platform::Mesh> Cube(platform::Vector3 size);

    platform::Transform* parent_;
    std::map<std::tuple<float, float, float>, std::shared_ptr<platform::Mesh>> cubes_;
    struct StripeBatch {
        std::shared_ptr<platform::Material> material;
        int chunk = 0;
        std::shared_ptr<StripePlan> plan;
    };
    std::vector<StripeBatch> stripes_;
};

}  // namespace Game
