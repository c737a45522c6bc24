#pragma once
#include "platform/core/Vector3.h"

namespace platform {

// Half-line from origin; the direction is kept normalised (zero stays zero).
struct Ray {
    Vector3 origin;
    Vector3 direction;

    Ray() = default;
    Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}

    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace platform
