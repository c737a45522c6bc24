#include "game/screens/run/WinScreen.h"

#include <algorithm>
#include <climits>

#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/economy/Wallet.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/CoinsAnimation.h"
#include "game/screens/run/RunAnalytics.h"
#include "kit/Analytics.h"
#include "kit/advertisement/AdController.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "vehicle/damage/VehicleDamageController.h"

namespace Game {

using platform::Localization;
using RuvuveroderadUra::Analytics;
using RuvuveroderadUra::Advertisement::AdController;

namespace {

int SaturatingProduct(int n, int m) {
    return static_cast<int>(std::clamp<long long>(static_cast<long long>(n) * m, INT_MIN, INT_MAX));
}

void SetText(const platform::Ref<platform::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

// The key a reason's line uses when the scene gives none.
const char* DefaultKey(RewardReason reason) {
    switch (reason) {
        case RewardReason::LevelCompletion: return "Level completed";
        case RewardReason::TimeBonus: return "Time bonus";
        case RewardReason::SpeedBonus: return "Speed bonus";
        case RewardReason::DamageBonus: return "Damage bonus";
    }
    return "Level completed";
}

}  // namespace

int WinScreen::DamageBonusShown(float currentDamage, float maxDamage, int rewardForDamage, float multiplier,
                                int additionalDamageReward) {
    const float d = RewardsController::DamageFraction(currentDamage, maxDamage) * static_cast<float>(rewardForDamage);
    const long long sum = static_cast<long long>(RewardsController::Round(d * multiplier)) + additionalDamageReward;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

std::string WinScreen::TotalText(const std::string& label, int n) {
    return platform::Format("{0}<indent=64%><sprite index=coin> {1}", label, Localization::Number(n));  // room for seven digits
}
std::string WinScreen::TakeButtonText(const std::string& label, int n) {
    return platform::Format("{0} {1}<sprite index=coin>", label, Localization::Number(n));
}
std::string WinScreen::DoubleButtonText(int n) {
    return platform::Format("<sprite index=coin> {0}", Localization::Number(n));
}
std::string WinScreen::LineText(const std::string& label, int coins) {
    return platform::Format("{0}<indent=75%><sprite index=coin> {1}", label, Localization::Number(coins));
}

void WinScreen::Start() {
    // Nothing to press until the rewards are banked.
    if (phase_ == Phase::Idle) SetButtonsInteractable(false);
}

bool WinScreen::IsCompletedFirstTime() const {
    if (Controller* c = Controller::Instance()) return c->IsFirstCompletion();
    return SaveController::GetCompletedLevels(0) < SaveController::CurrentlyRunningLevel().levelNumber;
}

void WinScreen::Init(float lastCompletionPercentage) {
    if (initialized_) return;
    initialized_ = true;
    _lastCompletionPercentage = lastCompletionPercentage;
    SetButtonsInteractable(false);
    if (Controller* c = Controller::Instance()) {
        const Level level = c->CurrentLevel();
        SetText(_scoreText, platform::Format(Localization::Translate("finish.score.win"), level.maxPossibleScore,
                                             level.scoreForCompletion));
    }
    StartRoutine(WinSequence());
}

std::string WinScreen::KeyFor(RewardReason reason) const {
    auto it = _reasonToTranslationKey.find(reason);
    return it != _reasonToTranslationKey.end() ? it->second : DefaultKey(reason);
}

void WinScreen::SetTotalTexts(int n) {
    SetText(_totalRewardText, TotalText(Localization::Translate(_totalRewardTranslationKey), n));
    SetText(_totalRewardTextOnButton, TakeButtonText(Localization::Translate(_takeTranslationKey), n));
    SetText(_takeRewardText, DoubleButtonText(SaturatingProduct(n, 2)));
}

void WinScreen::AddLine(RewardReason reason, int coins) {
    if (!_rewardList) return;
    platform::GameObject* line = nullptr;
    if (_rewardListItemPrefab.IsValid()) line = &platform::Instantiate(_rewardListItemPrefab, &_rewardList->GetTransform());
    if (!line) return;
    ++linesShown_;
    if (auto* text = line->GetComponentInChildren<platform::Text>(true))
        text->SetText(LineText(Localization::Translate(KeyFor(reason)), coins));
    // Each line pops in as it is counted.
    platform::Transform& t = line->GetTransform();
    t.SetLocalScale(platform::Vector3(0.6f, 0.6f, 1.0f));
    platform::Tweens::Scale(t, platform::Vector3::one, 0.2f).SetEase(platform::Ease::OutBack);
}

void WinScreen::SetButtonsInteractable(bool on) {
    if (_takeButton) _takeButton->SetInteractable(on);
    if (_watchAdButton) _watchAdButton->SetInteractable(on);
}

platform::Routine WinScreen::WinSequence() {
    for (const auto& pair : _reason)
        if (!_reasonToTranslationKey.emplace(pair.Reason, pair.TranslationKey).second)
            platform::Log::WarningFormat("[WinScreen] {0} is given a translation twice; the first one is used",
                                         ToString(pair.Reason));
    SetText(_totalRewardText, "0<sprite index=coin>");

    Controller* controller = Controller::Instance();
    const Level level = controller ? controller->CurrentLevel() : Level{};
    const float multiplier = RewardsController::Multiplier(level, IsCompletedFirstTime());
    platform::Ref<UpgradableCarController> car = controller ? controller->CurrentCar() : nullptr;
    platform::Ref<Velk::VehicleDamageController> damage =
        car ? car->GetComponentInChildren<Velk::VehicleDamageController>(true) : nullptr;
    RewardsController* rewardsNow = RewardsController::Instance();
    const int rewardForDamage = rewardsNow ? rewardsNow->RewardForDamage() : level.rewardForMaxDamage;

    const std::string label = Localization::Translate(_damageBonusTranslationKey);
    float timeWithoutDamage = -8.0f;
    float lastDamageBonus =
        damage ? static_cast<float>(RewardsController::Round(
                     RewardsController::DamageFraction(damage->CurrentDamage, damage->MaxDamage) *
                     static_cast<float>(rewardForDamage))) *
                     multiplier
               : 0.0f;
    if (car && car->IsInfiniteHp()) timeWithoutDamage = 0.0f;
    co_await platform::NextFrame();

    if (_damageBonusWindow) _damageBonusWindow->SetActive(true);
    phase_ = Phase::DamageBonus;
    for (;;) {
        RewardsController* rewards = RewardsController::Instance();
        const int bonus = DamageBonusShown(damage ? damage->CurrentDamage : 0.0f, damage ? damage->MaxDamage : 0.0f,
                                           rewardForDamage, multiplier, rewards ? rewards->AdditionalDamageReward() : 0);
        SetText(_damageBonusText, platform::Format("{0}: <sprite index=coin> {1}", label, Localization::Number(bonus)));
        if (lastDamageBonus < static_cast<float>(bonus)) timeWithoutDamage = 0.0f;
        lastDamageBonus = static_cast<float>(bonus);
        co_await platform::NextFrame();
        timeWithoutDamage += platform::Time::DeltaTime();
        if (!(timeWithoutDamage <= _maxTimeWithoutDamage)) break;
    }

    Analytics::SendGameplayStopped();
    RewardsController::RewardList list;
    if (RewardsController* rewards = RewardsController::Instance()) {
        rewards->OnLevelCompleted();
        list = rewards->Rewards();
    } else {
        platform::Log::Error("[WinScreen] The level has no RewardsController: the run pays nothing");
    }
    if (_damageBonusWindow) _damageBonusWindow->SetActive(false);
    if (_rewardWindow) _rewardWindow->SetActive(true);
    phase_ = Phase::Listing;

    for (const auto& [reason, amount] : list) {
        AddLine(reason, amount);
        _totalReward = static_cast<int>(std::clamp<long long>(static_cast<long long>(_totalReward) + amount, 0, INT_MAX));
        SetTotalTexts(_totalReward);
        co_await platform::WaitForSeconds(0.25f);
    }
    SetTotalTexts(_totalReward);

    const int levelNumber = controller ? controller->CurrentLevelNumber() : SaveController::CurrentlyRunningLevel().levelNumber;
    const int retries = SaveController::GetRetries(0, levelNumber);
    const int completions = SaveController::GetTotalCompletions(0, levelNumber);
    RuvuveroderadUra::AnalyticsFields fields = RunAnalytics::RunFields();
    fields.Add("moneyBeforeReward", Wallet::Money());
    fields.Add("lastCompletionPercentage", RunAnalytics::Percent(_lastCompletionPercentage));
    fields.Add("currentCompletionPercentage", 100);
    fields.Add("retries", retries);
    fields.Add("totalCompletions", completions);
    Analytics::ReportEvent("level:win", fields);

    {
        // The win's counters and its coins land in one commit; banked now, before
        // any button, so leaving the game here keeps the reward.
        SaveController::Batch batch;
        SaveController::SetRetries(0, levelNumber, 0);
        SaveController::SetTotalCompletions(0, levelNumber, completions < INT_MAX ? completions + 1 : completions);
        Wallet::AddMoneyWithoutUpdating(_totalReward);
    }
    banked_ = _totalReward;

    if (_takeButton) _takeButton->onClick.Subscribe(*this, [this] { TakeReward(1); });
    if (_watchAdButton) _watchAdButton->onClick.Subscribe(*this, [this] { ShowRewardedAd(); });
    phase_ = Phase::WaitingForButton;
    SetButtonsInteractable(true);
}

void WinScreen::ShowRewardedAd() {
    if (taken_ || phase_ != Phase::WaitingForButton) return;
    platform::Ref<WinScreen> self = this;
    AdController::ShowReward(
        [self] {
            // A late or repeated reward after the coins were taken pays nothing more.
            if (!self || self->taken_ || self->phase_ != Phase::WaitingForButton) return;
            if (self->_takeButton) self->_takeButton->GetGameObject().SetActive(false);
            // The second half, without a refresh: the counter rolls up with the coins.
            Wallet::AddMoneyWithoutUpdating(self->_totalReward);
            self->banked_ = SaturatingProduct(self->_totalReward, 2);
            self->TakeReward(2);
            Analytics::ReportEvent("ads:rev_rewarded", {{"placement", "win_screen"}});
        },
        "");
}

void WinScreen::TakeReward(int multiplier) {
    if (taken_ || phase_ != Phase::WaitingForButton) return;
    taken_ = true;
    SetButtonsInteractable(false);

    const int amount = SaturatingProduct(_totalReward, multiplier);
    RuvuveroderadUra::AnalyticsFields fields = RunAnalytics::RunFields();
    fields.Add("reward", _totalReward);
    fields.Add("moneyBeforeReward", static_cast<float>(static_cast<long long>(Wallet::Money()) - amount));
    fields.Add("lastCompletionPercentage", RunAnalytics::Percent(_lastCompletionPercentage));
    fields.Add("currentCompletionPercentage", 100);
    Analytics::ReportEvent(multiplier > 1 ? "reward:takeMoney:rewardedAd" : "reward:takeMoney", fields);

    phase_ = Phase::CoinsFlying;
    platform::Ref<WinScreen> self = this;
    auto done = [self] {
        if (!self) return;
        self->_totalReward = 0;
        self->SetTotalTexts(0);
        self->phase_ = Phase::Taken;
        self->OnRewardTaken.Invoke();
    };
    if (CoinsAnimation* coins = _coinsAnimation.Get()) {
        Wallet::UpdateViewAnimated(coins->DelayBeforeAnimation(), coins->GetAnimationDuration(amount));
        platform::RectTransform* from = _rewardList ? _rewardList.Get() : GetComponent<platform::RectTransform>();
        if (from) {
            coins->SpawnFlyingCoins(amount, *from, done);
            return;
        }
    } else {
        Wallet::UpdateView();
    }
    done();
}

}  // namespace Game
