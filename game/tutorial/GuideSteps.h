#pragma once
// The guide's steps as the screens carry them: in the garage the engine
// upgrade and the way to the map, on the map the slot of the level with the
// container jump. Each step dims the screen around its button, frames the
// button and says in a few words what to do.
#include <functional>
#include <string>

namespace platform {
class RectTransform;
}

namespace Game::Scripts::Tutorial {

class ClickOnLevelTutorialStep;
class TutorialController;

struct GuideSteps {
    // The level whose failure calls for the guide: its file carries the
    // container-jump zone (content/levels, "containerJumpFail").
    static constexpr const char* kContainerJumpLevel = "Level_1_4";
    static constexpr const char* kUpgradeButton = "UpgradeEngine";
    static constexpr const char* kMapButton = "Map";

    // Steps 1 and 2, over the garage's canvas (its upgrade panels and the map
    // button). `showCar` puts a car on show by its vehicle name: step 1 shows
    // the guided car with it, so the upgrade is bought for that car.
    static TutorialController* Garage(platform::RectTransform& garageCanvas,
                                      std::function<void(const std::string&)> showCar = {});
    // Step 3, over the map's rows of level slots.
    static TutorialController* Map(platform::RectTransform& levelRows);
};

}  // namespace Game::Scripts::Tutorial
