#include "game/screens/run/LoseScreen.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

#include "game/economy/Wallet.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/CoinsAnimation.h"
#include "game/screens/run/RunAnalytics.h"
#include "kit/Analytics.h"
#include "platform/core/Format.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

using platform::Localization;
using RuvuveroderadUra::Analytics;

namespace {
float Fraction01(float f) { return std::isnan(f) ? 0.0f : platform::Mathf::Clamp01(f); }
}  // namespace

int LoseScreen::ConsolationReward(int rewardForLevelCompletion, float completionPercentage) {
    const float reward = static_cast<float>(std::max(0, rewardForLevelCompletion));
    return platform::Mathf::FloorToInt(reward * 0.5f * Fraction01(completionPercentage));
}

void LoseScreen::Start() { WireButtons(); }

void LoseScreen::WireButtons() {
    if (wired_) return;
    wired_ = true;
    if (restartButton) restartButton->onClick.Subscribe(*this, [this] { Press(OnRestartClicked); });
    if (garageButton) garageButton->onClick.Subscribe(*this, [this] { Press(OnGarageClicked); });
}

void LoseScreen::Press(platform::Event<>& event) {
    // One way out: a second tap, or the other button, does nothing.
    if (pressed_) return;
    pressed_ = true;
    if (restartButton) restartButton->SetInteractable(false);
    if (garageButton) garageButton->SetInteractable(false);
    event.Invoke();
}

void LoseScreen::Init(float completionPercentage, float lastCompletionPercentage, int rewardForLevelCompletion) {
    if (initialized_) return;
    initialized_ = true;
    Analytics::SendGameplayStopped();
    const int amount = ConsolationReward(rewardForLevelCompletion, completionPercentage);
    paid_ = amount;
    if (totalRewardText)
        totalRewardText->SetText(
            platform::Format("{0} <sprite index=coin> {1}", Localization::Translate(youWeEarnedLocalizationKey),
                             Localization::Number(amount)));
    // Wired before they can be pressed: a tap in the screen's first frame counts.
    WireButtons();
    if (restartButton) restartButton->SetInteractable(true);
    if (garageButton) garageButton->SetInteractable(true);
    if (bestText)
        bestText->SetText(platform::Format(Localization::Translate("finish.best"),
                                           RunAnalytics::Percent(Fraction01(lastCompletionPercentage))));
    if (runBar) runBar->SetNormalizedValue(Fraction01(completionPercentage));
    if (bestBar) bestBar->SetNormalizedValue(Fraction01(lastCompletionPercentage));
    Controller* controller = Controller::Instance();
    if (distanceText && controller)
        distanceText->SetText(platform::Format(Localization::Translate("finish.distance"),
                                               std::min(controller->BestScoreInThisIteration(), controller->MaxScore())));

    // The consolation coins and the retry count land in one commit.
    std::optional<SaveController::Batch> batch;
    batch.emplace();
    Wallet::AddMoneyWithoutUpdating(amount);
    CoinsAnimation* coins = coinsAnimation.Get();
    if (coins) Wallet::UpdateViewAnimated(coins->DelayBeforeAnimation(), coins->GetAnimationDuration(amount));
    else Wallet::UpdateView();

    const int levelNumber =
        controller ? controller->CurrentLevelNumber() : SaveController::CurrentlyRunningLevel().levelNumber;
    const int retries = SaveController::GetRetries(0, levelNumber);
    RuvuveroderadUra::AnalyticsFields fields = RunAnalytics::RunFields();
    fields.Add("moneyAfterReward", Wallet::Money());
    fields.Add("lastCompletionPercentage", RunAnalytics::Percent(lastCompletionPercentage));
    fields.Add("currentCompletionPercentage", RunAnalytics::Percent(completionPercentage));
    fields.Add("retries", retries);
    fields.Add("totalCompletions", SaveController::GetTotalCompletions(0, levelNumber));
    Analytics::ReportEvent("level:finish", fields);
    SaveController::SetRetries(0, levelNumber, retries < INT_MAX ? retries + 1 : retries);
    batch.reset();

    if (coins) {
        platform::RectTransform* from =
            totalRewardText ? totalRewardText->GetComponent<platform::RectTransform>() : GetComponent<platform::RectTransform>();
        if (from) coins->SpawnFlyingCoins(amount, *from);
    }
}

}  // namespace Game
