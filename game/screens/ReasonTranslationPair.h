#pragma once
// Gives a reward reason the localisation key of its line on the win screen.
#include <string>

#include "game/economy/RewardReason.h"

namespace Game {

struct ReasonTranslationPair {
    RewardReason Reason = RewardReason::LevelCompletion;
    std::string TranslationKey;
};

}  // namespace Game
