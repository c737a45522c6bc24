#pragma once
// Ground textures made in code (no image files): seamless tiles for terrain
// layers and track surfaces. The same pattern and seed give the same pixels.
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"

namespace platform {

enum class GroundPattern { Asphalt, Grass, Sand, Gravel, Dirt };

// A square RGBA tile of `size` pixels (at least 8) that repeats without seams;
// wrapped and mip-mapped.
std::shared_ptr<Texture> MakeGroundTexture(GroundPattern pattern, int size = 256, std::uint32_t seed = 1);

}  // namespace platform
