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
    Stripe(*Cube(size), center, Vector3::one, rotation, material);
}

void TrackBuilder::Stripe(const Mesh& mesh, Vector3 center, Vector3 scale, Quaternion rotation,
                          const std::shared_ptr<Material>& material) {
    const int chunk = static_cast<int>(std::floor(center.z / kStripeChunk));
    auto it = std::find_if(stripes_.begin(), stripes_.end(),
                           [&](const StripeBatch& b) { return b.material == material && b.chunk == chunk; });
    if (it == stripes_.end()) it = stripes_.insert(stripes_.end(), StripeBatch{material, chunk, {}, {}, {}, {}});
    const auto base = static_cast<std::uint32_t>(it->vertices.size());
    auto safe = [](float s) { return std::fabs(s) > 1e-6f ? s : 1e-6f; };
    for (const Vector3& v : mesh.Vertices()) it->vertices.push_back(center + rotation * Vector3::Scale(v, scale));
    for (const Vector3& n : mesh.Normals())
        it->normals.push_back((rotation * Vector3{n.x / safe(scale.x), n.y / safe(scale.y), n.z / safe(scale.z)}).Normalized());
    if (mesh.UV().size() == mesh.Vertices().size()) it->uv.insert(it->uv.end(), mesh.UV().begin(), mesh.UV().end());
    else it->uv.resize(it->vertices.size());
    for (std::uint32_t i : mesh.AllTriangles()) it->triangles.push_back(base + i);
}

void TrackBuilder::FlushStripes(bool castShadows) {
    for (auto& batch : stripes_) {
        auto mesh = std::make_shared<Mesh>("Stripes " + batch.material->name);
        mesh->SetVertices(std::move(batch.vertices));
        mesh->SetNormals(std::move(batch.normals));
        if (batch.uv.size() == mesh->Vertices().size()) mesh->SetUV(std::move(batch.uv));
        mesh->SetTriangles(std::move(batch.triangles));
        mesh->RecalculateBounds();
        mesh->isReadable = false;  // drawn as built: the GPU copy is all that is kept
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
    o.AddComponent<platform::TerrainCollider>().SetHeightField(std::move(field));

    // One drawn child per surface, each holding the cells of that surface.
    const float dx = patch.size.x / static_cast<float>(n - 1);
    const float dz = patch.size.y / static_cast<float>(n - 1);
    auto height = [&](int i, int j) {
        auto k = static_cast<std::size_t>(j * n + i);
        return k < patch.heights.size() ? patch.heights[k] : 0.0f;
    };
    for (int surface = 0; surface < 2; ++surface) {
        std::vector<Vector3> vertices;
        std::vector<std::uint32_t> triangles;
        for (int j = 0; j + 1 < n; ++j) {
            for (int i = 0; i + 1 < n; ++i) {
                auto cell = static_cast<std::size_t>(j * (n - 1) + i);
                int s = cell < patch.surfaceOfCell.size() ? patch.surfaceOfCell[cell] : 0;
                if ((s == 1 ? 1 : 0) != surface) continue;
                auto base = static_cast<std::uint32_t>(vertices.size());
                vertices.push_back({i * dx, height(i, j), j * dz});
                vertices.push_back({i * dx, height(i, j + 1), (j + 1) * dz});
                vertices.push_back({(i + 1) * dx, height(i + 1, j + 1), (j + 1) * dz});
                vertices.push_back({(i + 1) * dx, height(i + 1, j), j * dz});
                // Clockwise seen from above.
                triangles.insert(triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        if (vertices.empty()) continue;
        auto mesh = std::make_shared<Mesh>(name + (surface ? " B" : " A"));
        mesh->SetVertices(std::move(vertices));
        mesh->SetTriangles(std::move(triangles));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        mesh->isReadable = false;  // the collider has its own height field
        TrackBuilder child(&o.GetTransform());
        GameObject& view = child.Drawn(mesh->name, mesh, patch.materials[surface]);
        view.GetTransform().SetLocalPosition(Vector3::zero);
    }
    return o;
}

}  // namespace Game
