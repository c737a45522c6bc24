#pragma once
// A trigger volume in a level that computer drivers react to: on entering it
// a driver boosts with BoostProbability, and while inside it holds at most
// SpeedLimit (before a tight bend or a jump that rivals would reach too fast).
#include "platform/scene/Component.h"

namespace Velk {

class AITrigger : public platform::Behaviour {
public:
    float BoostProbability = 0.0f;  // 0 to 1
    float SpeedLimit = 0.0f;        // m/s; 0 for none

    bool Boost() const { return BoostProbability > 0.0f; }
    bool LimitsSpeed() const { return SpeedLimit > 0.0f; }
};

}  // namespace Velk
