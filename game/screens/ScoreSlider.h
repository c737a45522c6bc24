#pragma once
// The run's progress bar: this run's distance over the best run's bar, with
// the percentage inside the fill once it is long enough, else beside it.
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
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::Slider> bestScoreSlider;
    // Inside the fill (left) and past its end (right).
    platform::Ref<platform::Text> scoreTextLeft;
    platform::Ref<platform::Text> scoreTextRight;
    float textSwitchThreshold = 0.1f;
    // Optional: a thin mark at the stored best.
    platform::Ref<platform::RectTransform> bestMark;

    // The score text is not shown: the bar speaks in percent.
    void UpdateScore(const std::string& score, float progressValue, float bestScoreProgressValue);

    float Progress() const { return progress_; }
    float BestProgress() const { return best_; }
    const std::string& Score() const { return score_; }
    // "{0}%" of progress, rounded to a whole percent.
    static std::string PercentText(float progress);

private:
    float progress_ = 0.0f, best_ = 0.0f;
    std::string score_;
};

}  // namespace Game
