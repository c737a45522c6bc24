#pragma once
// The screen of a completed level. First the damage bonus grows while the
// wrecked car settles; then the rewards are listed one by one and banked; the
// player takes them as listed or doubles them by watching an ad.
#include <map>
#include <string>
#include <vector>

#include "game/economy/RewardReason.h"
#include "game/screens/ReasonTranslationPair.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Template.h"

namespace platform {
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace platform

namespace Game {

class CoinsAnimation;

class WinScreen : public platform::Behaviour {
public:
    enum class Phase { Idle, DamageBonus, Listing, WaitingForButton, CoinsFlying, Taken };

    std::string _totalRewardTranslationKey = "Total";
    std::string _takeTranslationKey = "Take";
    std::string _damageBonusTranslationKey = "Damage bonus";
    platform::Ref<platform::Text> _totalRewardText;
    platform::Ref<platform::Text> _totalRewardTextOnButton;
    platform::Ref<platform::Text> _takeRewardText;
    platform::Ref<platform::Text> _damageBonusText;
    // What the run's score is made of: the distance and the finish bonus.
    platform::Ref<platform::Text> _scoreText;
    std::vector<ReasonTranslationPair> _reason;
    platform::Template _rewardListItemPrefab;  // one line; its first Text gets the line
    platform::Ref<platform::RectTransform> _rewardList;
    platform::Ref<platform::Button> _takeButton;
    platform::Ref<platform::Button> _watchAdButton;
    platform::Ref<CoinsAnimation> _coinsAnimation;
    platform::Ref<platform::GameObject> _rewardWindow;
    platform::Ref<platform::GameObject> _damageBonusWindow;
    float _maxTimeWithoutDamage = 3.0f;

    // Raised once the taken coins have landed.
    platform::Event<> OnRewardTaken;

    void Start() override;

    // Starts the win sequence; later calls are ignored.
    void Init(float lastCompletionPercentage);
    // Decided before the run (the level is stored completed as the car arrives).
    bool IsCompletedFirstTime() const;

    void TakeReward(int multiplier);
    void ShowRewardedAd();

    Phase CurrentPhase() const { return phase_; }
    int TotalReward() const { return _totalReward; }
    // The coins banked by this screen, whatever the player presses later.
    int Banked() const { return banked_; }
    int LinesShown() const { return linesShown_; }

    // The damage bonus shown while the phase runs.
    static int DamageBonusShown(float currentDamage, float maxDamage, int rewardForDamage, float multiplier,
                                int additionalDamageReward);
    // The three texts for a total of n coins, with the labels already translated.
    static std::string TotalText(const std::string& label, int n);
    static std::string TakeButtonText(const std::string& label, int n);
    static std::string DoubleButtonText(int n);
    static std::string LineText(const std::string& label, int coins);

private:
    platform::Routine WinSequence();
    void SetTotalTexts(int n);
    void AddLine(RewardReason reason, int coins);
    std::string KeyFor(RewardReason reason) const;
    void SetButtonsInteractable(bool on);

    std::map<RewardReason, std::string> _reasonToTranslationKey;
    int _totalReward = 0;
    float _lastCompletionPercentage = 0.0f;
    Phase phase_ = Phase::Idle;
    bool initialized_ = false;
    bool taken_ = false;  // a button took the reward: no second payout
    int banked_ = 0;
    int linesShown_ = 0;
};

}  // namespace Game
