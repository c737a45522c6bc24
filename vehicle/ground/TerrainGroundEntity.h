#pragma once
// The surface of a terrain per position, from its heaviest texture layer.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "vehicle/ground/IGroundEntity.h"

namespace platform {
class TerrainCollider;
}

namespace Velk {

struct TerrainGroundConfig {
    std::string Caption;
    std::uint8_t TextureIndex = 0;
    Velk::GroundType GroundType = Velk::GroundType::Default;
};

class TerrainGroundEntity : public IGroundEntity {
public:
    GroundType DefaultType = GroundType::Default;
    std::vector<TerrainGroundConfig> GroundConfigs;
    // Heaviest layer of each weight-map cell, at cellsZ × i + j (i along X, j along Z).
    std::vector<std::uint8_t> DominateTextures;
    float StepX = 1.0f;
    float StepZ = 1.0f;
    int CellsX = 0;
    int CellsZ = 0;

    void Awake() override;
    // Points outside the terrain read the nearest edge cell.
    GroundConfigPtr GetGroundConfig(platform::Vector3 position) override;
    GroundType GroundTypeAt(platform::Vector3 position) const;
    // Prepares DominateTextures from the terrain collider's weight map.
    void CacheDominantTextures();

private:
    std::unordered_map<std::uint8_t, GroundType> dictionary_;
    platform::Ref<platform::TerrainCollider> terrain_;
    platform::Vector3 terrainPos_;
};

}  // namespace Velk
