#pragma once
// Builds closed, welded triangle meshes for the car models: lattice boxes
// bent into panels, surfaces of revolution for tyres and rims. Every piece
// added is a closed surface with outward-facing triangles.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Quaternion.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/render/Mesh.h"

namespace Velk {

class PanelMeshBuilder {
public:
    // Places a point of the unit box (u, v, w in 0..1) in the mesh's space.
    using BoxMap = std::function<platform::Vector3(float u, float v, float w)>;

    // The surface of a box split into nu x nv x nw cells; shared corners and
    // edges are one vertex, so normals recalculate smoothly across the faces.
    void AddBox(int nu, int nv, int nw, const BoxMap& map);
    // A plain box of one cell per axis.
    void AddBlock(platform::Vector3 centre, platform::Vector3 size,
                  platform::Quaternion rotation = platform::Quaternion::identity);
    // A box between two points with a cross-section `width` along `side` and
    // `depth` across it, split into `segments` along its length.
    void AddBeam(platform::Vector3 from, platform::Vector3 to, platform::Vector3 side, float width, float depth,
                 int segments = 1);

    // A closed surface of revolution about the X axis. `profile` is a closed
    // loop of (radius, x) points; radii must stay above zero. `shape` may move
    // each point (segment index, profile index, point) before it is placed.
    using RevolveShape = std::function<platform::Vector2(int segment, int index, platform::Vector2 radiusX)>;
    void AddRevolved(const std::vector<platform::Vector2>& profile, int segments, const RevolveShape& shape = {});

    // Moves, then turns, the vertices added from `firstVertex` on.
    void Transform(int firstVertex, platform::Quaternion rotation, platform::Vector3 offset);
    void Translate(platform::Vector3 offset) { Transform(0, platform::Quaternion::identity, offset); }
    // Adds another builder's pieces (same space, nothing welded): parts that
    // share a material and never move apart draw as one mesh.
    void Append(const PanelMeshBuilder& other);
    const std::vector<platform::Vector3>& Vertices() const { return vertices_; }

    int VertexCount() const { return static_cast<int>(vertices_.size()); }
    bool Empty() const { return vertices_.empty(); }

    // The mesh with recalculated normals and bounds.
    std::shared_ptr<platform::Mesh> Build(std::string name) const;

private:
    std::uint32_t Add(platform::Vector3 p);
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Turns the triangles from `firstIndex` on outward when they enclose a
    // negative volume (a mirroring map).
    void OrientOutward(std::size_t firstIndex);

    std::vector<platform::Vector3> vertices_;
    std::vector<std::uint32_t> indices_;
};

// Cells needed to cover `extent` at about `spacing`, at least `minimum`.
int CellsFor(float extent, float spacing, int minimum = 1);

}  // namespace Velk
