#pragma once
// Why a run paid coins. The values and names are used in analytics and
// localization keys: never renumber or rename them.
#include <string>

namespace Game {

enum class RewardReason { LevelCompletion = 0, TimeBonus = 1, SpeedBonus = 2, DamageBonus = 3 };

// "LevelCompletion", "TimeBonus", "SpeedBonus", "DamageBonus".
std::string ToString(RewardReason reason);

}  // namespace Game
