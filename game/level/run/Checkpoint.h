#pragma once
// A trigger volume across the track that remembers which vehicles went
// through it, greets the player with a notice and paints a line whose alpha
// the checkpoint controller fades.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {
class Collider;
class MeshRenderer;
class Transform;
}  // namespace platform

namespace Velk {
class VehicleController;
}

namespace Game {

class Checkpoint : public platform::Behaviour {
public:
    // The label's world scale, whatever the checkpoint's own scale.
    platform::Vector3 textScale = platform::Vector3::one;
    platform::Ref<platform::Transform> text;
    // Only grows during a level: a repair keeps the entries.
    std::vector<platform::Ref<Velk::VehicleController>> passedVehicles;
    platform::Ref<platform::MeshRenderer> line;

    bool IsContainsVehicle(const Velk::VehicleController& vehicle) const;
    // Keeps the line's colour, sets its alpha; the label shows while alpha is not 0.
    void UpdateLineMat(float alpha);
    // Records `vehicle`; the first time, a player's car (not tagged "Bot") gets the notice.
    void Pass(Velk::VehicleController& vehicle, bool isBot);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace Game
