#include "game/world/TrackBuilder.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Renderer.h"

namespace Game {

using platform::GameObject;
using platform::Material;
using platform::Mesh;
using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

std::shared_ptr<Material> TrackBuilder::Paint(platform::Color color, const std::string& name, float smoothness) {
    auto m = Material::Create(platform::ShaderKind::Lit, color, name);
    m->smoothness = smoothness;
    return m;
}

GameObject& TrackBuilder::Drawn(const std::string& name, std::shared_ptr<Mesh> mesh,
                                const std::shared_ptr<Material>& material) {
    GameObject& o = GameObject::Create(name, parent_);
    o.AddComponent<platform::MeshFilter>().SetSharedMesh(std::move(mesh));
    o.AddComponent<platform::MeshRenderer>().SetSharedMaterial(material);
    return o;
}

std::shared_ptr<Mesh> TrackBuilder::Cube(Vector3 size) {
    auto& mesh = cubes_[{size.x, size.y, size.z}];
    if (!mesh) mesh = Mesh::CreateCube(size);
    return mesh;
}

GameObject& TrackBuilder::Marking(const std::string& name, Vector3 center, Vector3 size,
                                  const std::shared_ptr<Material>& material, Quaternion rotation) {
    GameObject& o = Drawn(name, Cube(size), material);
    o.GetTransform().SetPositionAndRotation(center, rotation);
    if (auto* r = o.GetComponent<platform::MeshRenderer>()) r->castShadows = false;
    return o;
}

void TrackBuilder::Stripe(Vector3 center, Vector3 size, const std::shared_ptr<Material>& material, Quaternion rotation) {
    Stripe(Cube(size), center, Vector3::one, rotation, material);
}

void TrackBuilder::Stripe(const std::shared_ptr<const Mesh>& shape, Vector3 center, Vector3 scale, Quaternion rotation,
                          const std::shared_ptr<Material>& material) {
    if (!shape) return;
    const int chunk = static_cast<int>(std::floor(center.z / kStripeChunk));
    auto it = std::find_if(stripes_.begin(), stripes_.end(),
                           [&](const StripeBatch& b) { return b.material == material && b.chunk == chunk; });
    if (it == stripes_.end()) it = stripes_.insert(stripes_.end(), StripeBatch{material, chunk, std::make_shared<StripePlan>()});
    it->plan->Add(shape, center, scale, rotation);
}

void StripePlan::Add(const std::shared_ptr<const Mesh>& shape, Vector3 center, Vector3 scale, Quaternion rotation) {
    auto known = std::find(shapes.begin(), shapes.end(), shape);
    if (known == shapes.end()) known = shapes.insert(shapes.end(), shape);
    pieces.push_back({static_cast<std::uint32_t>(known - shapes.begin()), center, scale, rotation});
}

bool StripePlan::Build(Mesh& mesh) const {
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;
    auto safe = [](float s) { return std::fabs(s) > 1e-6f ? s : 1e-6f; };
    for (const Piece& p : pieces) {
        const Mesh* shape = p.shape < shapes.size() ? shapes[p.shape].get() : nullptr;
        if (!shape || shape->CpuCopyReleased()) return false;
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const Vector3& v : shape->Vertices()) vertices.push_back(p.center + p.rotation * Vector3::Scale(v, p.scale));
        for (const Vector3& n : shape->Normals())
            normals.push_back((p.rotation * Vector3{n.x / safe(p.scale.x), n.y / safe(p.scale.y), n.z / safe(p.scale.z)})
                                  .Normalized());
        if (shape->UV().size() == shape->Vertices().size()) uv.insert(uv.end(), shape->UV().begin(), shape->UV().end());
        else uv.resize(vertices.size());
        for (std::uint32_t i : shape->AllTriangles()) triangles.push_back(base + i);
    }
    if (vertices.empty()) return false;
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateBounds();
    return true;
}

void TrackBuilder::FlushStripes(bool castShadows) {
    for (auto& batch : stripes_) {
        auto mesh = std::make_shared<Mesh>("Stripes " + batch.material->name);
        if (!batch.plan->Build(*mesh)) continue;
        // Drawn as built: the GPU copy is all that is kept, and the plan builds it
        // again if that goes with a lost context.
        mesh->isReadable = false;
        mesh->remake = [plan = std::shared_ptr<const StripePlan>(batch.plan)](Mesh& m) { return plan->Build(m); };
        GameObject& o = Drawn(mesh->name, mesh, batch.material);
        if (auto* r = o.GetComponent<platform::MeshRenderer>()) r->castShadows = castShadows;
    }
    stripes_.clear();
}

GameObject& TrackBuilder::Slab(const std::string& name, Vector3 center, Vector3 size,
                               const std::shared_ptr<Material>& material, Quaternion rotation) {
    GameObject& o = Marking(name, center, size, material, rotation);
    if (auto* r = o.GetComponent<platform::MeshRenderer>()) r->castShadows = true;
    o.AddComponent<platform::BoxCollider>().SetSize(size);
    return o;
}

GameObject& TrackBuilder::Crate(const std::string& name, Vector3 center, Vector3 size, float mass,
                                const std::shared_ptr<Material>& material, Quaternion rotation) {
    GameObject& o = Slab(name, center, size, material, rotation);
    o.AddComponent<platform::Rigidbody>().SetMass(mass);
    return o;
}

namespace {

// Faces get their own vertices so the edges stay sharp; each triangle is
// wound so its normal points away from the solid's centre.
struct FlatMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    Vector3 centre;

    void Face(const std::vector<Vector3>& polygon) {
        auto base = static_cast<std::uint32_t>(vertices.size());
        Vector3 mid = Vector3::zero;
        for (const auto& p : polygon) mid += p;
        mid = mid / static_cast<float>(polygon.size());
        Vector3 n = Vector3::Cross(polygon[1] - polygon[0], polygon[2] - polygon[0]);
        bool flip = Vector3::Dot(n, mid - centre) < 0.0f;
        vertices.insert(vertices.end(), polygon.begin(), polygon.end());
        for (std::uint32_t i = 1; i + 1 < polygon.size(); ++i) {
            if (flip) triangles.insert(triangles.end(), {base, base + i + 1, base + i});
            else triangles.insert(triangles.end(), {base, base + i, base + i + 1});
        }
    }
};

// The cells of one surface (weight map layer 1 set: surface 1, else 0) of a
// height field, with their own corners; false when it has none.
bool BuildPatchSurface(const platform::TerrainCollider::HeightField& field, int surface, Mesh& mesh) {
    const int nx = field.resolutionX, nz = field.resolutionZ;
    if (nx < 2 || nz < 2) return false;
    const float dx = field.size.x / static_cast<float>(nx - 1);
    const float dz = field.size.y / static_cast<float>(nz - 1);
    auto height = [&](int i, int j) {
        auto k = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(i);
        return k < field.heights.size() ? field.heights[k] : 0.0f;
    };
    const std::vector<float>* second = field.weights.size() > 1 ? &field.weights[1] : nullptr;
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    for (int j = 0; j + 1 < nz; ++j) {
        for (int i = 0; i + 1 < nx; ++i) {
            auto cell = static_cast<std::size_t>(j) * static_cast<std::size_t>(nx - 1) + static_cast<std::size_t>(i);
            const int s = second && cell < second->size() && (*second)[cell] >= 0.5f ? 1 : 0;
            if (s != surface) continue;
            auto base = static_cast<std::uint32_t>(vertices.size());
            vertices.push_back({i * dx, height(i, j), j * dz});
            vertices.push_back({i * dx, height(i, j + 1), (j + 1) * dz});
            vertices.push_back({(i + 1) * dx, height(i + 1, j + 1), (j + 1) * dz});
            vertices.push_back({(i + 1) * dx, height(i + 1, j), j * dz});
            // Clockwise seen from above.
            triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    if (vertices.empty()) return false;
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    return true;
}

}  // namespace

GameObject& TrackBuilder::Prism(const std::string& name, Vector3 origin, float width,
                                const std::vector<Vector2>& profile, const std::shared_ptr<Material>& material) {
    FlatMesh m;
    const float hx = width * 0.5f;
    for (const auto& p : profile) m.centre += Vector3{0, p.y, p.x};
    m.centre = m.centre / static_cast<float>(profile.size());
    std::vector<Vector3> left, right;
    for (const auto& p : profile) {
        left.push_back({-hx, p.y, p.x});
        right.push_back({hx, p.y, p.x});
    }
    m.Face(left);
    m.Face(right);
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[(i + 1) % profile.size()];
        m.Face({{-hx, a.y, a.x}, {hx, a.y, a.x}, {hx, b.y, b.x}, {-hx, b.y, b.x}});
    }
    auto mesh = std::make_shared<Mesh>(name);
    mesh->SetVertices(m.vertices);
    mesh->SetTriangles(m.triangles);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    GameObject& o = Drawn(name, mesh, material);
    o.GetTransform().SetPosition(origin);
    platform::CollisionMesh shape;
    shape.vertices = m.vertices;
    shape.triangles.assign(m.triangles.begin(), m.triangles.end());
    o.AddComponent<platform::MeshCollider>().SetSharedMesh(std::move(shape));
    return o;
}

GameObject& TrackBuilder::Terrain(const std::string& name, const TerrainPatch& patch) {
    const int n = patch.resolution;
    GameObject& o = GameObject::Create(name, parent_);
    o.GetTransform().SetPosition(patch.corner);

    platform::TerrainCollider::HeightField field;
    field.resolutionX = field.resolutionZ = n;
    field.size = patch.size;
    field.heights = patch.heights;
    field.weightResolutionX = field.weightResolutionZ = n - 1;
    field.weights.assign(2, std::vector<float>(static_cast<std::size_t>((n - 1) * (n - 1)), 0.0f));
    for (std::size_t c = 0; c < patch.surfaceOfCell.size() && c < field.weights[0].size(); ++c)
        field.weights[patch.surfaceOfCell[c] == 1 ? 1 : 0][c] = 1.0f;

    // One drawn child per surface, each holding the cells of that surface. The
    // collider keeps the field, so the drawn copy can go once on the GPU and be
    // built again from the collider if the GPU copy is lost.
    auto& collider = o.AddComponent<platform::TerrainCollider>();
    const bool held = collider.SetHeightField(field);
    for (int surface = 0; surface < 2; ++surface) {
        auto mesh = std::make_shared<Mesh>(name + (surface ? " B" : " A"));
        if (!BuildPatchSurface(held ? collider.Field() : field, surface, *mesh)) continue;
        if (held) {
            mesh->isReadable = false;
            mesh->remake = [&collider, line = collider.GetLifeline(), surface](Mesh& m) {
                return line->alive && BuildPatchSurface(collider.Field(), surface, m);
            };
        }
        TrackBuilder child(&o.GetTransform());
        GameObject& view = child.Drawn(mesh->name, mesh, patch.materials[surface]);
        view.GetTransform().SetLocalPosition(Vector3::zero);
    }
    return o;
}

}  // namespace Game
