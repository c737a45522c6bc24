#include "game/tutorial/TutorialController.h"

#include <algorithm>
#include <limits>

#include "game/economy/PricesConfig.h"
#include "game/economy/Wallet.h"
#include "platform/core/Log.h"

namespace Game::Scripts::Tutorial {

using namespace platform;

bool TutorialController::ShouldRun(const Situation& s, std::string_view tutorialLevelScene) {
    // Once the first step is done the guide goes on wherever it stopped: its
    // own steps change what starts it (the upgrade bought, the coins spent).
    if (s.lastCompletedStep > 0) return true;
    if (!s.failedOnContainerJump) return false;
    if (s.engineLevel > 0) return false;
    if (s.upgradePrice && s.money < *s.upgradePrice) return false;
    return !tutorialLevelScene.empty() && s.runningLevelScene == tutorialLevelScene;
}

std::string TutorialController::RunningLevelScene(const std::vector<MapConfigPtr>& modes,
                                                  SaveController::LevelId level) {
    if (level.modeId < 0 || level.modeId >= static_cast<int>(modes.size())) return {};
    const MapConfigPtr& mode = modes[static_cast<std::size_t>(level.modeId)];
    if (!mode || mode->levels.empty()) return {};
    const int last = static_cast<int>(mode->levels.size()) - 1;
    const int index = std::clamp(level.levelNumber - 1, 0, last);
    return mode->levels[static_cast<std::size_t>(index)].scene;
}

TutorialController::Situation TutorialController::Current() const {
    Situation s;
    s.failedOnContainerJump = SaveController::IsFailedOnContainerJump();
    s.engineLevel = SaveController::GetUpgradeLevel(kGuidedCar, CarUpgradeType::Engine);
    if (_pricesConfig) {
        const auto prices = _pricesConfig->GetUpgradePrice(kGuidedCar, CarUpgradeType::Engine).Prices;
        // No first upgrade to buy: the balance can never be enough.
        s.upgradePrice = prices.size() > 1 ? prices[1] : std::numeric_limits<int>::max();
    }
    s.money = Wallet::Money();
    if (_mapConfigsCollection)
        s.runningLevelScene =
            RunningLevelScene(_mapConfigsCollection->CurrentMapConfigs(), SaveController::CurrentlyRunningLevel());
    s.lastCompletedStep = SaveController::LastCompletedTutorialStep();
    return s;
}

void TutorialController::Start() { StartRoutine(Run()); }

Routine TutorialController::Run() {
    co_await NextFrame{};
    if (!ShouldRun(Current(), _showTutorialOnLevel)) co_return;
    co_await NextFrame{};
    const int done = SaveController::LastCompletedTutorialStep();
    if (!subscribed_) {
        subscribed_ = true;
        for (const TutorialNumberAndStep& entry : _tutorialSteps) {
            if (!entry.Step) continue;
            const int number = entry.Number;
            entry.Step->OnStepCompleted.Subscribe(*this, [this, number] { StepCompleted(number); });
        }
    }
    StartNumbered(done + 1);
}

void TutorialController::StepCompleted(int number) {
    // The step's own number: a step pressed twice or out of turn cannot skip one ahead.
    const int done = std::max(SaveController::LastCompletedTutorialStep(), number);
    SaveController::SetLastCompletedTutorialStep(done);
    Log::InfoFormat("[TutorialController] step {0} done", number);
    StartNumbered(done + 1);
}

void TutorialController::StartNumbered(int number) {
    for (const TutorialNumberAndStep& entry : _tutorialSteps)
        if (entry.Step && entry.Number == number) entry.Step->StartStep();
}

}  // namespace Game::Scripts::Tutorial
