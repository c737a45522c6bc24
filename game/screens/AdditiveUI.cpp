#include "game/screens/AdditiveUI.h"
#include "game/screens/KeyboardHelper.h"

#include "game/level/MapConfigInstance.h"
#include "game/screens/RespawnBtn.h"
#include "game/screens/ScoreSlider.h"
#include "platform/scene/GameObject.h"
#include "platform/text/Localization.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

void AdditiveUI::Start() {
    auto showModeName = [this] {
        MapConfigInstance* mode = MapConfigInstance::Instance();
        if (trackNameText && mode && mode->mapConfig)
            trackNameText->SetText(platform::Localization::Translate(mode->mapConfig->modeName));
    };
    showModeName();
    // The pause panel may switch the language mid-level.
    platform::Localization::LanguageChanged().Subscribe(*this, [showModeName](const std::string&) { showModeName(); });
    HideArrow();
    if (respawnOnCheckpointBtn) {
        respawnOnCheckpointBtn->onClick.Subscribe(*this, [this] {
            onRespawnOnCheckpointClick.Invoke();
            StartRoutine(RespawnCooldown());
        });
        respawnOnCheckpointBtn->GetGameObject().SetActive(false);
    }
    StartRoutine(WireFinishButton());
    StartRoutine(WaitForDriving());
    if (doShowKeyboardHelper && keyboardHelper && keyboardHelper->IsNeedToShow()) keyboardHelper->Show();
}

platform::Routine AdditiveUI::RespawnCooldown() {
    // A second tap within the second does nothing.
    respawnOnCheckpointBtn->SetInteractable(false);
    co_await platform::WaitForSeconds(1.0f);
    if (respawnOnCheckpointBtn) respawnOnCheckpointBtn->SetInteractable(true);
}

platform::Routine AdditiveUI::WireFinishButton() {
    co_await platform::WaitForSeconds(0.5f);
    if (finishBtn) finishBtn->onClick.Subscribe(*this, [this] { onFinishClick.Invoke(); });
    // Set even when there is no finish button, so the flag says only that the half second has
    // passed.
    finishWired_ = true;
}

platform::Routine AdditiveUI::WaitForDriving() {
    // An unset carRunning counts as not running, so the level controller may supply it after
    // Start.
    co_await platform::WaitUntil([this] { return carRunning && carRunning(); });
    if (requireRespawnButton && respawnOnCheckpointBtn) respawnOnCheckpointBtn->GetGameObject().SetActive(true);
}

void AdditiveUI::ShowArrow(ArrowType arrowType) {
    if (finishBtnArrow) finishBtnArrow->SetActive(arrowType == ArrowType::FINISH);
    if (respawnBtnArrow) respawnBtnArrow->SetActive(arrowType == ArrowType::CHECKPOINT);
    // The arrow stands where the hint does and says the same: press this button.
    if (arrowType == ArrowType::CHECKPOINT && respawnOnCheckpointBtn) respawnOnCheckpointBtn->HidePopUp();
}

void AdditiveUI::HideArrow() {
    if (finishBtnArrow) finishBtnArrow->SetActive(false);
    if (respawnBtnArrow) respawnBtnArrow->SetActive(false);
}

void AdditiveUI::UpdateCurrentBestScore(const std::string& bestScore, float progressValue,
                                        float bestScoreProgressValue) {
    if (scoreSlider) scoreSlider->UpdateScore(bestScore, progressValue, bestScoreProgressValue);
}

}  // namespace Game
