#pragma once
// Decides whether the guide runs in this scene and starts its steps in
// number order. Progress is saved after every step, so the guide goes on in
// the next scene where it stopped, and never comes back once done.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/level/MapConfig.h"
#include "game/tutorial/TutorialStep.h"
#include "progress/SaveController.h"

namespace Game {
class PricesConfig;
}

namespace Game::Scripts::Tutorial {

struct TutorialNumberAndStep {
    int Number = 0;  // place in the sequence, 1 for the first
    platform::Ref<TutorialStep> Step;
};

class TutorialController : public platform::Behaviour {
public:
    static constexpr const char* kGuidedCar = "Velk86_Stock";

    std::vector<TutorialNumberAndStep> _tutorialSteps;
    const PricesConfig* _pricesConfig = nullptr;  // optional: without it the balance is not asked
    std::string _showTutorialOnLevel;             // the scene of the level whose failure calls for the guide
    std::shared_ptr<const MapConfigsCollection> _mapConfigsCollection;

    struct Situation {
        bool failedOnContainerJump = false;
        int engineLevel = 0;                  // the guided car's stored engine level
        std::optional<int> upgradePrice;      // the first engine upgrade's price, when asked
        int money = 0;
        std::string runningLevelScene;        // "" when the running level is not in the modes
        int lastCompletedStep = 0;
    };
    // Whether the guide starts (or goes on) for a player in this situation.
    static bool ShouldRun(const Situation& s, std::string_view tutorialLevelScene);
    // The scene of the running level: its mode's level at levelNumber - 1,
    // clamped into the mode; "" for a mode that is not there.
    static std::string RunningLevelScene(const std::vector<MapConfigPtr>& modes, SaveController::LevelId level);
    // The situation as the save, the wallet and the prices have it now.
    Situation Current() const;

    void Start() override;

private:
    platform::Routine Run();
    void StepCompleted(int number);
    void StartNumbered(int number);
    bool subscribed_ = false;
};

}  // namespace Game::Scripts::Tutorial
