#pragma once
// The scene's answer to "where does a repaired vehicle go": the checkpoint
// controller of a level derives from it. A repair happens only while a scene
// has one; the base answers with no point, so the vehicle goes back to its
// start.
#include <optional>

#include "platform/core/Quaternion.h"
#include "vehicle/Singleton.h"

namespace Velk {

class VehicleController;

struct SpawnPoint {
    platform::Vector3 position;
    platform::Quaternion rotation;
};

class RespawnPointSource : public Singleton<RespawnPointSource> {
public:
    virtual std::optional<SpawnPoint> RequestSpawnPos(const VehicleController&) { return std::nullopt; }
};

}  // namespace Velk
