#pragma once
// The first scene: brings up the save store and the remote configuration,
// picks the first level (first launch) or the main scene, and loads it in
// the background behind a progress bar, activating it once the bar is full.
#include <memory>
#include <string>

#include "game/level/MapConfig.h"
#include "progress/SaveController.h"
#include "platform/core/Ref.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace platform {
class Slider;
class CanvasGroup;
}  // namespace platform

namespace Game {

class LoadingScene : public platform::Behaviour {
public:
    std::string MainScene;
    platform::Ref<platform::Slider> loadingUI;
    platform::Ref<platform::CanvasGroup> blurCanvasGroup;
    platform::AsyncOperation loadingScene = platform::AsyncOperation::Failed();
    SaveController::LevelId firstLevelId;
    std::shared_ptr<const MapConfigsCollection> mapConfigsCollection;
    std::string firstCarName;
    float _loadingSliderValue = 0.0f;
    float _sliderSmoothDampTime = 0.3f;

    void Start() override;
    void Update() override;

    // The scene being loaded; empty until one was chosen.
    const std::string& ChosenScene() const { return chosenScene_; }
    // Logs why, when `id` names no level of `modes`.
    static bool IsFirstLevelOutOfBounds(const SaveController::LevelId& id, const std::vector<MapConfigPtr>& modes);
    static std::string ToString(const SaveController::LevelId& id);

private:
    platform::Routine Loading();
    // Starts the load, or nothing when the first level id is bad.
    bool ChooseAndLoad();
    float BarValue() const;
    std::string chosenScene_;
    // The bar's value when there is no slider (headless tests).
    float displayed_ = 0.0f;
};

}  // namespace Game
