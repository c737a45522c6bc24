#include "platform/core/Mathf.h"

namespace platform {

// Placeholder until the noise module lands.
float Mathf::PerlinNoise(float, float) { return 0.5f; }

}  // namespace platform
