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

namespace Velk {
class MobileUI;
}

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
    // Keeps the banner just under what the top row shows: the coin counter, or
    // the phone's row of secondary buttons while that is open.
    void Update() override;

    // Its top, down from the overlay's safe area, with the phone's row shut or open.
    static constexpr float kBannerTop = 110, kBannerTopUnderPhoneRow = 170, kBannerHeight = 84;

    // Builds everything under the overlay's canvas root.
    static RewardIndicatorsView& Build(platform::RectTransform& overlayRoot);

private:
    platform::Routine ShowGoalWhenDriving();
    void PlaceBanner();
    platform::Ref<platform::RectTransform> bannerRect_;
    platform::Ref<Velk::MobileUI> phoneControls_;
};

}  // namespace Game
