#include "game/screens/run/RewardIndicator.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace Game {

void RewardIndicator::SetText(const std::string& text) {
    if (ValueText) ValueText->SetText(text);
}

void RewardIndicator::ShowCheckmark(bool shown) {
    if (Checkmark) Checkmark->SetActive(shown);
}

}  // namespace Game
