#pragma once
// The screen of a run that ended before the finish: a consolation reward in
// proportion to the distance covered, then the garage or another try.
#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"

namespace platform {
class Button;
class Slider;
class Text;
}  // namespace platform

namespace Game {

class CoinsAnimation;

class LoseScreen : public platform::Behaviour {
public:
    std::string youWeEarnedLocalizationKey = "You earned";
    platform::Ref<platform::Button> restartButton;
    platform::Ref<platform::Button> garageButton;
    platform::Ref<platform::Text> totalRewardText;
    platform::Ref<CoinsAnimation> coinsAnimation;
    // The level's best before this run, and how far this run got.
    platform::Ref<platform::Text> bestText;
    platform::Ref<platform::Text> distanceText;
    // Optional bars of this run's completion and the level's best.
    platform::Ref<platform::Slider> runBar;
    platform::Ref<platform::Slider> bestBar;

    platform::Event<> OnRestartClicked;
    platform::Event<> OnGarageClicked;

    void Start() override;

    // Pays and shows the consolation reward; later calls are ignored.
    void Init(float completionPercentage, float lastCompletionPercentage, int rewardForLevelCompletion);

    int Paid() const { return paid_; }
    // floor(reward × 0.5 × completion), completion within 0..1.
    static int ConsolationReward(int rewardForLevelCompletion, float completionPercentage);

private:
    void WireButtons();
    void Press(platform::Event<>& event);
    bool initialized_ = false;
    bool pressed_ = false;
    bool wired_ = false;
    int paid_ = 0;
};

}  // namespace Game
