/*
 * Ends a run. Either Init method files the run's best under the level, after turning the level
 * number into an index by taking one off, and then shows one of the two screens. The buttons wired
 * in Start lead to the two leaving methods, which share one flag: the first accepted press decides
 * the scene and later presses do nothing.
 */
#include "game/level/run/FinishController.h"

#include "game/level/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/UIKit.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Game {

using platform::Log;

// The total moves by the gain alone, so a level is counted once. With an old best of 300, a total
// of 1000 and a run of 450, the best becomes 450, the previous total 1000 and the new total 1150.
// An equal run still passes and levels the previous total with the current one; a lower run writes
// nothing.
void FinishController::StoreScore(int levelIndex, int runBest) {
    const int old = SaveController::GetBestScore(0, levelIndex);
    const int total = SaveController::TotalScore();
    if (runBest < old) return;
    SaveController::SetBestScore(0, levelIndex, runBest);
    SaveController::SetPreviousTotalScore(total);
    SaveController::SetTotalScore(total + runBest - old);
}

void FinishController::Start() {
    if (garageButton) garageButton->onClick.Subscribe(*this, [this] { GoToGarage(); });
    if (restartButton) restartButton->onClick.Subscribe(*this, [this] { RestartLevel(); });
}

void FinishController::Show(bool won) {
    if (winScreenRoot) winScreenRoot->SetActive(won);
    if (loseScreenRoot) loseScreenRoot->SetActive(!won);
}

void FinishController::InitWinScreen(Controller& controller) {
    _won = true;
    Show(true);
    StoreScore(controller.CurrentLevelNumber() - 1, controller.BestScoreInThisIteration());
    if (winScoreText) winScoreText->SetText(std::to_string(controller.BestScoreInThisIteration()));
}

// Despite their names, both percentages arrive as fractions from 0 to 1. They are clamped before
// scaling, so 0.426 and 0.7 read "43% / 70%" and 1.2 reads 100%.
void FinishController::InitLoseScreen(Controller& controller, float completionPercentage,
                                      float lastCompletionPercentage, int rewardForLevelCompletion) {
    _won = false;
    Show(false);
    StoreScore(controller.CurrentLevelNumber() - 1, controller.BestScoreInThisIteration());
    const int percent = platform::Mathf::RoundToInt(platform::Mathf::Clamp01(completionPercentage) * 100.0f);
    const int best = platform::Mathf::RoundToInt(platform::Mathf::Clamp01(lastCompletionPercentage) * 100.0f);
    if (loseCompletionText) loseCompletionText->SetText(platform::Format("{0}% / {1}%", percent, best));
    if (loseRewardText) {
        // The coins are meaningless without their caption; it follows the language.
        if (auto* caption = loseRewardText->GetGameObject().GetComponent<UIKit::LocalizedText>())
            caption->Set("finish.reward", std::to_string(rewardForLevelCompletion));
        else
            loseRewardText->SetText(std::to_string(rewardForLevelCompletion));
    }
}

// The empty name is refused before the flag is set, so a scene without a garage can still be
// restarted.
void FinishController::GoToGarage() {
    if (leavingStarted_) return;
    if (garageScene.empty()) {
        Log::Error("[FinishController] No garage scene is set");
        return;
    }
    leavingStarted_ = true;
    leaving_ = garageScene;
    auto op = platform::SceneManager::LoadSceneAsync(garageScene, platform::LoadSceneMode::Single);
    OpenAnotherScene(op);
}

void FinishController::RestartLevel() {
    if (leavingStarted_) return;
    leavingStarted_ = true;
    // The active scene is loaded again by its build index; its name is kept only for Leaving().
    platform::Scene level = platform::SceneManager::GetActiveScene();
    leaving_ = level.Name();
    auto op = platform::SceneManager::LoadSceneAsync(level.BuildIndex(), platform::LoadSceneMode::Single);
    OpenAnotherScene(op);
}

void FinishController::OpenAnotherScene(platform::AsyncOperation op) {
    // The review prompt and the interstitial hold the load here once they
    // exist; until then the scene may come in as soon as it is ready. The
    // operation is not kept: this object dies with the load.
    op.SetAllowSceneActivation(true);
}

}  // namespace Game
