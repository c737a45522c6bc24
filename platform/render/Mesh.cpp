#include "platform/render/Mesh.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Mathf.h"

namespace platform {

namespace {
void WarnReleased(const Mesh& m, const char* what) {
    Log::Error(Format("Mesh '{0}': {1} after its CPU copy was freed (mark it readable if it is read back)", m.name, what));
}
}  // namespace

Mesh::Mesh(const Mesh& o)
    : Trackable(o), name(o.name), isReadable(o.isReadable), vertices_(o.vertices_), normals_(o.normals_),
      uv_(o.uv_), colors_(o.colors_), submeshes_(o.submeshes_), bounds_(o.bounds_) {
    if (o.released_) WarnReleased(o, "copied");
}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    isReadable = o.isReadable;
    vertices_ = o.vertices_;
    normals_ = o.normals_;
    uv_ = o.uv_;
    colors_ = o.colors_;
    submeshes_ = o.submeshes_;
    bounds_ = o.bounds_;
    Restore();
    if (o.released_) WarnReleased(o, "copied");
    ++version_;
    return *this;
}

Mesh::~Mesh() = default;

void Mesh::SetVertices(std::vector<Vector3> v) {
    Restore();
    vertices_ = std::move(v);
    if (normals_.size() != vertices_.size()) normals_.clear();
    if (uv_.size() != vertices_.size()) uv_.clear();
    if (colors_.size() != vertices_.size()) colors_.clear();
    ++version_;
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    if (released_) WarnReleased(*this, "given normals");
    normals_ = std::move(n);
    ++version_;
}
void Mesh::SetUV(std::vector<Vector2> uv) {
    if (released_) WarnReleased(*this, "given texture coordinates");
    uv_ = std::move(uv);
    ++version_;
}
void Mesh::SetColors(std::vector<Color32> c) {
    if (released_) WarnReleased(*this, "given colours");
    colors_ = std::move(c);
    ++version_;
}

// Shrinking discards the indices of the removed submeshes, growing adds empty ones, and at least
// one submesh remains.
void Mesh::SetSubMeshCount(int count) {
    if (count < 1) count = 1;
    submeshes_.resize(static_cast<std::size_t>(count));
    ++version_;
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices, int submesh) {
    if (submesh < 0) {
        Log::Error(Format("Mesh '{0}': submesh {1} does not exist", name, submesh));
        return false;
    }
    if (indices.size() % 3 != 0) {
        Log::Error(Format("Mesh '{0}': {1} indices is not a whole number of triangles", name, indices.size()));
        return false;
    }
    // The whole list is checked before anything is stored, so a refused call leaves both the
    // submesh and the version untouched.
    for (std::uint32_t i : indices) {
        if (i >= vertices_.size()) {
            Log::Error(Format("Mesh '{0}': index {1} is beyond the {2} vertices", name, i, vertices_.size()));
            return false;
        }
    }
    // Setting a submesh past the end creates the ones between as empty: index 3 on a mesh with one
    // submesh gives four, with 1 and 2 empty.
    if (static_cast<std::size_t>(submesh) >= submeshes_.size()) submeshes_.resize(submesh + 1);
    submeshes_[submesh] = std::move(indices);
    ++version_;
    return true;
}

std::vector<Vector3>& Mesh::MutableVertices() {
    if (released_) WarnReleased(*this, "deformed");
    return vertices_;
}

std::vector<Vector3>& Mesh::MutableNormals() {
    if (released_) WarnReleased(*this, "deformed");
    return normals_;
}

std::size_t Mesh::IndexCount(int submesh) const {
    if (submesh < 0) return 0;
    const auto i = static_cast<std::size_t>(submesh);
    if (released_) return i < releasedIndexCounts_.size() ? releasedIndexCounts_[i] : 0;
    return i < submeshes_.size() ? submeshes_[i].size() : 0;
}

bool Mesh::ReleaseCpuCopy() {
    if (isReadable) return false;
    if (released_) return true;
    releasedVertices_ = static_cast<int>(vertices_.size());
    releasedIndexCounts_.clear();
    for (auto& sub : submeshes_) {
        releasedIndexCounts_.push_back(sub.size());
        std::vector<std::uint32_t>().swap(sub);
    }
    std::vector<Vector3>().swap(vertices_);
    std::vector<Vector3>().swap(normals_);
    std::vector<Vector2>().swap(uv_);
    std::vector<Color32>().swap(colors_);
    released_ = true;
    return true;
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Static, so the reference returned for a bad submesh number stays valid after the call.
    static const std::vector<std::uint32_t> empty;
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= submeshes_.size()) return empty;
    return submeshes_[submesh];
}

std::vector<std::uint32_t> Mesh::AllTriangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : submeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
}

int Mesh::TriangleCount() const {
    std::size_t n = 0;
    for (int i = 0; i < SubMeshCount(); ++i) n += IndexCount(i) / 3;
    return static_cast<int>(n);
}

void Mesh::RecalculateNormals() {
    if (released_) return;  // nothing to recompute from; the GPU copy keeps its normals
    std::vector<Vector3> n(vertices_.size(), Vector3::zero);
    for (const auto& s : submeshes_) {
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            std::uint32_t a = s[i], b = s[i + 1], c = s[i + 2];
            if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
            // Left-handed: clockwise seen from the front.
            Vector3 face = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            n[a] += face;
            n[b] += face;
            n[c] += face;
        }
    }
    for (auto& v : n) v = v.Magnitude() > 1e-12f ? v.Normalized() : Vector3::up;
    normals_ = std::move(n);
    ++version_;
}

void Mesh::RecalculateBounds() {
    if (released_) return;  // the bounds were kept with the counts
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = vertices_[0], hi = vertices_[0];
    for (const auto& v : vertices_) {
        lo = Vector3::Min(lo, v);
        hi = Vector3::Max(hi, v);
    }
    bounds_.SetMinMax(lo, hi);
}

void Mesh::Clear() {
    Restore();
    vertices_.clear();
    normals_.clear();
    uv_.clear();
    colors_.clear();
    submeshes_.assign(1, {});
    bounds_ = Bounds();
    ++version_;
}

// ------------------------------------------------------------ primitives

namespace {

// Two triangles per cell of a (columns+1) x (rows+1) vertex grid laid out row by row.
std::vector<std::uint32_t> GridTriangles(int columns, int rows) {
    std::vector<std::uint32_t> idx;
    idx.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) * 6);
    const std::uint32_t row = static_cast<std::uint32_t>(columns) + 1;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // With 2 columns a row holds 3 vertices, so the cell at r=1, c=0 has a=3, b=4, up=6,
            // d=7 and gives triangles 3,6,4 and 4,6,7. Both wind the same way; callers must lay
            // out rows so that this side faces outward.
            std::uint32_t a = r * row + c, b = a + 1, up = a + row, d = up + 1;
            idx.insert(idx.end(), {a, up, b, b, up, d});
        }
    return idx;
}

std::shared_ptr<Mesh> Primitive(std::shared_ptr<Mesh> m, std::vector<Vector3> v, std::vector<Vector3> n,
                                std::vector<Vector2> uv, std::vector<std::uint32_t> idx) {
    // Vertices go first: SetTriangles would refuse indices into an empty list, and the bounds are
    // computed from the positions.
    m->SetVertices(std::move(v));
    m->SetNormals(std::move(n));
    m->SetUV(std::move(uv));
    m->SetTriangles(std::move(idx));
    m->RecalculateBounds();
    return m;
}

}  // namespace

// Each face has its own 4 vertices, 24 in all, because corners shared between faces would need
// three different normals and UVs.
std::shared_ptr<Mesh> Mesh::CreateCube(Vector3 size) {
    auto m = std::make_shared<Mesh>("Cube");
    const Vector3 h = size * 0.5f;
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const Vector3 axes[6][3] = {
        // normal, u axis, v axis
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : axes) {
        const std::uint32_t base = static_cast<std::uint32_t>(v.size());
        for (int j = 0; j < 4; ++j) {
            // j walks round the face as (-,-), (+,-), (+,+), (-,+) along the u and v axes, and the
            // UVs follow as (0,0), (1,0), (1,1), (0,1).
            float su = (j == 1 || j == 2) ? 1.0f : -1.0f;
            float sv = (j >= 2) ? 1.0f : -1.0f;
            Vector3 p = f[0] + f[1] * su + f[2] * sv;
            v.push_back(Vector3::Scale(p, h));
            n.push_back(f[0]);
            uv.push_back({su * 0.5f + 0.5f, sv * 0.5f + 0.5f});
        }
        // Clockwise seen from outside (left-handed front faces).
        idx.insert(idx.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return Primitive(std::move(m), std::move(v), std::move(n), std::move(uv), std::move(idx));
}

// Each ring repeats its first vertex at the end, so u can reach 1 at the seam instead of jumping
// back to 0. The default 24 by 16 gives 25 * 17 = 425 vertices. At the poles a whole row falls on
// one point, and the triangles along it have no area.
std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int segments, int rings) {
    segments = segments < 3 ? 3 : segments;
    rings = rings < 2 ? 2 : rings;
    auto m = std::make_shared<Mesh>("Sphere");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    for (int r = 0; r <= rings; ++r) {
        float phi = Mathf::PI * r / rings;
        for (int s = 0; s <= segments; ++s) {
            float theta = 2.0f * Mathf::PI * s / segments;
            // phi 0 is the bottom pole, so v grows upward and GridTriangles' winding faces
            // outward. d has unit length and doubles as the normal.
            Vector3 d{std::sin(phi) * std::cos(theta), -std::cos(phi), std::sin(phi) * std::sin(theta)};
            v.push_back(d * radius);
            n.push_back(d);
            uv.push_back({static_cast<float>(s) / segments, static_cast<float>(r) / rings});
        }
    }
    std::vector<std::uint32_t> idx = GridTriangles(segments, rings);
    return Primitive(std::move(m), std::move(v), std::move(n), std::move(uv), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::CreatePlane(float sizeX, float sizeZ, int cellsX, int cellsZ) {
    cellsX = cellsX < 1 ? 1 : cellsX;
    cellsZ = cellsZ < 1 ? 1 : cellsZ;
    auto m = std::make_shared<Mesh>("Plane");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    for (int z = 0; z <= cellsZ; ++z)
        for (int x = 0; x <= cellsX; ++x) {
            // u and w run from 0 to 1 and are shifted by half to centre the plane: with sizeX 10,
            // x runs from -5 to 5.
            float u = static_cast<float>(x) / cellsX, w = static_cast<float>(z) / cellsZ;
            v.push_back({(u - 0.5f) * sizeX, 0.0f, (w - 0.5f) * sizeZ});
            n.push_back(Vector3::up);
            uv.push_back({u, w});
        }
    std::vector<std::uint32_t> idx = GridTriangles(cellsX, cellsZ);
    return Primitive(std::move(m), std::move(v), std::move(n), std::move(uv), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
    segments = segments < 3 ? 3 : segments;
    auto m = std::make_shared<Mesh>("Cylinder");
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> idx;
    const float h = height * 0.5f;
    // Bottom and top vertices alternate, so segment s starts at index 2s. The seam pair is
    // repeated to let u reach 1.
    for (int s = 0; s <= segments; ++s) {
        float t = 2.0f * Mathf::PI * s / segments;
        Vector3 d{std::cos(t), 0, std::sin(t)};
        v.push_back(d * radius + Vector3{0, -h, 0});
        v.push_back(d * radius + Vector3{0, h, 0});
        n.push_back(d);
        n.push_back(d);
        uv.push_back({static_cast<float>(s) / segments, 0});
        uv.push_back({static_cast<float>(s) / segments, 1});
    }
    for (int s = 0; s < segments; ++s) {
        std::uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;
        idx.insert(idx.end(), {a, b, c, c, b, d});
    }
    // Caps get their own rim vertices because their normals point along the axis, not outward like
    // those of the side.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h : -h;
        Vector3 nn = cap ? Vector3::up : Vector3::down;
        std::uint32_t centre = static_cast<std::uint32_t>(v.size());
        v.push_back({0, y, 0});
        n.push_back(nn);
        uv.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            float t = 2.0f * Mathf::PI * s / segments;
            v.push_back({std::cos(t) * radius, y, std::sin(t) * radius});
            n.push_back(nn);
            uv.push_back({std::cos(t) * 0.5f + 0.5f, std::sin(t) * 0.5f + 0.5f});
        }
        for (int s = 0; s < segments; ++s) {
            std::uint32_t a = centre + 1 + s, b = a + 1;
            // The rim runs the same way round on both caps, so the order is swapped on the top one
            // to make each face away from the cylinder.
            if (cap) idx.insert(idx.end(), {centre, b, a});
            else idx.insert(idx.end(), {centre, a, b});
        }
    }
    return Primitive(std::move(m), std::move(v), std::move(n), std::move(uv), std::move(idx));
}

}  // namespace platform
