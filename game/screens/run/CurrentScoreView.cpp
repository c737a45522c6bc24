#include "game/screens/run/CurrentScoreView.h"

#include <cmath>

#include "game/level/run/Controller.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/Text.h"

namespace Game {

std::string CurrentScoreView::ScoreText(const std::string& label, float fraction) {
    if (!std::isfinite(fraction)) fraction = 0.0f;
    return platform::Format("{0} {1}%", label, std::lround(static_cast<double>(fraction) * 100.0));
}

void CurrentScoreView::Start() {
    label_ = platform::Localization::TranslateOrEmpty(scoreTextKey);
    float target = 0.0f;
    if (Controller* c = Controller::Instance(); c && c->MaxScore() > 0)
        target = platform::Mathf::Clamp01(static_cast<float>(c->BestScoreInThisIteration()) /
                                          static_cast<float>(c->MaxScore()));
    if (scoreText) scoreText->SetText(ScoreText(label_, 0.0f));
    platform::Tweens::To(
        *this, [this](float v) {
            if (scoreText) scoreText->SetText(ScoreText(label_, v));
        },
        0.0f, target, 1.0f)
        .SetEase(platform::Ease::Linear);
}

}  // namespace Game
