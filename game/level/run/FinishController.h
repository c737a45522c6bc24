#pragma once
// The finish scene's manager: stores the run's score, shows the win or the
// lose screen, may show the leaderboard, and leaves for the garage or
// restarts the level, with the review prompt or an interstitial on the way.
#include <string>

#include "game/level/Singleton.h"
#include "platform/core/Routine.h"
#include "platform/scene/Scene.h"

namespace platform {
class GameObject;
class RectTransform;
}  // namespace platform

namespace RuvuveroderadUra {
class AppRating;
}

namespace Game {

class Controller;
class LeaderboardUI;
class LoseScreen;
class WinScreen;

class FinishController : public Singleton<FinishController> {
public:
    std::string garageScene;
    platform::Ref<LeaderboardUI> finishUILeaderboard;
    platform::Ref<platform::GameObject> leaderboardRoot;
    platform::Ref<platform::GameObject> winScreenRoot;
    platform::Ref<platform::RectTransform> winScreenRootTransform;
    platform::Ref<LoseScreen> loseScreen;
    platform::Ref<WinScreen> winScreen;
    platform::Ref<RuvuveroderadUra::AppRating> appRating;
    platform::Ref<platform::GameObject> loadingCanvas;
    // The coin counter; it steps aside while the leaderboard plays.
    platform::Ref<platform::GameObject> moneyCounter;
    platform::AsyncOperation anotherSceneLoading;

    // Called by the level controller once the finish scene has loaded; the
    // first of the two calls counts.
    void InitWinScreen(Controller& controller);
    void InitLoseScreen(Controller& controller, float completionPercentage, float lastCompletionPercentage,
                        int rewardForLevelCompletion);

    bool Won() const { return _won; }
    bool IsInitialized() const { return initialized_; }
    // The run's coins are in the wallet and the screen waits for the player.
    bool IsRewardSettled() const;
    bool IsLeaderboardShown() const { return leaderboardShown_; }
    // The scene the player leaves for; empty until a way out was taken.
    const std::string& Leaving() const { return leaving_; }

    // The ways out, as the buttons take them; the first one counts.
    void GoToGarage();
    void RestartLevel();

    // Stores the run's best when it is not below the stored best.
    static void StoreScore(int levelIndex, int runBest);
    // Whether the leaderboard plays after a run: something improved, and a
    // lost run only when the remote flag allows it.
    static bool ShouldShowLeaderboard(bool won, bool openOnLose, int totalScore, int previousTotalScore, int runBest,
                                      int levelBest);

private:
    enum class Exit { Garage, Restart };
    platform::Routine ExitRoutine(Exit exit);
    platform::Routine LeaderboardRoutine();
    void Leave(Exit exit);
    void OpenAnotherScene(platform::AsyncOperation op);
    void HideLoseScreen();

    platform::Ref<Controller> _controller;
    bool _won = false;
    bool initialized_ = false;
    bool exiting_ = false;
    bool leaderboardShown_ = false;
    std::string leaving_;
};

}  // namespace Game
