#pragma once
// The overlay's bonus part: the top-speed and time indicators, the goal
// banner shown at level start, and the best run's bar and percentage labels
// of the progress bar.
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"

namespace platform {
class RectTransform;
class Text;
}  // namespace platform

namespace Game {

class TrackGoalInfo;
class BestSpeedIndicator;
class BestTimeIndicator;

class RewardIndicatorsView : public platform::Behaviour {
public:
    platform::Ref<TrackGoalInfo> trackGoalInfo;
    platform::Ref<platform::Text> goalText;
    platform::Ref<BestSpeedIndicator> bestSpeedIndicator;
    platform::Ref<BestTimeIndicator> bestTimeIndicator;

    // Shows the banner with the level's goals once the player drives off
    // (not behind the keyboard hint).
    void Start() override;

    // Builds everything under the overlay's canvas root.
    static RewardIndicatorsView& Build(platform::RectTransform& overlayRoot);

private:
    platform::Routine ShowGoalWhenDriving();
};

}  // namespace Game
