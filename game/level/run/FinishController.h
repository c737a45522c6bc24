#pragma once
// The finish scene's manager: stores the run's score, shows the win or the
// lose screen and leaves for the garage or restarts the level.
#include <string>

#include "game/level/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

namespace Game {

class Controller;

class FinishController : public Singleton<FinishController> {
public:
    std::string garageScene;
    platform::Ref<platform::GameObject> winScreenRoot;
    platform::Ref<platform::GameObject> loseScreenRoot;
    platform::Ref<platform::Text> winScoreText;
    platform::Ref<platform::Text> loseCompletionText;
    platform::Ref<platform::Text> loseRewardText;
    platform::Ref<platform::Button> garageButton;
    platform::Ref<platform::Button> restartButton;

    void Start() override;

    void InitWinScreen(Controller& controller);
    void InitLoseScreen(Controller& controller, float completionPercentage, float lastCompletionPercentage,
                        int rewardForLevelCompletion);

    bool Won() const { return _won; }
    // The scene the player leaves for; empty until a button was pressed.
    const std::string& Leaving() const { return leaving_; }
    void GoToGarage();
    void RestartLevel();

    // Stores the run's best when it is not below the stored best.
    static void StoreScore(int levelIndex, int runBest);

private:
    void Show(bool won);
    void OpenAnotherScene(platform::AsyncOperation op);
    bool _won = false;
    bool leavingStarted_ = false;
    std::string leaving_;
};

}  // namespace Game
