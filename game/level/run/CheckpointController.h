#pragma once
// The checkpoints of a level in track order: fades their lines with the
// player's distance and answers where a repaired vehicle goes (the last
// checkpoint it passed).
#include <optional>
#include <vector>

#include "platform/core/Ref.h"
#include "vehicle/damage/RespawnPointSource.h"

namespace Velk {
class VehicleController;
}

namespace Game {

class Checkpoint;

class CheckpointController : public Velk::RespawnPointSource {
public:
    // Track order: the last one a vehicle passed wins.
    std::vector<platform::Ref<Checkpoint>> checkpoints;
    float fadeDistance = 200.0f;

    static CheckpointController* Instance();

    int PassedCount(const Velk::VehicleController& vehicle) const;
    std::optional<Velk::SpawnPoint> RequestSpawnPos(const Velk::VehicleController& vehicle) override;

    void Update() override;

    // The line's alpha for a car `distance` metres from a checkpoint's plane.
    static float LineAlpha(float distance, float fadeDistance);
};

}  // namespace Game
