#include "game/level/run/TrackBoundary.h"

#include <cmath>

#include "game/economy/UpgradableCarController.h"
#include "game/level/run/CheckpointController.h"
#include "game/level/run/Controller.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace Game {

namespace {
TrackBoundary* g_instance = nullptr;
}  // namespace

TrackBoundary* TrackBoundary::Instance() { return g_instance; }

void TrackBoundary::Awake() { g_instance = this; }

void TrackBoundary::OnDestroy() {
    if (g_instance == this) g_instance = nullptr;
}

bool TrackBoundary::IsOff(platform::Vector3 p, float halfWidth, float minY) {
    // A position that is not a number has left everything.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
    return std::fabs(p.x) > halfWidth || p.y < minY;
}

TrackBoundary::Verdict TrackBoundary::Judge(float offFor, float grace, bool checkpointLevel) {
    if (!(offFor >= grace)) return Verdict::Wait;
    return checkpointLevel ? Verdict::Respawn : Verdict::EndRun;
}

void TrackBoundary::Update() {
    Controller* controller = Controller::Instance();
    UpgradableCarController* car = controller ? controller->CurrentCar() : nullptr;
    if (!car || controller->IsAtFinish() || !car->GetGameObject().ActiveInHierarchy()) {
        offFor_ = 0.0f;
        return;
    }
    const float dt = platform::Time::DeltaTime();
    if (settle_ > 0.0f) {
        settle_ -= dt;
        return;
    }
    if (!IsOff(car->GetTransform().Position(), halfWidth, minY)) {
        offFor_ = 0.0f;
        return;
    }
    offFor_ += dt;
    const bool checkpoints = controller->RequireCheckpoints() && CheckpointController::Instance();
    switch (Judge(offFor_, graceSeconds, checkpoints)) {
    case Verdict::Wait: return;
    case Verdict::Respawn:
        platform::Log::Info("[TrackBoundary] The car left the track: back to the last checkpoint");
        offFor_ = 0.0f;
        settle_ = respawnSettleSeconds;
        car->RestoreVehicle();
        return;
    case Verdict::EndRun:
        platform::Log::Info("[TrackBoundary] The car left the track: the run is over");
        offFor_ = 0.0f;
        SetEnabled(false);
        controller->FinishClickHandler();
        return;
    }
}

}  // namespace Game
