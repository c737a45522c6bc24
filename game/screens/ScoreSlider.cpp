#include "game/screens/ScoreSlider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

std::string ScoreSlider::PercentText(float progress) {
    if (!std::isfinite(progress)) progress = 0.0f;
    return std::to_string(std::lround(static_cast<double>(progress) * 100.0)) + "%";
}

void ScoreSlider::UpdateScore(const std::string& score, float progressValue, float bestScoreProgressValue) {
    progress_ = platform::Mathf::Clamp01(std::isnan(progressValue) ? 0.0f : progressValue);
    const float stored = platform::Mathf::Clamp01(std::isnan(bestScoreProgressValue) ? 0.0f : bestScoreProgressValue);
    best_ = std::max(progress_, stored);
    score_ = score;
    if (slider) slider->SetNormalizedValue(progress_);
    if (bestScoreSlider) bestScoreSlider->SetNormalizedValue(best_);
    const std::string text = PercentText(progress_);
    const bool inside = progress_ > textSwitchThreshold;
    if (scoreTextLeft) scoreTextLeft->SetText(inside ? text : std::string());
    if (scoreTextRight) scoreTextRight->SetText(inside ? std::string() : text);
    if (bestMark) {
        bestMark->SetAnchors({stored, 0.0f}, {stored, 1.0f});
        bestMark->GetGameObject().SetActive(stored > 0.0f);
    }
}

}  // namespace Game
