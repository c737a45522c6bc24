#include "game/level/run/Controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/economy/Car.h"
#include "game/economy/RewardsController.h"
#include "game/economy/UpgradableCarController.h"
#include "game/economy/Wallet.h"
#include "game/level/MapConfigInstance.h"
#include "progress/SaveController.h"
#include "game/level/run/FinishController.h"
#include "game/level/run/TrackBoundary.h"
#include "game/screens/AdditiveUI.h"
#include "kit/Analytics.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/CarControllerInput.h"
#include "vehicle/Constants.h"
#include "vehicle/PlayerController.h"
#include "vehicle/camera/CameraController.h"
#include "vehicle/fx/VehicleSFX.h"

namespace Game {

using platform::Log;
using RuvuveroderadUra::Analytics;
using RuvuveroderadUra::AnalyticsFields;

namespace {

// this / of, 0 when the track has no length.
float Fraction(int score, int of) { return of > 0 ? static_cast<float>(score) / static_cast<float>(of) : 0.0f; }

// Falls back to 0 when no mode is held, for example when a level scene is started directly.
int TrackID() {
    MapConfigInstance* mode = MapConfigInstance::Instance();
    return mode && mode->mapConfig ? mode->mapConfig->trackID : 0;
}

// The modes completed once this mode is: its place on the map plus one.
int ModesCompletedWith(const MapConfig& mode) {
    const auto& modes = MapConfigsCollection::Shared()->CurrentMapConfigs();
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].get() == &mode) return static_cast<int>(i) + 1;
    return mode.trackID + 1;
}

}  // namespace

int Controller::CurrentLevelNumber() const { return SaveController::CurrentlyRunningLevel().levelNumber; }

// Gives a copy, or a default Level when no mode is held or the number does not fit. The default
// has maxPossibleScore 0, which makes UpdateScore leave the run unscored instead of finishing it
// at once.
Level Controller::CurrentLevel() const {
    MapConfigInstance* mode = MapConfigInstance::Instance();
    if (!mode || !mode->mapConfig) return Level{};
    const auto& levels = mode->mapConfig->levels;
    const int index = CurrentLevelNumber() - 1;
    if (index < 0 || index >= static_cast<int>(levels.size())) {
        Log::ErrorFormat("[Controller] Level number {0} is not in mode \"{1}\" ({2} levels)", CurrentLevelNumber(),
                         mode->mapConfig->modeName, levels.size());
        return Level{};
    }
    return levels[static_cast<std::size_t>(index)];
}

// Drops the fraction toward zero, so 99.9 reads as 99, and saturates because converting a float
// beyond the range of int is undefined.
int Controller::CarSpeed() const {
    if (!currentCar_) return 0;
    return platform::Mathf::SaturateToInt(std::trunc(currentCar_->CurrentSpeed() * Velk::C::KPHMult));
}

bool Controller::IsCarKinematic() const {
    return currentCar_ && currentCar_->RB() && currentCar_->RB()->IsKinematic();
}

Velk::PlayerController* Controller::Player() const { return _player.Get(); }

// Null before the overlay is ready and again once the finish was handled, so the per-frame updates
// leave an overlay alone while it is being unloaded.
AdditiveUI* Controller::UI() const { return uiReady_ ? AdditiveUI::Instance() : nullptr; }

void Controller::Awake() {
    AnalyticsFields fields;
    fields.Add("scene_name", platform::SceneManager::GetActiveScene().Name());
    Analytics::ReportEvent("loading:scene_opened", fields);
    Singleton<Controller>::Awake();
    // The run's rewards live beside the controller: they outlast the overlay.
    if (!GetComponent<RewardsController>()) GetGameObject().AddComponent<RewardsController>();
    SaveController::SetIsFirstGameLaunch(false);
}

void Controller::OnEnable() {
    if (!additiveUIScene.empty()) {
        platform::AsyncOperation op =
            platform::SceneManager::LoadSceneAsync(additiveUIScene, platform::LoadSceneMode::Additive);
        // The load can end after this controller is gone, so the callback holds a Ref and checks
        // it instead of capturing `this`.
        op.OnCompleted([self = platform::Ref<Controller>(this)](platform::AsyncOperation done) {
            if (!self) return;
            if (done.HasFailed()) {
                Log::ErrorFormat("[Controller] The overlay scene \"{0}\" did not load", self->additiveUIScene);
                // The level stays playable without its overlay: uiReady_ remains false and UI()
                // keeps returning null.
                self->ActivateCar();
                return;
            }
            self->OnUIReady();
        });
    } else {
        ActivateCar();
    }
    if (finishObjectPrefab.IsValid()) {
        // Created where it will stand: a static collider does not follow a later move.
        platform::GameObject& finish =
            platform::Instantiate(finishObjectPrefab, finishObjectSettings.position,
                                  platform::Quaternion::Euler(finishObjectSettings.rotation));
        if (auto* f = finish.GetComponent<FinishObject>()) f->ApplySettings(finishObjectSettings);
    }
}

void Controller::OnUIReady() {
    uiReady_ = true;
    AdditiveUI* ui = AdditiveUI::Instance();
    if (ui) {
        ui->onFinishClick.Subscribe(*this, [this] { FinishClickHandler(); });
        ui->onRespawnOnCheckpointClick.Subscribe(*this, [this] {
            if (currentCar_) currentCar_->RestoreVehicle();
        });
        ui->onMissionsClick.Subscribe(*this, [this] {
            Analytics::ReportEvent("missions_open");
            if (!mapSelectorScene.empty())
                platform::SceneManager::LoadScene(mapSelectorScene, platform::LoadSceneMode::Additive);
        });
        ui->requireRespawnButton = RequireCheckpoints();
        // The overlay keeps this function and may call it later, hence the Ref; with the
        // controller or the car gone it answers false.
        ui->carRunning = [self = platform::Ref<Controller>(this)] {
            return self && self->currentCar_ && self->currentCar_->EngineIsOn();
        };
    }
    // Runs even if the overlay scene had no AdditiveUI in it, since otherwise the level would have
    // no car.
    ActivateCar();
}

std::string Controller::ChooseCarToDrive(const std::vector<std::string>& names) {
    const std::string stored = SaveController::CurrentCarName();
    if (std::find(names.begin(), names.end(), stored) != names.end()) return stored;
    // A stored name no car answers to (an old save, a removed car): drive a
    // car the player owns, never one still for sale.
    std::string pick;
    for (const auto& name : names)
        if (SaveController::IsCarUnlocked(name)) {
            pick = name;
            break;
        }
    if (!pick.empty()) {
        Log::WarningFormat("[Controller] No car named \"{0}\"; driving \"{1}\" instead", stored, pick);
    } else {
        // No car is owned: the game's first car (the first car type) becomes
        // the player's, as on a first launch; failing that, the level's first car.
        const std::string first = ToString(Car{});
        if (names.empty()) return {};
        pick = std::find(names.begin(), names.end(), first) != names.end() ? first : names.front();
        SaveController::UnlockCar(pick);
        Log::WarningFormat("[Controller] No car named \"{0}\" and no car owned; unlocked \"{1}\" to drive", stored,
                           pick);
    }
    SaveController::SetCurrentCarName(pick);
    return pick;
}

UpgradableCarController* Controller::PickCar() {
    std::vector<std::string> names;
    for (const auto& car : cars)
        if (car) names.push_back(car->GetGameObject().Name());
    const std::string name = ChooseCarToDrive(names);
    for (const auto& car : cars)
        if (car && car->GetGameObject().Name() == name) return car.Get();
    return nullptr;
}

void Controller::ActivateCar() {
    const int levelNumber = CurrentLevelNumber();
    const bool held = MapConfigInstance::Instance() != nullptr;
    _cachedBestScore = held ? SaveController::GetBestScore(TrackID(), levelNumber - 1) : 0;
    _isFirstCompletion = SaveController::GetCompletedLevels(TrackID()) < levelNumber;

    UpgradableCarController* car = PickCar();
    if (!car) {
        Log::Error("[Controller] The level has no car to drive");
        return;
    }
    const std::string carName = car->GetGameObject().Name();
    car->GetGameObject().SetActive(true);
    currentCar_ = car;

    Velk::PlayerController* player = Velk::PlayerController::Instance();
    if (player && player->Initialize(car)) {
        player->GetGameObject().SetName(platform::Format("PlayerController_{0}", carName));
        Log::InfoFormat("Player for {0} is initialized", carName);
    }
    _player = Velk::PlayerController::Instance();
    if (RequireCheckpoints()) UnbindResetKey();

    const int maxScore = MaxScore();
    AnalyticsFields fields;
    fields.Add("levelNumber", levelNumber);
    fields.Add("completionPercentage", CompletionPercentage(_cachedBestScore, maxScore));
    fields.Add("carName", carName);
    for (auto kind : {CarUpgradeType::Engine, CarUpgradeType::Controllability, CarUpgradeType::Durability})
        fields.Add("upgradeLevel:" + ToString(kind), SaveController::GetUpgradeLevel(carName, kind));
    fields.Add("money", Wallet::Money());
    fields.Add("retries", SaveController::GetRetries(TrackID(), levelNumber));
    fields.Add("totalCompletions", SaveController::GetTotalCompletions(TrackID(), levelNumber));
    Analytics::ReportEvent("level:start", fields);
    Analytics::SendGameReady();
    OnCarActivated.Invoke();
}

void Controller::UnbindResetKey() {
    // On a checkpoint level R belongs to the respawn button: the car's own
    // reset must not fire with it.
    Velk::PlayerController* player = _player.Get();
    if (!player) return;
    for (const auto& entry : player->InitializeObjects)
        if (auto* input = dynamic_cast<Velk::CarControllerInput*>(entry.Get())) {
            input->ResetCarKey = platform::KeyCode::None;
            input->ResetCarButton.clear();
        }
}

// The score never falls and never leaves 0 to maxScore. With best 120 and max 500, z 157.8 gives
// 157, z 90 or a negative z keeps 120, and z 612 gives 500. A NaN or infinite z keeps the best, as
// it has no meaningful integer value.
int Controller::ScoreAfter(int best, float z, int maxScore) {
    if (maxScore <= 0) return 0;
    if (!std::isfinite(z)) return std::clamp(best, 0, maxScore);
    const int reached = platform::Mathf::SaturateToInt(std::trunc(z));
    return std::clamp(std::max(best, reached), 0, maxScore);
}

int Controller::CompletionPercentage(int best, int maxScore) {
    if (maxScore <= 0) return 0;
    // A won level's stored best carries the finish bonus on top of the track's length.
    const int onTrack = std::clamp(best, 0, maxScore);
    return platform::Mathf::RoundToInt(static_cast<float>(onTrack) / static_cast<float>(maxScore) * 100.0f);
}

// Both conditions must hold: with minSpeed 5, a damaged car at 3 gets the arrow, but an undamaged
// one standing still does not.
bool Controller::ShouldShowArrow(float speedKmh, float engineHealth, float minSpeed) {
    return speedKmh < minSpeed && engineHealth < 1.0f;
}

void Controller::UpdateArrows() {
    AdditiveUI* ui = UI();
    if (!ui || !_player || !currentCar_) return;
    if (ShouldShowArrow(currentCar_->SpeedInHour(), currentCar_->EngineHealth(), minSpeedToShowFinish))
        ui->ShowArrow(RequireCheckpoints() ? AdditiveUI::ArrowType::CHECKPOINT : AdditiveUI::ArrowType::FINISH);
    else
        ui->HideArrow();
}

void Controller::UpdateProgressBar() {
    AdditiveUI* ui = UI();
    if (!ui) return;
    const int maxScore = MaxScore();
    // The text and the first bar show this run, the second bar the best score read when the level
    // began. Clamping keeps a score above the track length from overfilling a bar.
    ui->UpdateCurrentBestScore(std::to_string(_bestCurrentScoreInThisIteration),
                               platform::Mathf::Clamp01(Fraction(_bestCurrentScoreInThisIteration, maxScore)),
                               platform::Mathf::Clamp01(Fraction(_cachedBestScore, maxScore)));
}

// A run ended by a tap leaves _isAtFinish false, so the steps below still get called; they then
// stop by themselves because the overlay and the player are gone.
void Controller::Update() {
    if (_isAtFinish) return;
    UpdateArrows();
    UpdateScore();
    UpdateProgressBar();
}

void Controller::UpdateScore() {
    if (!_player || !currentCar_ || !MapConfigInstance::Instance()) return;
    const Level level = CurrentLevel();
    const int maxScore = level.maxPossibleScore;
    if (maxScore <= 0) return;  // no track length: nothing to measure against
    const float zf = currentCar_->GetTransform().Position().z;
    if (!std::isfinite(zf)) return;
    // Distance counts only on the track: a car thrown over the bounds gains nothing out there,
    // nor on its way back to the checkpoint.
    if (const TrackBoundary* bounds = TrackBoundary::Instance();
        bounds && (bounds->Respawning() || !bounds->Contains(currentCar_->GetTransform().Position())))
        return;
    const int z = platform::Mathf::SaturateToInt(std::trunc(zf));
    _bestCurrentScoreInThisIteration = ScoreAfter(_bestCurrentScoreInThisIteration, zf, maxScore);
    if (z >= maxScore && !_isAtFinish) {
        _isAtFinish = true;
        OnLevelCompleted.Invoke();
        const int levelNumber = CurrentLevelNumber();
        if (SaveController::GetCompletedLevels(TrackID()) != levelNumber)
            SaveController::SetCompletedLevels(TrackID(), levelNumber);
        MapConfigInstance* mode = MapConfigInstance::Instance();
        // A completed mode opens the next one; winning its last level again opens no more.
        if (mode && mode->mapConfig && levelNumber == static_cast<int>(mode->mapConfig->levels.size())) {
            const int completed = ModesCompletedWith(*mode->mapConfig);
            if (SaveController::GetCompletedModes() < completed) SaveController::SetCompletedModes(completed);
        }
        FinishClickHandler();
    }
}

// The car's sound dies away at the end of the run: each frame it loses the
// frame-time share of what is left, until it is all but gone.
platform::Routine Controller::FadeOutSound(platform::Ref<Velk::VehicleSFX> sound) {
    float v = 1.0f;
    while (sound && v > 1e-3f) {
        v += (0.0f - v) * platform::Mathf::Clamp01(platform::Time::DeltaTime());
        sound->SetVolume(v);
        co_await platform::NextFrame();
    }
    if (sound) sound->SetVolume(0.0f);
}

void Controller::FinishClickHandler() {
    // A tap on finish in the frame the car crosses the line must not end the run twice.
    if (_finishHandled) return;
    _finishHandled = true;
    if (currentCar_) {
        currentCar_->StartEngineDellay = 100000.0f;
        currentCar_->StopEngine();
        if (auto* sound = currentCar_->GetComponentInChildren<Velk::VehicleSFX>()) StartRoutine(FadeOutSound(sound));
    }
    if (Velk::PlayerController* player = _player.Get()) {
        // The chase camera outlives the player so the finish scene has a view.
        for (const auto& entry : player->InitializeObjects) {
            auto* camera = dynamic_cast<Velk::CameraController*>(entry.Get());
            if (!camera) continue;
            camera->GetTransform().SetParent(nullptr, true);
            platform::SceneManager::MoveGameObjectToScene(camera->GetGameObject(),
                                                          platform::SceneManager::GetActiveScene());
            break;
        }
    }
    if (uiReady_ && !additiveUIScene.empty()) platform::SceneManager::UnloadSceneAsync(additiveUIScene);
    uiReady_ = false;
    if (_player) platform::Object::Destroy(&_player->GetGameObject());
    UpdateScore();
    _player = nullptr;
    StartRoutine(FinishLoading());
}

platform::Routine Controller::FinishLoading() {
    if (!finishAdditiveScene.empty()) {
        platform::AsyncOperation op =
            platform::SceneManager::LoadSceneAsync(finishAdditiveScene, platform::LoadSceneMode::Additive);
        // The FinishController is looked up only after this wait, since it is expected in the
        // scene being loaded.
        co_await op;
    }
    const Level level = CurrentLevel();
    FinishController* finish = FinishController::Instance();
    if (_isAtFinish) {
        // Added after the clamping in ScoreAfter, so a win can exceed the track length: 500 plus a
        // bonus of 100 gives 600. The win screen receives this object, so the sum has to be
        // complete before InitWinScreen.
        _bestCurrentScoreInThisIteration += level.scoreForCompletion;
        if (finish) finish->InitWinScreen(*this);
        // Runs as a routine of its own so that its five-second wait does not hold back
        // OnFinishClicked below.
        StartRoutine(RaiseWinScreenAppeared());
    } else {
        if (finish)
            finish->InitLoseScreen(*this, Fraction(_bestCurrentScoreInThisIteration, level.maxPossibleScore),
                                   Fraction(_cachedBestScore, level.maxPossibleScore), level.rewardForCompletion);
        OnLoseScreenAppeared.Invoke();
    }
    // Only logged: the events still fire, so listeners learn that the run is over even without a
    // result screen.
    if (!finish) Log::ErrorFormat("[Controller] The finish scene \"{0}\" has no FinishController", finishAdditiveScene);
    OnFinishClicked.Invoke();
}

platform::Routine Controller::RaiseWinScreenAppeared() {
    co_await platform::WaitForSeconds(5.0f);
    OnWinScreenAppeared.Invoke();
}

}  // namespace Game
