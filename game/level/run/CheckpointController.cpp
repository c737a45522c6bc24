#include "game/level/run/CheckpointController.h"

#include <cmath>

#include "game/level/run/Checkpoint.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "vehicle/PlayerController.h"
#include "vehicle/VehicleController.h"

namespace Game {

CheckpointController* CheckpointController::Instance() {
    return dynamic_cast<CheckpointController*>(Velk::RespawnPointSource::Instance());
}

int CheckpointController::PassedCount(const Velk::VehicleController& vehicle) const {
    int count = 0;
    for (const auto& c : checkpoints)
        if (c && c->IsContainsVehicle(vehicle)) ++count;
    return count;
}

std::optional<Velk::SpawnPoint> CheckpointController::RequestSpawnPos(const Velk::VehicleController& vehicle) {
    for (auto it = checkpoints.rbegin(); it != checkpoints.rend(); ++it) {
        Checkpoint* c = it->Get();
        if (c && c->IsContainsVehicle(vehicle))
            return Velk::SpawnPoint{c->GetTransform().Position(), c->GetTransform().Rotation()};
    }
    return std::nullopt;
}

float CheckpointController::LineAlpha(float distance, float fade) {
    // A car far off (or lost) sees the line; a zero fade distance hides it only on the plane.
    if (!std::isfinite(distance)) return 1.0f;
    if (!(fade > 0.0f)) return distance != 0.0f ? 1.0f : 0.0f;
    return platform::Mathf::Clamp01(std::fabs(distance) / fade);
}

void CheckpointController::Update() {
    Velk::PlayerController* player = Velk::PlayerController::Instance();
    Velk::VehicleController* car = player ? player->Vehicle() : nullptr;
    if (!car) return;
    const platform::Vector3 at = car->GetTransform().Position();
    for (const auto& ref : checkpoints) {
        Checkpoint* c = ref.Get();
        if (!c) continue;
        const platform::Transform& t = c->GetTransform();
        c->UpdateLineMat(LineAlpha(platform::Vector3::Dot(t.Position() - at, t.Forward()), fadeDistance));
    }
}

}  // namespace Game
