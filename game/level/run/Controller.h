#pragma once
// The run of one level: loads the overlay, places the finish, activates the
// player's car, counts the score as the car's progress along +z, tells a
// completed run from an abandoned one and hands over to the finish scene.
#include <string>
#include <vector>

#include "game/level/MapConfig.h"
#include "game/level/Singleton.h"
#include "game/level/run/FinishObject.h"
#include "platform/core/Event.h"
#include "platform/scene/Template.h"

namespace Velk {
class PlayerController;
class VehicleSFX;
}

namespace Game {

class AdditiveUI;
class UpgradableCarController;

class Controller : public Singleton<Controller> {
public:
    std::string finishAdditiveScene;
    std::string additiveUIScene;
    // Every drivable car, inactive in the scene; object name = car name.
    std::vector<platform::Ref<UpgradableCarController>> cars;
    float minSpeedToShowFinish = 20.0f;  // km/h
    std::string mapSelectorScene;
    platform::Template finishObjectPrefab;
    FinishObjectSettings finishObjectSettings;

    platform::Event<> OnLevelCompleted;
    platform::Event<> OnFinishClicked;
    platform::Event<> OnWinScreenAppeared;
    platform::Event<> OnLoseScreenAppeared;
    // The player's car was handed over (a slingshot start takes it from here).
    platform::Event<> OnCarActivated;

    UpgradableCarController* CurrentCar() const { return currentCar_.Get(); }
    int CurrentLevelNumber() const;
    // A default level when no mode is held (a level scene opened directly).
    Level CurrentLevel() const;
    int MaxScore() const { return CurrentLevel().maxPossibleScore; }
    bool RequireCheckpoints() const { return CurrentLevel().requireCheckpoints; }
    // km/h, truncated; 0 without a car.
    int CarSpeed() const;
    bool IsCarKinematic() const;
    int BestScoreInThisIteration() const { return _bestCurrentScoreInThisIteration; }
    int CachedBestScore() const { return _cachedBestScore; }
    bool IsAtFinish() const { return _isAtFinish; }
    // Whether this run could be the level's first completion, decided when
    // the car was activated (before any completion was stored).
    bool IsFirstCompletion() const { return _isFirstCompletion; }
    Velk::PlayerController* Player() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // The overlay's finish button, or completion; runs once per run.
    void FinishClickHandler();
    void UpdateScore();
    // The run's best after the car reached world z: truncated toward zero,
    // never below the best so far, within 0..maxScore.
    static int ScoreAfter(int best, float z, int maxScore);
    // The stored best as a whole percentage of the track (halves to even).
    static int CompletionPercentage(int best, int maxScore);
    // The arrow rule, for a car at `speedKmh` with `engineHealth`.
    static bool ShouldShowArrow(float speedKmh, float engineHealth, float minSpeedToShowFinish);

    // Overlay-ready steps and the car's activation; run by the overlay load.
    void OnUIReady();
    void ActivateCar();
    // Of the level's `names`, the car to drive: the stored one, else the first the
    // player owns, else (none owned) the game's first car, unlocked. Stores the choice.
    // The level scene asks before placing its cars, so the one driven starts on the line.
    static std::string ChooseCarToDrive(const std::vector<std::string>& names);

private:
    UpgradableCarController* PickCar();
    platform::Routine FinishLoading();
    platform::Routine FadeOutSound(platform::Ref<Velk::VehicleSFX> sound);
    platform::Routine RaiseWinScreenAppeared();
    void UpdateArrows();
    void UnbindResetKey();
    void UpdateProgressBar();
    AdditiveUI* UI() const;

    platform::Ref<Velk::PlayerController> _player;
    platform::Ref<UpgradableCarController> currentCar_;
    int _bestCurrentScoreInThisIteration = 0;
    bool _isAtFinish = false;
    int _cachedBestScore = 0;
    bool _isFirstCompletion = false;
    bool _finishHandled = false;
    bool uiReady_ = false;
};

}  // namespace Game
