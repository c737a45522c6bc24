#include "game/level/run/FinishController.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "progress/FlagController.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/Controller.h"
#include "game/screens/LeaderboardController.h"
#include "game/screens/LeaderboardUI.h"
#include "game/screens/run/LoseScreen.h"
#include "game/screens/run/WinScreen.h"
#include "kit/Analytics.h"
#include "kit/AppRating.h"
#include "kit/advertisement/AdController.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/ui/RectTransform.h"

namespace Game {

using platform::Log;
using RuvuveroderadUra::Analytics;
using RuvuveroderadUra::Advertisement::AdController;

void FinishController::StoreScore(int levelIndex, int runBest) {
    const int old = SaveController::GetBestScore(0, levelIndex);
    const int total = SaveController::TotalScore();
    if (runBest < old) return;
    // The three keys land together: a kill between them left the total short for good.
    SaveController::Batch batch;
    SaveController::SetBestScore(0, levelIndex, runBest);
    SaveController::SetPreviousTotalScore(total);
    const long long grown = static_cast<long long>(total) + runBest - old;
    SaveController::SetTotalScore(static_cast<int>(
        std::clamp<long long>(grown, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
}

bool FinishController::ShouldShowLeaderboard(bool won, bool openOnLose, int totalScore, int previousTotalScore,
                                             int runBest, int levelBest) {
    if (!openOnLose && !won) return false;
    return totalScore > previousTotalScore && runBest >= levelBest;
}

bool FinishController::IsRewardSettled() const {
    if (!initialized_) return false;
    if (!_won || !winScreen) return true;
    return winScreen->CurrentPhase() >= WinScreen::Phase::WaitingForButton;
}

void FinishController::HideLoseScreen() {
    if (loseScreen) loseScreen->GetGameObject().SetActive(false);
}

void FinishController::InitWinScreen(Controller& controller) {
    if (initialized_) return;
    initialized_ = true;
    _won = true;
    if (winScreenRoot) winScreenRoot->SetActive(true);
    HideLoseScreen();
    _controller = &controller;
    StoreScore(controller.CurrentLevelNumber() - 1, controller.BestScoreInThisIteration());
    const int maxScore = controller.CurrentLevel().maxPossibleScore;
    const float last =
        maxScore > 0 ? static_cast<float>(controller.CachedBestScore()) / static_cast<float>(maxScore) : 0.0f;
    if (winScreen) {
        winScreen->OnRewardTaken.Subscribe(*this, [this] { GoToGarage(); });
        winScreen->Init(last);
    }
}

void FinishController::InitLoseScreen(Controller& controller, float completionPercentage,
                                      float lastCompletionPercentage, int rewardForLevelCompletion) {
    if (initialized_) return;
    initialized_ = true;
    _won = false;
    if (winScreenRoot) winScreenRoot->SetActive(false);
    if (loseScreen) loseScreen->GetGameObject().SetActive(true);
    _controller = &controller;
    StoreScore(controller.CurrentLevelNumber() - 1, controller.BestScoreInThisIteration());
    if (loseScreen) {
        loseScreen->Init(completionPercentage, lastCompletionPercentage, rewardForLevelCompletion);
        loseScreen->OnRestartClicked.Subscribe(*this, [this] { RestartLevel(); });
        loseScreen->OnGarageClicked.Subscribe(*this, [this] { GoToGarage(); });
    }
}

void FinishController::GoToGarage() {
    if (exiting_) return;
    exiting_ = true;
    StartRoutine(ExitRoutine(Exit::Garage));
}

void FinishController::RestartLevel() {
    if (exiting_) return;
    exiting_ = true;
    StartRoutine(ExitRoutine(Exit::Restart));
}

platform::Routine FinishController::ExitRoutine(Exit exit) {
    if (winScreenRoot) winScreenRoot->SetActive(false);
    HideLoseScreen();
    co_await LeaderboardRoutine();
    Leave(exit);
}

platform::Routine FinishController::LeaderboardRoutine() {
    if (!FlagController::DoOpenLeaderboardOnLose() && !_won) co_return;
    const int levelIndex = (_controller ? _controller->CurrentLevelNumber() : 1) - 1;
    const int total = SaveController::TotalScore();
    const int levelBest = SaveController::GetBestScore(0, levelIndex);
    const int previous = SaveController::PreviousTotalScore();
    const int runBest = _controller ? _controller->BestScoreInThisIteration() : 0;
    if (!ShouldShowLeaderboard(_won, FlagController::DoOpenLeaderboardOnLose(), total, previous, runBest, levelBest))
        co_return;
    MapConfigInstance* mode = MapConfigInstance::Instance();
    const int maxScore = mode && mode->mapConfig ? mode->mapConfig->GetMaxScore() : 0;
    Log::InfoFormat("Max score is {0} at the leaderboard", maxScore);
    LeaderboardController* board = LeaderboardController::Instance();
    if (!board || !finishUILeaderboard) {
        Log::Error("[FinishController] The finish scene has no leaderboard to show");
        co_return;
    }
    std::vector<LeaderboardEntry> entries = board->GetFakeEntries(previous, maxScore, "main", 100);
    if (moneyCounter) moneyCounter->SetActive(false);
    if (leaderboardRoot) leaderboardRoot->SetActive(true);
    leaderboardShown_ = true;
    auto finished = std::make_shared<bool>(false);
    finishUILeaderboard->Set(std::move(entries), "0", total, previous, [finished] { *finished = true; });
    // A plain loop: a capturing predicate as a co_await temporary is destroyed
    // twice by this compiler, which frees the flag while the board still holds it.
    while (!*finished && finishUILeaderboard) co_await platform::NextFrame();
}

void FinishController::Leave(Exit exit) {
    if (exit == Exit::Garage && garageScene.empty()) {
        Log::Error("[FinishController] No garage scene is set; restarting the level instead");
        exit = Exit::Restart;
    }
    platform::AsyncOperation op;
    if (exit == Exit::Garage) {
        leaving_ = garageScene;
        op = platform::SceneManager::LoadSceneAsync(garageScene, platform::LoadSceneMode::Single);
    } else {
        platform::Scene level = platform::SceneManager::GetActiveScene();
        leaving_ = level.Name();
        op = platform::SceneManager::LoadSceneAsync(level.BuildIndex(), platform::LoadSceneMode::Single);
    }
    OpenAnotherScene(op);
}

void FinishController::OpenAnotherScene(platform::AsyncOperation op) {
    anotherSceneLoading = op;
    op.SetAllowSceneActivation(false);
    auto opened = std::make_shared<bool>(false);
    platform::Ref<platform::GameObject> cover = loadingCanvas;
    auto allow = [op, cover, opened]() mutable {
        if (*opened) return;
        *opened = true;
        op.SetAllowSceneActivation(true);
        if (cover) cover->SetActive(true);
    };
    if (AdController::CurrentAdCooldown() > 10.0f && appRating) {
        if (leaderboardRoot) leaderboardRoot->SetActive(false);
        // The next scene waits for the prompt's flow to return, whatever its answer.
        appRating->onCompleted.Subscribe(*appRating, [allow](bool) mutable { allow(); });
        appRating->RateAndReview();
    } else {
        allow();
    }
    if (SaveController::NoAds()) return;
    // The no-ads offer follows every interstitial shown (AdController::OnInterstitialShown).
    AdController::ShowInterstitial("scene_open",
                                   [] { Analytics::ReportEvent("ads:inter_shown", {{"placement", "scene_open"}}); });
}

}  // namespace Game
