#pragma once
#include <vector>

#include "platform/core/Vector3.h"

namespace platform {

// Plain geometry a mesh collider is built from: vertex positions and a
// triangle list (three indices per triangle, clockwise seen from the front).
struct CollisionMesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    bool Empty() const { return vertices.empty(); }
};

}  // namespace platform
