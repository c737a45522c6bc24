#pragma once
// Triangle meshes held on the CPU (readable and writable at run time) with a
// GPU copy the backend refreshes only when the version changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace platform {

class Mesh : public Trackable {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name(std::move(name)) {}
    // A copy shares nothing with the source (a per-instance mesh).
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh() override;

    std::string name;
    // False for meshes the game never reads back (scenery drawn as built):
    // a GPU backend frees their CPU copy once it holds its own.
    bool isReadable = true;

    const std::vector<Vector3>& Vertices() const { return vertices_; }
    const std::vector<Vector3>& Normals() const { return normals_; }
    const std::vector<Vector2>& UV() const { return uv_; }
    const std::vector<Color32>& Colors() const { return colors_; }
    int VertexCount() const { return released_ ? releasedVertices_ : static_cast<int>(vertices_.size()); }

    // Setting vertices keeps the other streams only when their size still matches.
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetUV(std::vector<Vector2> uv);
    void SetColors(std::vector<Color32> c);
    // Mutable access for deformation; call MarkChanged when done.
    // A mesh whose CPU copy was freed has nothing to deform (an error is logged).
    std::vector<Vector3>& MutableVertices();
    std::vector<Vector3>& MutableNormals();
    void MarkChanged() { ++version_; }

    int SubMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices into the vertex list, 3 per triangle. Out-of-range indices are
    // refused with an error and the submesh is left as it was.
    bool SetTriangles(std::vector<std::uint32_t> indices, int submesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int submesh = 0) const;
    // Indices of a submesh, also of a mesh whose CPU copy was freed.
    std::size_t IndexCount(int submesh) const;
    std::vector<std::uint32_t> AllTriangles() const;
    int TriangleCount() const;

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    void Clear();

    std::uint64_t Version() const { return version_; }

    // Frees the vertex and index lists of a mesh that is not readable (its
    // GPU copy stays current; counts and bounds are kept). Setting new data
    // makes it whole again. False, and nothing freed, for a readable mesh.
    bool ReleaseCpuCopy();
    bool CpuCopyReleased() const { return released_; }
    // Set by the owner of a mesh that frees its CPU copy: sets the mesh's data
    // again from what the owner keeps (a GPU copy lost with its context needs
    // it). Not copied with the mesh. False when it cannot.
    std::function<bool(Mesh&)> remake;

    // Simple shapes, centred at the origin, size 1 unless given.
    static std::shared_ptr<Mesh> CreateCube(Vector3 size = Vector3::one);
    static std::shared_ptr<Mesh> CreateSphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> CreatePlane(float sizeX = 10.0f, float sizeZ = 10.0f, int cellsX = 1, int cellsZ = 1);
    static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);

    // Backend data, owned by the render backend (released with the mesh).
    std::shared_ptr<void> gpu;
    std::uint64_t gpuVersion = 0;

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<Color32> colors_;
    std::vector<std::vector<std::uint32_t>> submeshes_{{}};
    Bounds bounds_;
    std::uint64_t version_ = 1;
    bool released_ = false;
    int releasedVertices_ = 0;
    std::vector<std::size_t> releasedIndexCounts_;
    void Restore() { released_ = false; releasedIndexCounts_.clear(); releasedVertices_ = 0; }
};

}  // namespace platform
