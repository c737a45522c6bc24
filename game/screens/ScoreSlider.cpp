/*
 * Clamps both progress values to 0..1, keeps them for the getters and passes them to whichever
 * widgets are set.
 */
#include "game/screens/ScoreSlider.h"

#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

void ScoreSlider::UpdateScore(const std::string& score, float progressValue, float bestScoreProgressValue) {
    progress_ = platform::Mathf::Clamp01(progressValue);
    best_ = platform::Mathf::Clamp01(bestScoreProgressValue);
    score_ = score;
    if (progress) progress->SetNormalizedValue(progress_);
    if (scoreText) scoreText->SetText(score);
    if (bestMark) {
        // Equal left and right anchors pin the mark at that share of the bar's width.
        bestMark->SetAnchors({best_, 0.0f}, {best_, 1.0f});
        // Without a best run yet, the mark stays hidden.
        bestMark->GetGameObject().SetActive(best_ > 0.0f);
    }
}

}  // namespace Game
