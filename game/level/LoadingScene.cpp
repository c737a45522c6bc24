#include "game/level/LoadingScene.h"

#include "progress/FlagController.h"
#include "game/level/MapConfigInstance.h"
#include "kit/Analytics.h"
#include "kit/BackgroundChecker.h"
#include "kit/iap/IAPController.h"
#include "kit/remote/RemoteConfig.h"
#include "kit/save/SaveAdapter.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/Time.h"
#include "platform/scene/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"

namespace Game {

using RuvuveroderadUra::Analytics;
using platform::Log;
using platform::Mathf;

std::string LoadingScene::ToString(const SaveController::LevelId& id) {
    return platform::Format("levelNumber {0}, modeId {1}", id.levelNumber, id.modeId);
}

// A null mode counts as one without levels. With 2 levels, level number 3 gives index 2, which is
// not below 2, and the log then shows zero-based ids: max 1, got 2.
bool LoadingScene::IsFirstLevelOutOfBounds(const SaveController::LevelId& id, const std::vector<MapConfigPtr>& modes) {
    const int modeCount = static_cast<int>(modes.size());
    if (id.modeId < 0 || id.levelNumber < 1) {
        Log::ErrorFormat("Invalid first level id: {0}\nMode id must be 0 or more and level number 1 or more",
                         ToString(id));
        return true;
    }
    if (id.modeId >= modeCount) {
        Log::ErrorFormat("Invalid first level id: {0}\nMax mode id is {1}, but mode id is {2}", ToString(id),
                         modeCount - 1, id.modeId);
        return true;
    }
    const MapConfigPtr& mode = modes[static_cast<std::size_t>(id.modeId)];
    const int levelCount = mode ? static_cast<int>(mode->levels.size()) : 0;
    if (id.levelNumber - 1 < levelCount) return false;
    Log::ErrorFormat("Invalid first level id: {0}\nMax level id is {1}, but level id is {2}", ToString(id),
                     levelCount - 1, id.levelNumber - 1);
    return true;
}

float LoadingScene::BarValue() const { return loadingUI ? loadingUI->Value() : displayed_; }

void LoadingScene::Start() {
    if (loadingUI) loadingUI->SetValueWithoutNotify(0.0f);
    if (blurCanvasGroup) blurCanvasGroup->SetAlpha(0.0f);
    displayed_ = 0.0f;
    Log::Info("Loading Scene Start()");
    platform::Time::SetTargetFrameRate(60);
    StartRoutine(Loading());
}

// Each frame closes a fixed share of the gap: with 0.3, a bar at 0.5 heading for 1.0 goes to 0.65,
// then 0.755. The share must stay above 0, or Loading would never see a full bar.
void LoadingScene::Update() {
    // The approach is per frame on purpose: the bar's feel does not depend on time.
    displayed_ = displayed_ + (_loadingSliderValue - displayed_) * Mathf::Clamp(_sliderSmoothDampTime, 0.0f, 1.0f);
    if (loadingUI) loadingUI->SetValueWithoutNotify(displayed_);
    if (blurCanvasGroup) blurCanvasGroup->SetAlpha(BarValue());
}

bool LoadingScene::ChooseAndLoad() {
    static const std::vector<MapConfigPtr> none;
    const auto& modes = mapConfigsCollection ? mapConfigsCollection->CurrentMapConfigs() : none;
    // Runs before the kind of launch is known, so firstLevelId must be valid even when the main
    // scene would be chosen. The unchecked indexing of modes and levels below relies on it.
    if (IsFirstLevelOutOfBounds(firstLevelId, modes)) {
        Analytics::ReportEvent("loading:error IsFirstLevelOutOfBounds()");
        return false;
    }
    std::string scene;
    if (FlagController::DoOpenFirstLevelOnFirstLaunch() && SaveController::IsFirstGameLaunch()) {
        SaveController::UnlockCar(firstCarName);
        SaveController::SetCurrentCarName(firstCarName);
        const MapConfigPtr& mode = modes[static_cast<std::size_t>(firstLevelId.modeId)];
        // Controller finds its level from the held mode and the running level id, so both are set
        // before the load starts.
        MapConfigInstance::Hold(mode);
        SaveController::SetCurrentlyRunningLevel(firstLevelId);
        Analytics::ReportEvent("loading:start_first_load");
        scene = mode->levels[static_cast<std::size_t>(firstLevelId.levelNumber - 1)].scene;
    } else {
        Analytics::ReportEvent("loading:start_default_load");
        scene = MainScene;
    }
    chosenScene_ = scene;
    loadingScene = platform::World::Current().LoadSceneAsync(scene, platform::LoadSceneMode::Single);
    loadingScene.SetAllowSceneActivation(false);
    return !loadingScene.HasFailed();
}

platform::Routine LoadingScene::Loading() {
    Analytics::ReportEvent("loading:SaveController.Init()");
    SaveController::Init();
    _loadingSliderValue = 0.0f;

    while (!RuvuveroderadUra::Remote::RemoteConfig::IsLoaded() && platform::Time::GameTime() < 3.0)
        co_await platform::NextFrame();
    Analytics::ReportEvent("loading:RemoteConfig.IsLoaded");
    _loadingSliderValue = 0.1f;

    while (!SaveController::IsLoaded()) co_await platform::NextFrame();
    Analytics::ReportEvent("loading:SaveController.IsLoaded");
    // The clock's focus source first, so nothing reads the clock without it.
    RuvuveroderadUra::BackgroundChecker::Ensure();
    RuvuveroderadUra::IAP::IAPController::Init();
    _loadingSliderValue = 0.5f;

    Analytics::ReportEvent("loading:LoadSceneAsync()");
    if (!ChooseAndLoad()) co_return;

    float p = 0.0f;
    while (p < 0.9f) {
        p = loadingScene.Progress();
        _loadingSliderValue = 0.5f + 0.5f * p;
        co_await platform::NextFrame();
    }
    _loadingSliderValue = 1.0f;
    Analytics::ReportEvent("loading:scene_loaded");

    while (BarValue() <= 0.99f) co_await platform::NextFrame();
    co_await platform::WaitForSecondsRealtime(1.0f);
    loadingScene.SetAllowSceneActivation(true);
}

}  // namespace Game
