#include "vehicle/models/PanelMeshBuilder.h"

#include <algorithm>
#include <cmath>

namespace Velk {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

int CellsFor(float extent, float spacing, int minimum) {
    // Written as negated comparisons so that NaN also falls back to the minimum.
    if (!(extent > 0.0f) || !(spacing > 0.0f)) return minimum;
    // Taking off a quarter cell lets cells stretch slightly instead of adding one for a small
    // remainder: 1.0 at 0.32 is 3.125 and gives 3, while 1.0 at 0.3 is 3.33 and gives 4. The 512
    // limit is applied before the cast, which keeps a huge ratio within int range.
    const float cells = std::ceil(extent / spacing - 0.25f);
    return std::max(minimum, static_cast<int>(std::min(cells, 512.0f)));
}

std::uint32_t PanelMeshBuilder::Add(Vector3 p) {
    vertices_.push_back(p);
    return static_cast<std::uint32_t>(vertices_.size() - 1);
}

void PanelMeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices_.insert(indices_.end(), {a, b, c});
}

// Sums the signed volumes (times six) of the tetrahedra between the origin and each triangle. The
// sign only tells inside from outside for a closed surface, wherever it lies. Swapping two corners
// reverses a triangle.
void PanelMeshBuilder::OrientOutward(std::size_t firstIndex) {
    double volume = 0.0;
    for (std::size_t i = firstIndex; i + 2 < indices_.size(); i += 3) {
        const Vector3 a = vertices_[indices_[i]], b = vertices_[indices_[i + 1]], c = vertices_[indices_[i + 2]];
        volume += Vector3::Dot(a, Vector3::Cross(b, c));
    }
    if (volume >= 0.0) return;
    for (std::size_t i = firstIndex; i + 2 < indices_.size(); i += 3) std::swap(indices_[i + 1], indices_[i + 2]);
}

void PanelMeshBuilder::AddBox(int nu, int nv, int nw, const BoxMap& map) {
    // At least one cell per axis, which also keeps the divisions in the lookup below from dividing
    // by zero.
    const int n[3] = {std::max(1, nu), std::max(1, nv), std::max(1, nw)};
    const std::size_t firstIndex = indices_.size();
    // Lattice points on the surface only; interior slots stay unused.
    std::vector<std::int64_t> slot(static_cast<std::size_t>((n[0] + 1) * (n[1] + 1) * (n[2] + 1)), -1);
    // Creates a vertex the first time a lattice point is asked for and returns the same index
    // afterwards, so the map runs once per point. A 1 x 1 x 1 box has 24 face corners but only 8
    // vertices.
    auto at = [&](int i, int j, int k) -> std::uint32_t {
        std::int64_t& s = slot[static_cast<std::size_t>((i * (n[1] + 1) + j) * (n[2] + 1) + k)];
        if (s < 0)
            s = Add(map(static_cast<float>(i) / n[0], static_cast<float>(j) / n[1], static_cast<float>(k) / n[2]));
        return static_cast<std::uint32_t>(s);
    };
    for (int axis = 0; axis < 3; ++axis) {
        // The cyclic order keeps b, c, axis equally handed on each pass: axis 1 takes b = 2 and c
        // = 0.
        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
        for (int side = 0; side < 2; ++side) {
            const int fixed = side ? n[axis] : 0;
            for (int jb = 0; jb < n[b]; ++jb)
                for (int jc = 0; jc < n[c]; ++jc) {
                    int q[4][3];
                    const int corner[4][2] = {{jb, jc}, {jb + 1, jc}, {jb + 1, jc + 1}, {jb, jc + 1}};
                    for (int p = 0; p < 4; ++p) {
                        q[p][axis] = fixed;
                        q[p][b] = corner[p][0];
                        q[p][c] = corner[p][1];
                    }
                    std::uint32_t id[4];
                    for (int p = 0; p < 4; ++p) id[p] = at(q[p][0], q[p][1], q[p][2]);
                    // Cross(b, c) = axis, and the engine's Cross(B - A, C - A) faces
                    // out, so (0, 1, 2) faces +axis.
                    if (side) {
                        Triangle(id[0], id[1], id[2]);
                        Triangle(id[0], id[2], id[3]);
                    } else {
                        // The low side needs the opposite order to face away from the box.
                        Triangle(id[0], id[3], id[2]);
                        Triangle(id[0], id[2], id[1]);
                    }
                }
        }
    }
    OrientOutward(firstIndex);
}

void PanelMeshBuilder::AddBlock(Vector3 centre, Vector3 size, Quaternion rotation) {
    AddBox(1, 1, 1, [&](float u, float v, float w) {
        return centre + rotation * Vector3{(u - 0.5f) * size.x, (v - 0.5f) * size.y, (w - 0.5f) * size.z};
    });
}

void PanelMeshBuilder::AddBeam(Vector3 from, Vector3 to, Vector3 side, float width, float depth, int segments) {
    const Vector3 dir = (to - from).Normalized();
    // Only the part of side at right angles to the beam counts. If side runs along the beam
    // nothing is left, so up is tried, and for a vertical beam, where that fails too, right.
    Vector3 s = (side - dir * Vector3::Dot(side, dir)).Normalized();
    if (s == Vector3::zero) s = Vector3::Cross(dir, Vector3::up).Normalized();
    if (s == Vector3::zero) s = Vector3::right;
    const Vector3 t = Vector3::Cross(dir, s);
    // The w axis runs along the beam, so only the length is split.
    AddBox(1, 1, segments, [&](float u, float v, float w) {
        return Vector3::LerpUnclamped(from, to, w) + s * ((u - 0.5f) * width) + t * ((v - 0.5f) * depth);
    });
}

void PanelMeshBuilder::AddRevolved(const std::vector<Vector2>& profile, int segments, const RevolveShape& shape) {
    const int m = static_cast<int>(profile.size());
    if (m < 3 || segments < 3) return;
    const std::size_t firstIndex = indices_.size();
    // Ring indices start here, after the vertices of earlier shapes.
    const std::uint32_t base = static_cast<std::uint32_t>(vertices_.size());
    for (int s = 0; s < segments; ++s) {
        const float a = 2.0f * platform::Mathf::PI * static_cast<float>(s) / segments;
        for (int i = 0; i < m; ++i) {
            const Vector2 p = shape ? shape(s, i, profile[static_cast<std::size_t>(i)]) : profile[static_cast<std::size_t>(i)];
            // The profile's x is the radius and its y the position along X; angle zero points to
            // +Y.
            Add({p.y, p.x * std::cos(a), p.x * std::sin(a)});
        }
    }
    // Both wraps close the surface without duplicate vertices: the last ring joins the first and
    // the last profile point joins the first. A 12-point profile with 28 segments makes 336
    // vertices and 672 triangles.
    auto id = [&](int s, int i) { return base + static_cast<std::uint32_t>((s % segments) * m + (i % m)); };
    for (int s = 0; s < segments; ++s)
        for (int i = 0; i < m; ++i) {
            Triangle(id(s, i), id(s + 1, i), id(s + 1, i + 1));
            Triangle(id(s, i), id(s + 1, i + 1), id(s, i + 1));
        }
    // The profile may run either way round, and mirroring it reverses the direction, so the
    // winding is settled here.
    OrientOutward(firstIndex);
}

void PanelMeshBuilder::Transform(int firstVertex, Quaternion rotation, Vector3 offset) {
    // The offset is added before the rotation and so is turned with it: offset (1, 0, 0) with a
    // quarter turn about Z takes the origin to (0, 1, 0). A negative first vertex means the whole
    // mesh.
    for (std::size_t i = static_cast<std::size_t>(std::max(firstVertex, 0)); i < vertices_.size(); ++i)
        vertices_[i] = rotation * (vertices_[i] + offset);
}

void PanelMeshBuilder::Append(const PanelMeshBuilder& other) {
    if (&other == this) return;
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    indices_.reserve(indices_.size() + other.indices_.size());
    for (std::uint32_t i : other.indices_) indices_.push_back(base + i);
}

// Leaves the builder unchanged and makes a new mesh on each call. Normals come last because they
// depend on both vertices and triangles.
std::shared_ptr<platform::Mesh> PanelMeshBuilder::Build(std::string name) const {
    auto mesh = std::make_shared<platform::Mesh>(std::move(name));
    mesh->SetVertices(vertices_);
    mesh->SetTriangles(indices_);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace Velk
