#pragma once
// The run's progress bar: this run's distance, the best run's mark and the
// score as text.
#include <string>

#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Slider;
class Text;
class RectTransform;
}  // namespace platform

namespace Game {

class ScoreSlider : public platform::Behaviour {
public:
    platform::Ref<platform::Slider> progress;
    // Placed along the bar at the stored best.
    platform::Ref<platform::RectTransform> bestMark;
    platform::Ref<platform::Text> scoreText;

    void UpdateScore(const std::string& score, float progressValue, float bestScoreProgressValue);

    float Progress() const { return progress_; }
    float BestProgress() const { return best_; }
    const std::string& Score() const { return score_; }

private:
    float progress_ = 0.0f, best_ = 0.0f;
    std::string score_;
};

}  // namespace Game
