/*
 * Answers which surface lies under a point of a terrain. CacheDominantTextures reduces the
 * collider's weight maps to one layer index per cell, and Awake maps layer indices to surface
 * types. GetGroundConfig then goes from position to cell, layer, type and finally the scene's
 * shared config.
 */
#include "vehicle/ground/TerrainGroundEntity.h"

#include <cmath>

#include "platform/scene/GameObject.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Transform.h"
#include "vehicle/ground/GroundDetection.h"

namespace Velk {

void TerrainGroundEntity::Awake() {
    dictionary_.clear();
    for (const auto& c : GroundConfigs) {
        if (dictionary_.count(c.TextureIndex)) {
            platform::Log::Error(platform::Format(
                "[TerrainGroundDetection.GroundConfigs] The value [{0}] is already in the dictionary",
                static_cast<int>(c.TextureIndex)));
            continue;
        }
        dictionary_[c.TextureIndex] = c.GroundType;
    }
    terrain_ = GetComponent<platform::TerrainCollider>();
    // Read once, so lookups assume the terrain stays where it was at Awake.
    terrainPos_ = GetTransform().Position();
}

GroundType TerrainGroundEntity::GroundTypeAt(platform::Vector3 position) const {
    // Without a full set of cached cells the index below could run past the array, so the default
    // type is returned.
    if (CellsX <= 0 || CellsZ <= 0 || DominateTextures.size() < static_cast<std::size_t>(CellsX) * CellsZ)
        return DefaultType;
    auto cell = [](float offset, float stepSize, int count) {
        float f = stepSize > 0.0f ? offset / stepSize : 0.0f;
        if (!(f >= 0.0f)) return 0;  // also NaN
        // Clamped before the cast, because converting a float too large for int is undefined. With
        // 4 cells of step 2, offset 7.5 gives 3.75 and so cell 3.
        if (f >= static_cast<float>(count - 1)) return count - 1;
        return static_cast<int>(f);
    };
    int i = cell(position.x - terrainPos_.x, StepX, CellsX);
    int j = cell(position.z - terrainPos_.z, StepZ, CellsZ);
    std::uint8_t layer = DominateTextures[static_cast<std::size_t>(CellsZ) * i + j];
    auto it = dictionary_.find(layer);
    return it != dictionary_.end() ? it->second : DefaultType;
}

GroundConfigPtr TerrainGroundEntity::GetGroundConfig(platform::Vector3 position) {
    return GroundDetection::GetGroundConfig(GroundTypeAt(position));
}

void TerrainGroundEntity::CacheDominantTextures() {
    // Looks the collider up directly when terrain_ isn't set, so the cache can also be built
    // before Awake.
    auto* terrain = terrain_ ? terrain_.Get() : GetComponent<platform::TerrainCollider>();
    if (!terrain) {
        platform::Log::Error(platform::Format("[{0}] TerrainGroundEntity without terrain", Name()));
        return;
    }
    const auto& field = terrain->Field();
    CellsX = field.weightResolutionX;
    CellsZ = field.weightResolutionZ;
    DominateTextures.assign(static_cast<std::size_t>(CellsX > 0 ? CellsX : 0) * (CellsZ > 0 ? CellsZ : 0), 0);
    if (CellsX <= 0 || CellsZ <= 0) return;
    StepX = field.size.x / static_cast<float>(CellsX);
    StepZ = field.size.y / static_cast<float>(CellsZ);
    for (int i = 0; i < CellsX; ++i)
        for (int j = 0; j < CellsZ; ++j) {
            // Weight maps run along X first, the cache along Z first. With 4 by 3 cells, i = 2 and
            // j = 1 read sample 6 and write cell 7.
            std::size_t sample = static_cast<std::size_t>(j) * CellsX + i;
            int best = 0;
            // Starting below zero lets layer 0 win a cell whose weights are all 0. On a tie the
            // lower layer stays.
            float bestWeight = -1.0f;
            for (std::size_t layer = 0; layer < field.weights.size(); ++layer) {
                float wgt = sample < field.weights[layer].size() ? field.weights[layer][sample] : 0.0f;
                if (wgt > bestWeight) {
                    bestWeight = wgt;
                    best = static_cast<int>(layer);
                }
            }
            DominateTextures[static_cast<std::size_t>(CellsZ) * i + j] = static_cast<std::uint8_t>(best);
        }
    platform::Log::Info("Dominant textures cached");
}

}  // namespace Velk
