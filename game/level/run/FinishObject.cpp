/*
 * Puts the finish at the position and Euler rotation from the settings and switches its two
 * optional parts, skipping a part that is unset.
 */
#include "game/level/run/FinishObject.h"

#include "platform/core/Quaternion.h"
#include "platform/scene/GameObject.h"

namespace Game {

void FinishObject::ApplySettings(const FinishObjectSettings& s) {
    GetTransform().SetPositionAndRotation(s.position, platform::Quaternion::Euler(s.rotation));
    if (ramp) ramp->SetActive(s.enableRamp);
    if (rampShortRoad) rampShortRoad->SetActive(s.enableRampShortRoad);
}

}  // namespace Game
