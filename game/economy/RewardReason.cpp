#include "game/economy/RewardReason.h"

namespace Game {

std::string ToString(RewardReason reason) {
    switch (reason) {
        case RewardReason::LevelCompletion: return "LevelCompletion";
        case RewardReason::TimeBonus: return "TimeBonus";
        case RewardReason::SpeedBonus: return "SpeedBonus";
        case RewardReason::DamageBonus: return "DamageBonus";
    }
    return std::to_string(static_cast<int>(reason));
}

}  // namespace Game
